// OGM headers made in code: on which pages the walk looks for the video header.

#include "BoxText.h"
#include "Fixtures.h"
#include "Sentences.h"
#include "WalkTest.h"
#include "ogm/OggPage.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;

namespace {

TEST_F(WalkTest, OgmVideoHeaderOnALaterBeginningOfStreamPage)
{
    // The packet starts with 1, as a video header does, so that byte alone must not end the
    // search.
    Bytes vorbis(30, 0x66);
    vorbis[0] = 1;
    // Flag 0x02 marks the beginning of a stream. Both streams begin before the first data page,
    // which carries flag 0.
    const Bytes first = fixtures::OggPage(vorbis, 1, 0x02);
    const Bytes second = fixtures::OggPage(fixtures::OgmVideoPacket("DIVX"), 2, 0x02);
    const Bytes later = fixtures::OggPage(Bytes(400, 0x77), 1, 0x00, 1);
    Bytes file = first;
    file.insert(file.end(), second.begin(), second.end());
    file.insert(file.end(), later.begin(), later.end());
    const std::string path = Put(file);

    const auto opened = header.Open(path);
    ASSERT_TRUE(opened.Ok()) << FailureMessage(opened.Error());
    EXPECT_EQ(fixtures::BoxText(opened->Used), "DIVX");
    EXPECT_FALSE(opened->Descr.has_value());
    // The part to write reaches through the second page, where the video header is, and stops
    // before the data page.
    EXPECT_EQ(header.WriteLen, std::int32_t(first.size() + second.size()));
    ASSERT_TRUE(header.Apply("XVID", "").Ok());
    const Bytes after = fixtures::ReadFile(path);
    // The page has one lacing value, so its body starts at 28 and the code 9 bytes later.
    const std::size_t page = first.size(), code = page + 28 + 9;
    EXPECT_EQ(fixtures::DiffOffsets(file, after), fixtures::Ranges({{page + 22, page + 26}, {code, code + 4}}));
    EXPECT_TRUE(OggPageChecksumValid(std::span(after).subspan(page, second.size())));
}

TEST_F(WalkTest, OgmVideoHeaderAfterTheStreamHeadersIsNotLookedFor)
{
    Bytes vorbis(30, 0x66);
    vorbis[0] = 1;
    Bytes file = fixtures::OggPage(vorbis, 1, 0x02);
    // This page has no beginning-of-stream flag, so it ends the run of stream headers. The video
    // page after it does carry the flag, yet the file counts as having no video stream.
    const Bytes data = fixtures::OggPage(Bytes(40, 0x77), 1, 0x00, 1);
    const Bytes video = fixtures::OggPage(fixtures::OgmVideoPacket("DIVX"), 2, 0x02);
    file.insert(file.end(), data.begin(), data.end());
    file.insert(file.end(), video.begin(), video.end());
    const auto opened = header.Open(Put(file));
    ASSERT_FALSE(opened.Ok());
    EXPECT_EQ(opened.Error().Kind, FailureKind::NoVideoStream) << FailureMessage(opened.Error());
}

} // namespace
