// AVIs made by ffmpeg and dvgrab at test time: after apply, only the code
// bytes differ and ffprobe reads the new code.

#include "Bytes.h"
#include "RealFiles.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;

namespace {

using fixtures::HaveTool;
using fixtures::Output;
using fixtures::ProbeTag;
using fixtures::RunQuiet;

TEST_F(RealFilesTest, FfmpegAviTakesTheNewCodes)
{
    EXPECT_EQ(PatchAndCompare(avi, "XVID", "XVID"), fixtures::Ranges({{112, 116}, {188, 192}}));
    EXPECT_EQ(ProbeTag(avi), "XVID");
}

// Changed offsets as runs of four, each of which held "DIVX" and now holds "XVID".
void ExpectCodeRuns(const std::vector<std::size_t>& changed, const Bytes& before, const Bytes& after, std::size_t runs)
{
    ASSERT_EQ(changed.size(), 4 * runs);
    for (std::size_t r = 0; r < runs; ++r) {
        const std::size_t at = changed[4 * r];
        EXPECT_EQ(changed[4 * r + 3], at + 3);
        EXPECT_EQ(std::string(before.begin() + at, before.begin() + at + 4), "DIVX") << at;
        EXPECT_EQ(std::string(after.begin() + at, after.begin() + at + 4), "XVID") << at;
    }
}

// The codes of the video stream, wherever ffmpeg's header puts it.
TEST_F(RealFilesTest, AvisWithAudioTracks)
{
    const struct {
        const char* name;
        const char* args;
        bool videoSecond;
    } cases[] = {
        {"audio-first.avi",
         "-f lavfi -i sine=duration=1 -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -map 0:a -map 1:v -c:a pcm_s16le",
         true},
        {"mp3.avi", "-f lavfi -i testsrc=size=64x48:rate=10 -f lavfi -i sine=duration=1 -t 1 -c:a libmp3lame", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        ASSERT_EQ(RunQuiet(std::string("ffmpeg -nostdin -y ") + c.args + " -c:v mpeg4 -vtag DIVX '" + path + "'"), 0);
        const Bytes before = fixtures::ReadFile(path);
        const auto changed = PatchAndCompare(path, "XVID", "XVID");
        ExpectCodeRuns(changed, before, fixtures::ReadFile(path), 2);
        if (c.videoSecond) {
            ASSERT_FALSE(changed.empty());
            EXPECT_GT(changed[0], 188u) << "the codes are not at the first stream's places";
        }
        EXPECT_EQ(ProbeTag(path), "XVID");
    }
}

// The first video stream's two code fields, found by walking the chunks here
// without the core: the strh handler and the strf compression of the first
// "vids" stream list (ffmpeg writes strh first and strf right after it).
std::vector<std::pair<std::size_t, std::size_t>> AviCodeFields(const Bytes& b)
{
    const std::size_t hdrlEnd = 20 + ReadLe32(b, 16);
    for (std::size_t at = 24; at + 8 <= hdrlEnd; at += 8 + ((ReadLe32(b, at + 4) + 1) & ~std::size_t(1))) {
        const std::size_t strh = at + 12;
        if (fixtures::TagAt(b, at) != "LIST" || fixtures::TagAt(b, at + 8) != "strl" ||
            fixtures::TagAt(b, strh + 8) != "vids")
            continue;
        const std::size_t strf = strh + 8 + ReadLe32(b, strh + 4);
        return {{strh + 12, strh + 16}, {strf + 24, strf + 28}};
    }
    return {};
}

// ffmpeg reserves an index of 4 KiB per stream in the header, or as much as
// asked: the video stream's list then lies past the file's first 64 KiB.
TEST_F(RealFilesTest, AvisWhoseVideoStreamLiesPastTheFirstBytes)
{
    const struct {
        const char* name;
        std::string args;
        std::size_t beyond;
    } cases[] = {
        {"24-pcm-first.avi", fixtures::TonesThenVideo(24) + " -c:a pcm_s16le", 100000},
        {"reserved-index.avi", fixtures::TonesThenVideo(2) + " -c:a pcm_s16le -reserve_index_space 400000", 800000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y" + c.args + " -c:v mpeg4 -vtag DIVX '" + path + "'"), 0);
        const auto fields = AviCodeFields(fixtures::ReadFile(path));
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_GT(fields[0].first, c.beyond);
        EXPECT_EQ(PatchAndCompare(path, "XVID", "XVID"), fixtures::Ranges({fields[0], fields[1]}));
        EXPECT_EQ(ProbeTag(path), "XVID");
    }
}

TEST_F(RealFilesTest, TypeOneDvFromDvgrabTakesANewHandlerOnly)
{
    if (!HaveTool("dvgrab"))
        VELMORA_MISSING() << "dvgrab is not installed (Debian package dvgrab)";
    const std::string path = fixtures::TypeOneDvFromDvgrab(dir);
    ASSERT_FALSE(path.empty()) << "dvgrab is installed but made no type-1 DV AVI in four tries";
    const Bytes before = fixtures::ReadFile(path);
    const auto opened = header.Open(path);
    ASSERT_TRUE(opened.Ok()) << FailureMessage(opened.Error());
    EXPECT_EQ(fixtures::BoxText(opened->Descr), "dvsd");
    EXPECT_FALSE(opened->Used.has_value());
    ASSERT_TRUE(header.Apply("", "CDVC").Ok());
    const std::size_t handler = fixtures::Find(before, "dvsd");
    EXPECT_EQ(fixtures::DiffOffsets(before, fixtures::ReadFile(path)), fixtures::Ranges({{handler, handler + 4}}));
    // ffmpeg reads type-1 DV only under its own handler names: back to "dvsd".
    ASSERT_TRUE(header.Apply("", "dvsd").Ok());
    EXPECT_EQ(fixtures::ReadFile(path), before);
    EXPECT_EQ(Output("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of default=nw=1:nk=1 '" +
                     path + "'"),
              "dvvideo");
}

} // namespace
