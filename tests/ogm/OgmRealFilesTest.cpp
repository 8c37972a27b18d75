// OGMs made by ogmmerge at test time: after apply, only the code and the
// page's checksum differ, ffprobe reads the new code and the stream is valid.

#include "RealFiles.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;

namespace {

using fixtures::HaveTool;
using fixtures::ProbeTag;
using fixtures::RunQuiet;

TEST_F(RealFilesTest, OgmmergeOgmTakesTheNewCodeAndStaysValid)
{
    for (const char* tool : {"ogmmerge", "oggz-validate"})
        if (!HaveTool(tool))
            VELMORA_MISSING() << tool << " is not installed (Debian packages ogmtools, oggz-tools)";
    const std::string ogm = dir.File("clip.ogm");
    ASSERT_EQ(RunQuiet("ogmmerge -o '" + ogm + "' '" + avi + "'"), 0);
    ASSERT_EQ(RunQuiet("oggz-validate '" + ogm + "'"), 0);
    const std::size_t code = 27 + fixtures::ReadFile(ogm)[26] + 9;
    EXPECT_EQ(PatchAndCompare(ogm, "XVID", ""), fixtures::Ranges({{22, 26}, {code, code + 4}}));
    EXPECT_EQ(RunQuiet("oggz-validate '" + ogm + "'"), 0);
    EXPECT_EQ(ProbeTag(ogm), "XVID");
}

TEST_F(RealFilesTest, OgmWithTheAudioStreamFirst)
{
    for (const char* tool : {"ogmmerge", "oggz-validate"})
        if (!HaveTool(tool))
            VELMORA_MISSING() << tool << " is not installed (Debian packages ogmtools, oggz-tools)";
    const std::string mp3 = dir.File("tone.mp3"), ogm = dir.File("audio-first.ogm");
    ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -f lavfi -i sine=duration=1 -c:a libmp3lame '" + mp3 + "'"), 0);
    ASSERT_EQ(RunQuiet("ogmmerge -o '" + ogm + "' '" + mp3 + "' -A '" + avi + "'"), 0);
    const Bytes before = fixtures::ReadFile(ogm);
    const auto changed = PatchAndCompare(ogm, "XVID", "");
    // The video page's checksum, then its code; the first page stays as it was.
    ASSERT_EQ(changed.size(), 8u);
    const std::size_t page = changed[0] - 22;
    EXPECT_GT(page, 0u);
    EXPECT_EQ(std::string(before.begin() + std::ptrdiff_t(page), before.begin() + std::ptrdiff_t(page) + 4), "OggS");
    EXPECT_EQ(std::string(before.begin() + std::ptrdiff_t(changed[4]), before.begin() + std::ptrdiff_t(changed[4]) + 4),
              "DIVX");
    EXPECT_EQ(RunQuiet("oggz-validate '" + ogm + "'"), 0);
    EXPECT_EQ(ProbeTag(ogm), "XVID");
}

} // namespace
