// Open and apply on files built in code: what is shown, and which bytes change.

#include "flows/LoadedHeader.h"
#include "BoxText.h"
#include "Fixtures.h"
#include "LoadedHeaderTest.h"
#include "Sentences.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;
using fixtures::DiffOffsets;

namespace {

// Runs the fixture's header through open and apply on files built in memory, then compares the
// bytes on disk. Most tests store an image with Put, load it with OpenOk and change it with
// ApplyOk, which takes the used code first and the description code second. In the AVI images the
// description code lies at bytes 112 to 115 and the used code at 188 to 191.
TEST_F(LoadedHeaderTest, CodesAreIndependentAndShortTextsArePadded)
{
    Bytes original = fixtures::MakeAvi("DIVX", "DX50");
    const std::string path = Put("clip.avi", original);
    OpenOk(path);
    ApplyOk("DX50", "DIV");
    // The used code already is DX50, and DIV is stored as D, I, V, 0, so only the last byte of the
    // description code differs: 112 + 3.
    EXPECT_EQ(DiffOffsets(original, fixtures::ReadFile(path)), std::vector<std::size_t>{115});
    // An empty text is a code of four zero bytes, not a request to leave the field alone.
    ApplyOk("", "DIVX");
    original = fixtures::ReadFile(path);
    EXPECT_EQ(Bytes(original.begin() + 188, original.begin() + 192), Bytes(4, 0));
    EXPECT_EQ(Bytes(original.begin() + 112, original.begin() + 116), Bytes({'D', 'I', 'V', 'X'}));
}

TEST_F(LoadedHeaderTest, UnchangedBoxesWriteBackCodesWithInnerZeros)
{
    Bytes original = fixtures::MakeAvi("", "");
    original[112] = 'A', original[113] = 0, original[114] = 'B', original[115] = 'C';
    original[188] = 0, original[189] = 'Q';
    const std::string path = Put("odd.avi", original);
    const HeaderCodes view = OpenOk(path);
    EXPECT_EQ(fixtures::BoxText(view.Descr), "A");
    EXPECT_EQ(fixtures::BoxText(view.Used), "");
    // A box shows a code only up to its first zero. Encoding these texts afresh would store A, 0,
    // 0, 0 and four zeros, losing B, C and Q, so an unchanged text has to keep the loaded bytes.
    ApplyOk(fixtures::BoxText(view.Used), fixtures::BoxText(view.Descr));
    EXPECT_EQ(fixtures::ReadFile(path), original);
}

TEST_F(LoadedHeaderTest, ACharacterOutsideLatin1IsRefused)
{
    const Bytes original = fixtures::MakeAvi("DIVX", "DX50");
    const std::string path = Put("clip.avi", original);
    OpenOk(path);
    // These bytes are U+20AC in UTF-8, which ISO-8859-1 lacks. The other code is valid, but it
    // must not be written alone.
    const auto applied = header.Apply("X\xE2\x82\xAC", "XVID");
    ASSERT_FALSE(applied.Ok());
    EXPECT_EQ(applied.Error().Kind, FailureKind::BadCode);
    EXPECT_NE(FailureMessage(applied.Error()).find("ISO-8859-1"), std::string::npos);
    EXPECT_FALSE(applied.Error().Changed);
    EXPECT_EQ(fixtures::ReadFile(path), original);
}

TEST_F(LoadedHeaderTest, TheFormatTestLooksAtTheBytesOnly)
{
    // Named .ogm but AVI inside, named .avi but OGM inside.
    EXPECT_EQ(fixtures::BoxText(OpenOk(Put("really-avi.ogm", fixtures::MakeAvi("DIVX", "DX50"))).Used), "DX50");
    EXPECT_FALSE(header.IsOgm);
    EXPECT_EQ(fixtures::BoxText(OpenOk(Put("really-ogm.avi", fixtures::MakeOgmPage("DIVX"))).Used), "DIVX");
    EXPECT_TRUE(header.IsOgm);
    // "oggs" in small letters is not Ogg, so it must pass as AVI, and it does not.
    Bytes lower = fixtures::MakeOgmPage("DIVX", 200);
    fixtures::PutTag(lower, 0, "oggs");
    const auto result = header.Open(Put("lower.ogm", lower));
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error().Kind, FailureKind::UnknownFormat) << FailureMessage(result.Error());
}

TEST_F(LoadedHeaderTest, SwitchingFormatsReplacesTheStateButNotTheRestOfTheBuffer)
{
    const Bytes avi = fixtures::MakeAvi("DIVX", "DX50");
    OpenOk(Put("a.avi", avi));
    const Bytes ogm = fixtures::MakeOgmPage("DIVX", 20);
    EXPECT_FALSE(OpenOk(Put("b.ogm", ogm)).Descr.has_value());
    // The OGM page is 61 bytes; the AVI's bytes after it stay in the buffer.
    EXPECT_EQ(header.WriteLen, 61);
    // Bytes beyond WriteLen may belong to the file opened before, so they say nothing about the
    // current one.
    EXPECT_TRUE(std::equal(avi.begin() + 61, avi.begin() + 193, header.HeaderBuf.get() + 61));
    EXPECT_TRUE(OpenOk(Put("c.avi", avi)).Descr.has_value());
    EXPECT_FALSE(header.IsOgm);
    // The length ends right after the used code: 188 + 4.
    EXPECT_EQ(header.WriteLen, 192);
}

TEST_F(LoadedHeaderTest, ApplyWithNothingLoadedIsRefused)
{
    const auto applied = header.Apply("XVID", "XVID");
    ASSERT_FALSE(applied.Ok());
    EXPECT_EQ(applied.Error().Kind, FailureKind::NotLoaded);
    EXPECT_FALSE(applied.Error().Changed);
}

TEST(FileNamePart, TakesWhatFollowsTheLastSlash)
{
    EXPECT_EQ(FileNamePart("/home/u/clip.avi"), "clip.avi");
    EXPECT_EQ(FileNamePart("clip.avi"), "clip.avi");
    // Backslash and colon are ordinary characters here and stay in the name.
    EXPECT_EQ(FileNamePart("/a/b\\c:d.avi"), "b\\c:d.avi");
}

} // namespace
