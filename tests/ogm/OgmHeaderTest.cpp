// OGM headers opened and applied: the subtype shown, only it and the page's
// checksum written.

#include "BoxText.h"
#include "Fixtures.h"
#include "LoadedHeaderTest.h"
#include "ogm/OggPage.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;
using fixtures::DiffOffsets;

namespace {

TEST_F(LoadedHeaderTest, OgmShowsTheSubtypeAndKeepsThePageValid)
{
    const Bytes original = fixtures::MakeOgmPage("DIVX");
    Bytes file = original;
    file.insert(file.end(), 100, 0x5A); // a later page's bytes, never touched
    const std::string path = Put("clip.ogm", file);
    const HeaderCodes view = OpenOk(path);
    EXPECT_EQ(fixtures::BoxText(view.Used), "DIVX");
    EXPECT_EQ(fixtures::BoxText(view.Descr), "");
    EXPECT_FALSE(view.Descr.has_value());
    EXPECT_TRUE(header.IsOgm);
    // Only the page counts as the part to write. The 100 bytes after it stay outside.
    EXPECT_EQ(header.WriteLen, std::int32_t(original.size()));

    ApplyOk("XVID", "");
    const Bytes once = fixtures::ReadFile(path);
    // The ranges leave out their end. The checksum is at 22 to 25, and the subtype starts at 37: a
    // 27-byte page header, one lacing byte, then 9 bytes into the packet.
    EXPECT_EQ(DiffOffsets(file, once), fixtures::Ranges({{22, 26}, {37, 41}}));
    const Bytes page(once.begin(), once.begin() + std::ptrdiff_t(original.size()));
    // The checksum is stored low byte first and is compared with one computed apart from the code
    // under test.
    EXPECT_EQ(fixtures::ReferenceOggCrc(page),
              std::uint32_t(page[22] | page[23] << 8 | page[24] << 16 | page[25] << 24));
    // Applying the same code again must change no byte, and going back to DIVX must restore the
    // old checksum along with the code.
    ApplyOk("XVID", "");
    EXPECT_EQ(fixtures::ReadFile(path), once);
    ApplyOk("DIVX", "");
    EXPECT_EQ(fixtures::ReadFile(path), file);
}

TEST_F(LoadedHeaderTest, OgmPageWithSeveralSegmentsFindsTheSubtypeAfterTheTable)
{
    // One 300-byte packet: lacing 255, 45; the body starts at 29.
    Bytes page(27 + 2 + 300, 0);
    fixtures::PutTag(page, 0, "OggS");
    // Byte 26 counts the lacing values, which follow it.
    page[26] = 2, page[27] = 255, page[28] = 45;
    page[29] = 1;
    fixtures::PutTag(page, 30, "vide");
    page[34] = 'o';
    fixtures::PutTag(page, 38, "MP43");
    fixtures::SetReferenceChecksum(page);
    const std::string path = Put("two.ogm", page);
    EXPECT_EQ(fixtures::BoxText(OpenOk(path).Used), "MP43");
    // 27 bytes of header, 2 lacing values and 300 of body make 329.
    EXPECT_EQ(header.WriteLen, 329);
    ApplyOk("XVID", "");
    const Bytes after = fixtures::ReadFile(path);
    // The code again lies 9 bytes into the packet, but the longer table moves it to 29 + 9 = 38.
    EXPECT_EQ(DiffOffsets(page, after), fixtures::Ranges({{22, 26}, {38, 42}}));
    EXPECT_TRUE(OggPageChecksumValid(after));
}

} // namespace
