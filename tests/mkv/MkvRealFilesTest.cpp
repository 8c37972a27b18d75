// Matroska files made by mkvmerge and ffmpeg at test time: after an apply
// only the code bytes (and the CRC-32 bytes around them) differ, the tools
// read the new code, and the video decodes to the same frames.

#include "BoxText.h"
#include "Bytes.h"
#include "Missing.h"
#include "MkvFixtures.h"
#include "Sentences.h"
#include "flows/LoadedHeader.h"
#include "flows/Patch.h"
#include "flows/Repair.h"
#include "formats/Containers.h"
#include "header/HeaderSource.h"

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

// An EBML variable-length integer at `at`: its value (an ID keeps its
// marker bit, a size loses it) and its length.
std::uint64_t Vint(const Bytes& b, std::size_t at, bool id, std::size_t& len)
{
    len = 1;
    while (len < 8 && !(b[at] & (0x80 >> (len - 1))))
        ++len;
    std::uint64_t value = id ? b[at] : b[at] & (0xFF >> len);
    for (std::size_t i = 1; i < len; ++i)
        value = value << 8 | b[at + i];
    return value;
}

struct Child {
    std::uint64_t Id = 0;
    std::size_t Data = 0, End = 0;
};

Child ChildAt(const Bytes& b, std::size_t at)
{
    std::size_t idLen = 0, sizeLen = 0;
    const std::uint64_t id = Vint(b, at, true, idLen);
    const std::uint64_t size = Vint(b, at + idLen, false, sizeLen);
    return {id, at + idLen + sizeLen, at + idLen + sizeLen + std::size_t(size)};
}

// The Tracks element, the CRC-32 first in it, and the video track's code,
// found here without the core. CrcAt is 0 when Tracks has no CRC-32 first.
struct TracksFields {
    std::size_t CrcAt = 0, End = 0, Code = 0;
};

// The Tracks ID also appears in the SeekHead, as data: the one whose element
// holds track entries is taken.
TracksFields FindTracks(const Bytes& b)
{
    const Bytes id = {0x16, 0x54, 0xAE, 0x6B};
    for (auto it = b.begin(); (it = std::search(it, b.end(), id.begin(), id.end())) != b.end(); ++it) {
        const Child tracks = ChildAt(b, std::size_t(it - b.begin()));
        TracksFields found{b[tracks.Data] == 0xBF ? tracks.Data + 2 : 0, tracks.End, 0};
        for (std::size_t at = tracks.Data; at < tracks.End && tracks.End <= b.size();) {
            const Child entry = ChildAt(b, at);
            std::uint64_t type = 0;
            std::size_t codecPrivate = 0;
            for (std::size_t in = entry.Data; entry.Id == 0xAE && in < entry.End;) {
                const Child field = ChildAt(b, in);
                if (field.Id == 0x83)
                    type = b[field.Data];
                if (field.Id == 0x63A2)
                    codecPrivate = field.Data;
                in = field.End;
            }
            if (type == 1 && codecPrivate != 0) {
                found.Code = codecPrivate + 16;
                return found;
            }
            at = entry.End;
        }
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
// Tracks element's covers the code. FFVH decodes a HFYU stream alike. After
// 24 Vorbis tracks, each with its codec private data of some 3 KB, the video
// track lies past the first 64 KiB.
TEST_F(MkvRealFilesTest, FfmpegHuffyuvFilesKeepTheirCrcValid)
{
    const struct {
        const char* name;
        std::string args;
        std::size_t beyond;
    } cases[] = {
        {"huffyuv.mkv", " -i '" + avi + "'", 0},
        {"after-24-vorbis.mkv", fixtures::TonesThenVideo(24) + " -c:a libvorbis", 80000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y" + c.args + " -c:v huffyuv '" + path + "'"), 0);
        const Bytes original = fixtures::ReadFile(path);
        const std::string frames = Frames(path);
        const TracksFields tracks = FindTracks(original);
        ASSERT_NE(tracks.CrcAt, 0u) << "no CRC-32 first in Tracks";
        EXPECT_GT(tracks.Code, c.beyond);
        EXPECT_EQ(fixtures::TagAt(original, tracks.Code), "HFYU");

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
        ASSERT_GE(changed.size(), 5u);
        for (std::size_t at : changed)
            EXPECT_TRUE((at >= tracks.CrcAt && at < tracks.CrcAt + 4) || (at >= tracks.Code && at < tracks.Code + 4))
                << "byte " << at << " changed";
        const Bytes covered(after.begin() + std::ptrdiff_t(tracks.CrcAt + 4),
                            after.begin() + std::ptrdiff_t(tracks.End));
        EXPECT_EQ(fixtures::mkv::ReferenceCrc32(covered), ReadLe32(after, tracks.CrcAt));
        EXPECT_EQ(fixtures::TagAt(after, tracks.Code), "FFVH");
        ExpectReadByTheTools(path, "FFVH", frames);

        change.Used = FourCC{'H', 'F', 'Y', 'U'};
        ASSERT_TRUE(Patch(path, change));
        EXPECT_EQ(fixtures::ReadFile(path), original);
    }
}

// A change HFYU -> FFVH cut short in a long Tracks element: its CRC-32
// written, two bytes of its code not. The journal's record of the change has
// repair complete it; without one, it is refused and left alone.
TEST_F(MkvRealFilesTest, ATornWriteInALongTracksElementIsMendedByItsRecord)
{
    const std::string path = dir.File("torn.mkv");
    ASSERT_EQ(
        RunQuiet("ffmpeg -nostdin -y" + fixtures::TonesThenVideo(24) + " -c:a libvorbis -c:v huffyuv '" + path + "'"),
        0);
    const Bytes original = fixtures::ReadFile(path);
    const TracksFields tracks = FindTracks(original);
    ASSERT_GT(tracks.End, FirstReadLen);
    CodeChange change;
    change.Used = FourCC{'F', 'F', 'V', 'H'};
    ASSERT_TRUE(Patch(path, change));
    const Bytes changed = fixtures::ReadFile(path);
    const std::string frames = Frames(path);
    Bytes torn = changed;
    std::copy_n(original.begin() + std::ptrdiff_t(tracks.Code + 2), 2, torn.begin() + std::ptrdiff_t(tracks.Code + 2));
    const auto run = [&](std::size_t at) {
        return RunChange{at, Bytes(original.begin() + std::ptrdiff_t(at), original.begin() + std::ptrdiff_t(at + 4)),
                         Bytes(changed.begin() + std::ptrdiff_t(at), changed.begin() + std::ptrdiff_t(at + 4))};
    };
    const std::vector<RunChange> record{run(tracks.CrcAt), run(tracks.Code)};

    fixtures::WriteFile(path, torn);
    ASSERT_FALSE(Inspect(path)) << "a torn write opens as it is";
    ASSERT_FALSE(PlanRepair(path)) << "mended without a record";
    EXPECT_EQ(fixtures::ReadFile(path), torn);

    const RepairBasis basis{[&](const FileIdentity&) { return record; }, std::nullopt};
    const auto plan = PlanRepair(path, basis);
    ASSERT_TRUE(plan) << FailureMessage(plan.Error());
    EXPECT_TRUE(plan->Needed);
    ASSERT_TRUE(Repair(path, *plan, basis)) << "repair failed";
    EXPECT_EQ(fixtures::ReadFile(path), changed);
    ExpectReadByTheTools(path, "FFVH", frames);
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
