// Open and apply on files built in code: what is shown, and which bytes change.

#include "flows/LoadedHeader.h"
#include "BoxText.h"
#include "Fixtures.h"
#include "Sentences.h"
#include "ogm/OggPage.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;
using fixtures::DiffOffsets;

namespace {

class LoadedHeaderTest : public ::testing::Test {
protected:
    LoadedHeaderTest() { header.AllocateHeaderBuf(); }

    std::string Put(const std::string& name, const Bytes& bytes) { return dir.Put(name, bytes); }

    HeaderCodes OpenOk(const std::string& path)
    {
        auto result = header.Open(path);
        EXPECT_TRUE(result.Ok()) << FailureMessage(result.Error());
        return result ? *result : HeaderCodes{};
    }

    void ApplyOk(const std::string& used, const std::string& descr)
    {
        const auto applied = header.Apply(used, descr);
        ASSERT_TRUE(applied.Ok()) << FailureMessage(applied.Error());
    }

    fixtures::TempDir dir;
    LoadedHeader header;
};

TEST_F(LoadedHeaderTest, AviShowsBothCodesAndPatchesOnlyThem)
{
    const Bytes original = fixtures::MakeAvi("DIVX", "DX50");
    const std::string path = Put("clip.avi", original);
    const HeaderCodes view = OpenOk(path);
    EXPECT_EQ(fixtures::BoxText(view.Used), "DX50");
    EXPECT_EQ(fixtures::BoxText(view.Descr), "DIVX");
    EXPECT_TRUE(view.Descr.has_value());
    EXPECT_EQ(FileNamePart(header.FilePath), "clip.avi");
    EXPECT_EQ(header.WriteLen, 192);
    EXPECT_FALSE(header.IsOgm);
    EXPECT_EQ(header.FilePath, path);

    ApplyOk("XVID", "XVID");
    const Bytes once = fixtures::ReadFile(path);
    EXPECT_EQ(DiffOffsets(original, once), fixtures::Ranges({{112, 116}, {188, 192}}));
    EXPECT_EQ(std::string(once.begin() + 188, once.begin() + 192), "XVID");
    ApplyOk("XVID", "XVID");
    EXPECT_EQ(fixtures::ReadFile(path), once);
}

TEST_F(LoadedHeaderTest, CodesAreIndependentAndShortTextsArePadded)
{
    Bytes original = fixtures::MakeAvi("DIVX", "DX50");
    const std::string path = Put("clip.avi", original);
    OpenOk(path);
    ApplyOk("DX50", "DIV");
    EXPECT_EQ(DiffOffsets(original, fixtures::ReadFile(path)), std::vector<std::size_t>{115});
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
    ApplyOk(fixtures::BoxText(view.Used), fixtures::BoxText(view.Descr));
    EXPECT_EQ(fixtures::ReadFile(path), original);
}

TEST_F(LoadedHeaderTest, ACharacterOutsideLatin1IsRefused)
{
    const Bytes original = fixtures::MakeAvi("DIVX", "DX50");
    const std::string path = Put("clip.avi", original);
    OpenOk(path);
    const auto applied = header.Apply("X\xE2\x82\xAC", "XVID");
    ASSERT_FALSE(applied.Ok());
    EXPECT_EQ(applied.Error().Kind, FailureKind::BadCode);
    EXPECT_NE(FailureMessage(applied.Error()).find("ISO-8859-1"), std::string::npos);
    EXPECT_FALSE(applied.Error().Changed);
    EXPECT_EQ(fixtures::ReadFile(path), original);
}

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
    EXPECT_EQ(header.WriteLen, std::int32_t(original.size()));

    ApplyOk("XVID", "");
    const Bytes once = fixtures::ReadFile(path);
    EXPECT_EQ(DiffOffsets(file, once), fixtures::Ranges({{22, 26}, {37, 41}}));
    const Bytes page(once.begin(), once.begin() + std::ptrdiff_t(original.size()));
    EXPECT_EQ(fixtures::ReferenceOggCrc(page),
              std::uint32_t(page[22] | page[23] << 8 | page[24] << 16 | page[25] << 24));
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
    page[26] = 2, page[27] = 255, page[28] = 45;
    page[29] = 1;
    fixtures::PutTag(page, 30, "vide");
    page[34] = 'o';
    fixtures::PutTag(page, 38, "MP43");
    fixtures::SetReferenceChecksum(page);
    const std::string path = Put("two.ogm", page);
    EXPECT_EQ(fixtures::BoxText(OpenOk(path).Used), "MP43");
    EXPECT_EQ(header.WriteLen, 329);
    ApplyOk("XVID", "");
    const Bytes after = fixtures::ReadFile(path);
    EXPECT_EQ(DiffOffsets(page, after), fixtures::Ranges({{22, 26}, {38, 42}}));
    EXPECT_TRUE(OggPageChecksumValid(after));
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
    EXPECT_TRUE(std::equal(avi.begin() + 61, avi.begin() + 193, header.HeaderBuf.get() + 61));
    EXPECT_TRUE(OpenOk(Put("c.avi", avi)).Descr.has_value());
    EXPECT_FALSE(header.IsOgm);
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
    EXPECT_EQ(FileNamePart("/a/b\\c:d.avi"), "b\\c:d.avi");
}

} // namespace
