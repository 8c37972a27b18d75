// Files made by real tools at test time: after apply, only the code bytes
// differ, the tools read the new code, and the Ogg stream is still valid.

#include "Fixtures.h"
#include "LoadedHeader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace velmora;
using fixtures::Bytes;

namespace {

bool HaveTool(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

int RunQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, pipe))
            out += buf;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// Offsets (from 0) that `cmp -l` lists as different.
std::vector<std::size_t> CmpOffsets(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> offsets;
    const std::string out = Output("cmp -l '" + a + "' '" + b + "' 2>&1");
    std::size_t pos = 0;
    while (pos < out.size()) {
        offsets.push_back(std::stoul(out.substr(pos)) - 1);
        pos = out.find('\n', pos);
        pos = pos == std::string::npos ? out.size() : pos + 1;
    }
    return offsets;
}

std::string ProbeTag(const std::string& path)
{
    return Output("ffprobe -v error -select_streams v:0 -show_entries stream=codec_tag_string -of "
                  "default=nw=1:nk=1 '" + path + "'");
}

class RealFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"ffmpeg", "ffprobe"})
            if (!HaveTool(tool))
                GTEST_SKIP() << tool << " is not installed (Debian package ffmpeg)";
        avi = dir.File("clip.avi");
        ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v mpeg4 -vtag DIVX '" + avi + "'"),
                  0);
        header.AllocateHeaderBuf();
    }

    fixtures::TempDir dir;
    std::string avi;
    LoadedHeader header;
};

TEST_F(RealFilesTest, FfmpegAviTakesTheNewCodes)
{
    const Bytes before = fixtures::ReadFile(avi);
    fixtures::WriteFile(dir.File("before.avi"), before);
    const OpenResult opened = header.Open(avi);
    ASSERT_FALSE(opened.Error) << opened.Error->Message;
    EXPECT_EQ(opened.View->UsedText, "DIVX");
    ASSERT_FALSE(header.Apply("XVID", "XVID"));
    std::vector<std::size_t> expected = fixtures::Range(112, 116);
    for (std::size_t i = 188; i < 192; ++i)
        expected.push_back(i);
    EXPECT_EQ(CmpOffsets(dir.File("before.avi"), avi), expected);
    EXPECT_EQ(ProbeTag(avi), "XVID");
}

TEST_F(RealFilesTest, OgmmergeOgmTakesTheNewCodeAndStaysValid)
{
    for (const char* tool : {"ogmmerge", "oggz-validate"})
        if (!HaveTool(tool))
            GTEST_SKIP() << tool << " is not installed (Debian packages ogmtools, oggz-tools)";
    const std::string ogm = dir.File("clip.ogm");
    ASSERT_EQ(RunQuiet("ogmmerge -o '" + ogm + "' '" + avi + "'"), 0);
    ASSERT_EQ(RunQuiet("oggz-validate '" + ogm + "'"), 0);
    const Bytes before = fixtures::ReadFile(ogm);
    fixtures::WriteFile(dir.File("before.ogm"), before);
    const OpenResult opened = header.Open(ogm);
    ASSERT_FALSE(opened.Error) << opened.Error->Message;
    EXPECT_EQ(opened.View->UsedText, "DIVX");
    ASSERT_FALSE(header.Apply("XVID", ""));
    const std::size_t code = 27 + before[26] + 9;
    std::vector<std::size_t> expected = fixtures::Range(22, 26);
    for (std::size_t i = code; i < code + 4; ++i)
        expected.push_back(i);
    EXPECT_EQ(CmpOffsets(dir.File("before.ogm"), ogm), expected);
    EXPECT_EQ(RunQuiet("oggz-validate '" + ogm + "'"), 0);
    EXPECT_EQ(ProbeTag(ogm), "XVID");
}

} // namespace
