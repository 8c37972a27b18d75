// AVI headers opened and applied: both codes shown, only they written.

#include "BoxText.h"
#include "Fixtures.h"
#include "LoadedHeaderTest.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;
using fixtures::DiffOffsets;

namespace {

TEST_F(LoadedHeaderTest, AviShowsBothCodesAndPatchesOnlyThem)
{
    const Bytes original = fixtures::MakeAvi("DIVX", "DX50");
    const std::string path = Put("clip.avi", original);
    const HeaderCodes view = OpenOk(path);
    EXPECT_EQ(fixtures::BoxText(view.Used), "DX50");
    EXPECT_EQ(fixtures::BoxText(view.Descr), "DIVX");
    EXPECT_TRUE(view.Descr.has_value());
    EXPECT_EQ(FileNamePart(header.FilePath), "clip.avi");
    // The second code field starts at 188 and is four bytes long, so 188 + 4 = 192 is where the
    // part to write ends.
    EXPECT_EQ(header.WriteLen, 192);
    EXPECT_FALSE(header.IsOgm);
    EXPECT_EQ(header.FilePath, path);

    // XVID differs from both old codes in each of its four positions, so every byte written shows
    // up as a difference, from 112 to 115 and from 188 to 191.
    ApplyOk("XVID", "XVID");
    const Bytes once = fixtures::ReadFile(path);
    EXPECT_EQ(DiffOffsets(original, once), fixtures::Ranges({{112, 116}, {188, 192}}));
    EXPECT_EQ(std::string(once.begin() + 188, once.begin() + 192), "XVID");
    ApplyOk("XVID", "XVID");
    EXPECT_EQ(fixtures::ReadFile(path), once);
}

} // namespace
