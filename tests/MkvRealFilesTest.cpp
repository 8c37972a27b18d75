// Matroska files made by mkvmerge and ffmpeg at test time: after an apply
// only the code bytes (and the CRC-32 bytes around them) differ, the tools
// read the new code, and the video decodes to the same frames.

#include "BoxText.h"
#include "Bytes.h"
#include "Containers.h"
#include "Missing.h"
#include "MkvFixtures.h"
#include "Words.h"
#include "write/LoadedHeader.h"
#include "write/Patch.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;
using fixtures::Bytes;

namespace {

using fixtures::HaveTool;
using fixtures::Output;
using fixtures::ProbeTag;
using fixtures::RunQuiet;

// The decoded frames' checksums, with any error ffmpeg reports among them.
std::string Frames(const std::string& path)
{
    return Output("ffmpeg -nostdin -v error -i '" + path + "' -f framemd5 - 2>&1 | grep -v '^#'");
}

// mkvinfo names the bitmap header's code: `(FourCC: 0x58564944 "XVID": ...)`.
bool MkvinfoShows(const std::string& path, const std::string& code)
{
    const std::string info = Output("mkvinfo '" + path + "'");
    return info.find("FourCC: 0x") != std::string::npos && info.find("\"" + code + "\"") != std::string::npos;
}

bool MkvmergeIdentifies(const std::string& path)
{
    const std::string json = Output("mkvmerge -J '" + path + "'");
    return json.find("\"recognized\": true") != std::string::npos &&
           json.find("\"supported\": true") != std::string::npos && json.find("\"errors\": []") != std::string::npos;
}

// The Tracks element's CRC-32, read here without the core: its four bytes
// and the end of Tracks. At is 0 when Tracks does not begin with one.
struct TracksCrc {
    std::size_t At = 0, End = 0;
};

// The Tracks ID also appears in the SeekHead, as data: the one followed by a
// size and a CRC-32 element is taken.
TracksCrc FindTracksCrc(const Bytes& b)
{
    const Bytes id = {0x16, 0x54, 0xAE, 0x6B};
    for (auto it = b.begin(); (it = std::search(it, b.end(), id.begin(), id.end())) != b.end(); ++it) {
        const std::size_t sizeAt = std::size_t(it - b.begin()) + 4;
        std::size_t len = 1;
        while (len < 8 && !(b[sizeAt] & (0x80 >> (len - 1))))
            ++len;
        std::uint64_t size = b[sizeAt] & (0xFF >> len);
        for (std::size_t i = 1; i < len; ++i)
            size = size << 8 | b[sizeAt + i];
        const std::size_t data = sizeAt + len;
        if (b[data] == 0xBF && b[data + 1] == 0x84)
            return {data + 2, data + std::size_t(size)};
    }
    return {};
}

class MkvRealFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"ffmpeg", "ffprobe", "mkvmerge", "mkvinfo"})
            if (!HaveTool(tool))
                VELMORA_MISSING() << tool << " is not installed (Debian packages ffmpeg, mkvtoolnix)";
        avi = dir.File("clip.avi");
        ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v mpeg4 -vtag XVID '" +
                           avi + "'"),
                  0);
    }

    // What holds for every file after its code became `now`.
    void ExpectReadByTheTools(const std::string& path, const std::string& now, const std::string& framesBefore)
    {
        EXPECT_EQ(ProbeTag(path), now);
        EXPECT_TRUE(MkvinfoShows(path, now)) << Output("mkvinfo '" + path + "'");
        EXPECT_TRUE(MkvmergeIdentifies(path)) << Output("mkvmerge -J '" + path + "'");
        EXPECT_EQ(RunQuiet("ffmpeg -nostdin -v error -i '" + path + "' -f null -"), 0);
        EXPECT_EQ(Frames(path), framesBefore);
    }

    fixtures::TempDir dir;
    std::string avi;
};

// mkvmerge keeps the AVI's bitmap header whole, writes no CRC-32 elements,
// and puts the tracks in the order of its inputs.
TEST_F(MkvRealFilesTest, MkvmergeFilesTakeTheNewCode)
{
    const std::string wav = dir.File("tone.wav");
    ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -f lavfi -i sine=duration=1 '" + wav + "'"), 0);
    const struct {
        const char* name;
        std::string inputs;
    } cases[] = {{"from-avi.mkv", "'" + avi + "'"}, {"audio-first.mkv", "'" + wav + "' '" + avi + "'"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        ASSERT_EQ(RunQuiet("mkvmerge -q -o '" + path + "' " + c.inputs), 0);
        const Bytes before = fixtures::ReadFile(path);
        const std::string frames = Frames(path);
        ASSERT_FALSE(frames.empty());

        LoadedHeader header;
        header.AllocateHeaderBuf();
        const auto view = header.Open(path);
        ASSERT_TRUE(view) << FailureMessage(view.Error());
        EXPECT_EQ(fixtures::BoxText(view->Used), "XVID");
        EXPECT_FALSE(view->Descr.has_value());
        const auto applied = header.Apply("DX50", "");
        ASSERT_TRUE(applied) << FailureMessage(applied.Error());

        const Bytes after = fixtures::ReadFile(path);
        const auto changed = fixtures::DiffOffsets(before, after);
        ASSERT_EQ(changed.size(), 4u);
        EXPECT_EQ(changed[3], changed[0] + 3);
        EXPECT_EQ(fixtures::TagAt(before, changed[0]), "XVID");
        EXPECT_EQ(fixtures::TagAt(after, changed[0]), "DX50");
        ExpectReadByTheTools(path, "DX50", frames);
    }
}

// ffmpeg writes a CRC-32 element first in every top-level element; the
// Tracks element's covers the code. FFVH decodes a HFYU stream alike.
TEST_F(MkvRealFilesTest, FfmpegHuffyuvFileKeepsItsCrcValid)
{
    const std::string path = dir.File("huffyuv.mkv");
    ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -i '" + avi + "' -c:v huffyuv '" + path + "'"), 0);
    const Bytes original = fixtures::ReadFile(path);
    const std::string frames = Frames(path);

    const auto inspected = Inspect(path);
    ASSERT_TRUE(inspected) << FailureMessage(inspected.Error());
    EXPECT_EQ(inspected->Format, HeaderFormat::Mkv);
    EXPECT_EQ(CodeToText(inspected->Used.value()), "HFYU");
    EXPECT_FALSE(inspected->Descr);

    CodeChange change;
    change.Used = FourCC{'F', 'F', 'V', 'H'};
    const auto patched = Patch(path, change);
    ASSERT_TRUE(patched) << FailureMessage(patched.Error());
    EXPECT_EQ(patched->Action, PatchAction::Changed);

    const Bytes after = fixtures::ReadFile(path);
    const auto changed = fixtures::DiffOffsets(original, after);
    const std::size_t code = fixtures::Find(original, "HFYU");
    const TracksCrc crc = FindTracksCrc(original);
    ASSERT_NE(crc.At, 0u) << "no CRC-32 first in Tracks";
    ASSERT_GE(changed.size(), 5u);
    for (std::size_t at : changed)
        EXPECT_TRUE((at >= crc.At && at < crc.At + 4) || (at >= code && at < code + 4)) << "byte " << at << " changed";
    const Bytes covered(after.begin() + std::ptrdiff_t(crc.At + 4), after.begin() + std::ptrdiff_t(crc.End));
    EXPECT_EQ(fixtures::mkv::ReferenceCrc32(covered), ReadLe32(after, crc.At));
    EXPECT_EQ(fixtures::TagAt(after, code), "FFVH");
    ExpectReadByTheTools(path, "FFVH", frames);

    change.Used = FourCC{'H', 'F', 'Y', 'U'};
    ASSERT_TRUE(Patch(path, change));
    EXPECT_EQ(fixtures::ReadFile(path), original);
}

// ffmpeg's own codec IDs name no FourCC; the file is refused and left alone.
TEST_F(MkvRealFilesTest, FfmpegMpeg4TrackIsRefused)
{
    const std::string path = dir.File("asp.mkv");
    ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -i '" + avi + "' -c:v copy '" + path + "'"), 0);
    const Bytes original = fixtures::ReadFile(path);
    LoadedHeader header;
    header.AllocateHeaderBuf();
    const auto view = header.Open(path);
    ASSERT_FALSE(view);
    EXPECT_EQ(view.Error().Kind, FailureKind::UnsupportedTrack);
    EXPECT_NE(ReasonOf(view.Error()).find("V_MPEG4/ISO/ASP, which carries no FourCC"), std::string::npos)
        << ReasonOf(view.Error());
    EXPECT_EQ(fixtures::ReadFile(path), original);
}

} // namespace
