// MP4 and QuickTime files made by ffmpeg at test time: the walk finds the
// code ffprobe reports at the offset it names, the planned bytes are the only
// ones that change, and afterwards ffprobe, MediaInfo and GStreamer's qtdemux
// read the new code while the video decodes to the same frames.

#include "files/File.h"
#include "mp4/Mp4Container.h"
#include "mp4/Mp4Walk.h"

#include "CountingSource.h"
#include "Fixtures.h"
#include "Missing.h"

#include "Sentences.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace velmora;
using fixtures::Bytes;

namespace {

using fixtures::HaveTool;
using fixtures::Output;
using fixtures::RunQuiet;

// One 32-digit hex value, so 16 bytes, serves as both the encryption key and the key id in kCenc,
// and again as the decryption key when the frames are read back.
const std::string kKey = "00112233445566778899aabbccddeeff";
const std::string kX265 = "-x265-params log-level=none";

// The name is searched with a space on each side, so "libx264" is not found inside a longer name
// such as "libx264rgb". Without ffmpeg the listing is empty, and the answer is false.
bool HaveEncoder(const std::string& name)
{
    return Output("ffmpeg -hide_banner -encoders 2>/dev/null").find(" " + name + " ") != std::string::npos;
}

std::string ProbeTag(const std::string& path)
{
    // The output format drops the section wrapper and the key, which leaves the bare tag, such as
    // "hev1", to compare with a row's code.
    return Output("ffprobe -v error -select_streams v:0 -show_entries stream=codec_tag_string -of "
                  "default=nw=1:nk=1 '" +
                  path + "'");
}

// The decoded frames' checksums, with any error ffmpeg reports among them.
std::string Frames(const std::string& path, const std::string& input = "")
{
    // The input options stand before -i because ffmpeg applies options to the file that follows
    // them, and a decryption key belongs to the input. The lines that begin with # are framemd5's
    // own header, not frames, and are dropped before two outputs are compared.
    return Output("ffmpeg -nostdin -v error " + input + " -i '" + path +
                  "' -map 0:v -f framemd5 - 2>&1 | grep -v '^#'");
}

// The offsets, from 0, at which `cmp -l` finds two files differ.
std::vector<std::size_t> CmpOffsets(const std::string& a, const std::string& b)
{
    // cmp prints one line for each differing byte: its position counted from 1 in decimal, then
    // both byte values in octal. The values are read as text, since only the position is used.
    std::istringstream lines(Output("cmp -l '" + a + "' '" + b + "' 2>&1"));
    std::vector<std::size_t> offsets;
    std::size_t at = 0;
    std::string oldByte, newByte;
    // A line "437 145 166" gives offset 436. The loop stops at the first text that is not a
    // number, such as cmp's message about an end of file when the lengths differ.
    while (lines >> at >> oldByte >> newByte)
        offsets.push_back(at - 1);
    return offsets;
}

// qtdemux names the stream format by the sample entry: hev1, hvc1, avc3, or avc for avc1.
std::string GstStreamFormat(const std::string& path)
{
    const std::string out = Output("gst-launch-1.0 -v filesrc location='" + path +
                                   "' ! qtdemux ! fakesink 2>&1 | grep -o "
                                   "'stream-format=(string)[a-z0-9]*' | head -1");
    // From "stream-format=(string)hev1" this keeps "hev1". With no match, find gives npos, npos +
    // 1 wraps to 0, and the text comes back whole instead of substr throwing.
    return out.substr(out.find(')') + 1);
}

Result<Mp4Layout> LoadFile(const std::string& path)
{
    // A file that does not open yields the same Result as a walk that fails, so callers have one
    // check to make for both.
    auto file = File::OpenForReading(path);
    if (!file)
        return file.Error();
    FileSource source(*file);
    return LoadMp4(source);
}

// One row of the parameterized test: how ffmpeg makes the clip, the code it is expected to write
// (from) and the code then asked for (to).
struct Made {
    const char* name;
    const char* encoder;
    std::string options; // ffmpeg's output options
    const char* ext;
    const char* from;
    const char* to;
    // The two flags default to false so that a row may end at its target code. A row for an
    // encrypted file has to spell out quickTime first, because the values are given by position.
    bool quickTime = false;
    bool encrypted = false;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Made. It
// makes a failure show the row's name instead of a dump of the struct's bytes.
void PrintTo(const Made& c, std::ostream* os) { *os << c.name; }

// It is built from kKey at start-up, and kMade is built from it in turn. Within one file such
// constants are initialized in the order they are written, so the three must keep this order.
const std::string kCenc = "-encryption_scheme cenc-aes-ctr -encryption_key " + kKey + " -encryption_kid " + kKey;

// The rows vary where the moov lies, whether the file is fragmented, and the direction of the
// change, between hev1 and hvc1 and between avc1 and avc3. ":repeat-headers=1" is joined to kX265
// without a space because it continues the colon-separated value of -x265-params.
const Made kMade[] = {
    {"libx265 moov at the end", "libx265", kX265, "mp4", "hev1", "hvc1"},
    {"libx265 faststart", "libx265", kX265 + " -movflags +faststart", "mp4", "hev1", "hvc1"},
    {"libx265 fragmented", "libx265", kX265 + " -movflags frag_keyframe+empty_moov", "mp4", "hev1", "hvc1"},
    {"libx265 QuickTime", "libx265", kX265 + " -f mov", "mov", "hev1", "hvc1", true},
    {"libx265 tagged hvc1", "libx265", kX265 + " -tag:v hvc1", "mp4", "hvc1", "hev1"},
    {"libx265 parameter sets repeated in band", "libx265", kX265 + ":repeat-headers=1", "mp4", "hev1", "hvc1"},
    {"libx265 CENC encrypted", "libx265", kX265 + " " + kCenc, "mp4", "hev1", "hvc1", false, true},
    {"libx264", "libx264", "", "mp4", "avc1", "avc3"},
    {"libx264 tagged avc3", "libx264", "-tag:v avc3", "mp4", "avc3", "avc1"},
    {"libx264 fragmented avc3", "libx264", "-tag:v avc3 -movflags frag_keyframe+empty_moov", "mp4", "avc3", "avc1"},
};

class Mp4RealFilesTest : public ::testing::TestWithParam<Made> {
protected:
    // gtest runs the test body only if SetUp neither skips nor fails fatally, so the tools and the
    // row's encoder are looked for here, before a clip is made.
    void SetUp() override
    {
        for (const char* tool : {"ffmpeg", "ffprobe", "cmp", "mediainfo", "gst-launch-1.0"})
            if (!HaveTool(tool))
                VELMORA_MISSING() << tool
                                  << " is not installed (Debian packages ffmpeg, diffutils, mediainfo, "
                                     "gstreamer1.0-tools, gstreamer1.0-plugins-good)";
        if (!HaveEncoder(GetParam().encoder))
            VELMORA_MISSING() << "this ffmpeg has no " << GetParam().encoder << " encoder";
    }
    // gtest builds a new fixture object for each row, so the rows do not share a folder and
    // "clip.mp4" can be reused as a name.
    fixtures::TempDir dir;
};

TEST_P(Mp4RealFilesTest, ChangesOnlyTheCodeAndTheToolsReadIt)
{
    const Made& c = GetParam();
    const std::string path = dir.File(std::string("clip.") + c.ext);
    // One second at 10 frames a second gives a clip of about ten frames. The row's options follow
    // the input, so ffmpeg applies them to the output.
    ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v " + std::string(c.encoder) +
                       " " + c.options + " '" + path + "'"),
              0);
    // If ffmpeg wrote another code than the row expects, the rest would test a different change,
    // so the row stops here.
    ASSERT_EQ(ProbeTag(path), c.from);
    const std::string key = c.encrypted ? "-decryption_key " + kKey : "";
    const std::string frames = Frames(path, key);
    // A framemd5 row has fields parted by ", ", so this asks for at least one decoded frame. Two
    // runs that both decoded nothing would otherwise give equal text and pass the comparison at
    // the end.
    ASSERT_NE(frames.find(", "), std::string::npos) << frames;

    const auto layout = LoadFile(path);
    ASSERT_TRUE(layout) << ReasonOf(layout.Error());
    EXPECT_EQ(layout->QuickTime, c.quickTime);
    ASSERT_EQ(layout->Entries.size(), 1u);
    const Mp4Entry& entry = layout->Entries[0];
    EXPECT_EQ(entry.Encrypted, c.encrypted);
    EXPECT_TRUE(entry.ConfigSound) << Render(entry.ConfigProblem);
    EXPECT_FALSE(entry.InBandProblem);
    const Bytes before = fixtures::ReadFile(path);
    EXPECT_EQ(fixtures::TagAt(before, entry.CodeOffset), c.from) << "where ffprobe's code should be";
    // The walk is meant to read headers and a few samples, not the whole clip, so its own count
    // has to stay under 16 KiB.
    EXPECT_LT(layout->BytesRead, 16384u);

    // The plan only lists edits. The test carries them out itself on a copy in memory, which
    // leaves the original on disk for cmp.
    const auto edits = PlanMp4Change(*layout, TextToCode(c.to).value());
    ASSERT_TRUE(edits) << ReasonOf(edits.Error());
    const std::string changed = dir.File(std::string("changed.") + c.ext);
    Bytes after = before;
    std::vector<std::size_t> planned;
    // Only the first byte of each edit is checked and applied, so the loop relies on edits one
    // byte long. The old byte is compared first, so a plan with a wrong offset stops before the
    // copy is written.
    for (const RunChange& e : *edits) {
        ASSERT_EQ(after.at(e.Offset), e.Old[0]);
        after[e.Offset] = e.New[0];
        planned.push_back(e.Offset);
    }
    fixtures::WriteFile(changed, after);
    // cmp reports offsets in ascending order and only where bytes differ, so equality also means
    // that the plan is sorted and has no edit that writes the byte already there.
    EXPECT_EQ(CmpOffsets(path, changed), planned);
    // From hev1 to hvc1, "ev" becomes "vc", two bytes, and three bytes outside the code change
    // too. The way back to hev1 changes the two code bytes alone, and avc1 and avc3 differ in
    // their last digit, one byte.
    EXPECT_EQ(planned.size(), std::string_view(c.to) == "hvc1" ? 5u : std::string_view(c.to) == "hev1" ? 2u : 1u);

    EXPECT_EQ(ProbeTag(changed), c.to);
    // The same key is passed for the changed file, since the edit touches neither the encryption
    // nor the key id.
    EXPECT_EQ(Frames(changed, key), frames);
    const auto again = LoadFile(changed);
    ASSERT_TRUE(again) << ReasonOf(again.Error());
    EXPECT_EQ(CodeToText(again->Entries.at(0).Code), c.to);
    EXPECT_NE(Output("mediainfo --Inform='Video;%CodecID%' '" + changed + "'").find(c.to), std::string::npos);
    EXPECT_EQ(GstStreamFormat(changed), std::string_view(c.to) == "avc1" ? "avc" : c.to);
}

// gtest allows only letters, digits and underscores in a test's name and wants each to be unique,
// so the row names with their spaces go through TestName.
INSTANTIATE_TEST_SUITE_P(Files, Mp4RealFilesTest, ::testing::ValuesIn(kMade),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

// x265 repeats its parameter sets before each keyframe; with one byte of the
// first sample's SPS changed, that sample is found through the sample tables
// or the fragment's track run, and hvc1 is refused.
TEST(Mp4RealFilesInBand, ASampleSpsThatDiffersRefusesHvc1)
{
    if (!HaveTool("ffmpeg") || !HaveEncoder("libx265"))
        VELMORA_MISSING() << "no ffmpeg with libx265";
    // The empty flags leave the samples described by the moov's tables. The second set writes an
    // empty moov and fragments, so the same sample has to be found by the other route.
    for (const std::string movflags : {"", "-movflags frag_keyframe+empty_moov"}) {
        SCOPED_TRACE(movflags);
        fixtures::TempDir dir;
        const std::string path = dir.File("clip.mp4");
        ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v libx265 " + kX265 +
                           ":repeat-headers=1 " + movflags + " '" + path + "'"),
                  0);
        Bytes file = fixtures::ReadFile(path);
        // The first sample opens the first mdat: NAL units, each after its 4-byte length.
        std::size_t at = fixtures::Find(file, "mdat") + 4, sps = 0;
        // The search begins just past the mdat's type and ends at the first SPS or after eight
        // units. A result of 0 means none was found, as offset 0 can never lie inside the mdat.
        for (int unit = 0; unit < 8 && !sps; ++unit) {
            // The first byte is widened before its shift, because shifting a byte of 0x80 or more
            // by 24 would not fit an int.
            const std::size_t len = std::size_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
            // An HEVC unit's type is in bits 1 to 6 of its first byte, and 33 is an SPS: 0x42 >> 1
            // is 0x21, which is 33. The offset kept is that of the unit's last byte.
            if (((file[at + 4] >> 1) & 0x3F) == 33)
                sps = at + 4 + len - 1;
            at += 4 + len;
        }
        ASSERT_NE(sps, 0u) << "no SPS in the first sample";
        // One flipped bit alters the SPS but no length, so the tables and offsets still hold and
        // only the comparison with the configuration can notice it.
        file[sps] ^= 0x01;
        fixtures::WriteFile(path, file);
        const auto layout = LoadFile(path);
        ASSERT_TRUE(layout) << ReasonOf(layout.Error());
        // The walk itself succeeds and only records the difference on the entry. The refusal comes
        // from the plan, when hvc1 is asked for.
        EXPECT_TRUE(layout->Entries.at(0).InBandProblem);
        const auto edits = PlanMp4Change(*layout, TextToCode("hvc1").value());
        ASSERT_FALSE(edits);
        EXPECT_NE(ReasonOf(edits.Error()).find("a remux is needed"), std::string::npos) << ReasonOf(edits.Error());
    }
}

// ffmpeg's file with its mdat grown by a hole of 1 GiB, which moves the moov
// to the end of a large file: the walk reads the same bytes of it.
TEST(Mp4RealFilesLarge, AGrownMdatCostsNoMoreReads)
{
    if (!HaveTool("ffmpeg") || !HaveTool("ffprobe") || !HaveEncoder("libx265"))
        VELMORA_MISSING() << "no ffmpeg with libx265";
    fixtures::TempDir dir;
    const std::string path = dir.File("clip.mp4"), large = dir.File("large.mp4");
    ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v libx265 " + kX265 + " '" +
                       path + "'"),
              0);
    const Bytes file = fixtures::ReadFile(path);
    // Find gives the place of the type, and a box begins 4 bytes earlier with its size.
    const std::size_t mdat = fixtures::Find(file, "mdat") - 4, moov = fixtures::Find(file, "moov") - 4;
    // The hole goes in where the moov begins, at the end of the mdat, so the mdat has to come
    // first.
    ASSERT_LT(mdat, moov) << "ffmpeg put the moov first";
    const std::uint64_t hole = std::uint64_t(1) << 30;
    // The size grows by exactly the hole, so a walk from box to box still lands on the moov. A
    // small clip plus 1 GiB stays below 4 GiB, so the 32-bit size field is enough.
    const std::uint32_t grown = std::uint32_t(
        (std::uint64_t(file[mdat]) << 24 | file[mdat + 1] << 16 | file[mdat + 2] << 8 | file[mdat + 3]) + hole);
    Bytes head(file.begin(), file.begin() + std::ptrdiff_t(moov));
    for (std::size_t i = 0; i < 4; ++i)
        head[mdat + i] = std::uint8_t(grown >> (24 - 8 * i));
    fixtures::WriteFile(large, head);
    // resize_file extends the file with zeros, which a file system with sparse files need not
    // store. The frames stay before the hole, so the chunk offsets in the moov remain right.
    std::filesystem::resize_file(large, moov + hole);
    {
        // Append mode writes the moov after the hole. The block closes the stream, which flushes
        // it, before ffprobe opens the file.
        std::ofstream out(large, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(file.data() + moov), std::streamsize(file.size() - moov));
    }
    ASSERT_EQ(ProbeTag(large), "hev1");

    const auto small = LoadFile(path), big = LoadFile(large);
    ASSERT_TRUE(small) << ReasonOf(small.Error());
    ASSERT_TRUE(big) << ReasonOf(big.Error());
    EXPECT_EQ(big->BytesRead, small->BytesRead);
    // The sample entry lies in the moov, so its code moves by the length of the hole and no more.
    EXPECT_EQ(big->Entries.at(0).CodeOffset, small->Entries.at(0).CodeOffset + hole);
    std::printf("Bytes read of ffmpeg's file grown to 1 GiB, moov at the end: %llu\n",
                static_cast<unsigned long long>(big->BytesRead));
}

// A patch's walk reads a bound whatever the sample tables or the frames
// hold: the tables' first entries and those of the spread of sync samples.
TEST(Mp4RealFilesLarge, ReadsABoundWhateverTheTablesAndFrames)
{
    if (!HaveTool("ffmpeg") || !HaveEncoder("libx265"))
        GTEST_SKIP() << "no ffmpeg with libx265";
    // The first row has 1000 x 30 = 30000 frames with a keyframe at least every 600, so 50 sync
    // samples or more. The second has 6000 frames with one at least every 10, so 600 or more, and
    // sound beside them.
    const struct {
        const char* name;
        std::string input;
        std::size_t checked; // samples checked at least: a spread over the tables the bound lets it read
    } cases[] = {
        {"30000 small frames", "-f lavfi -i testsrc=size=64x64:rate=1000 -t 30 -x265-params log-level=none:keyint=600",
         2},
        {"a minute with sound, a sync sample every 10 frames",
         "-f lavfi -i testsrc=size=64x64:rate=100 -f lavfi -i sine -t 60 -c:a aac "
         "-x265-params log-level=none:keyint=10",
         8},
        {"ten 1920x1080 noise frames",
         "-f lavfi -i 'nullsrc=size=1920x1080:rate=10,geq=random(1)*255:128:128' -t 1 "
         "-x265-params log-level=none",
         1},
    };
    fixtures::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("clip.mp4");
        ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y " + c.input + " -c:v libx265 -preset ultrafast '" + path + "'"), 0);
        fixtures::CountingSource source(fixtures::ReadFile(path));
        const auto image = LoadMp4Header(source, {});
        ASSERT_TRUE(image) << ReasonOf(image.Error());
        // The reference points into the Detail that image holds, so image must outlive it. A
        // Detail of another type would throw here.
        const auto& walked = std::any_cast<const Mp4Layout&>(image->Layout.Detail);
        // The spread's reads are subtracted because they have a bound of their own, checked below.
        // The rest of the walk may take 32 KiB in 12 reads, whatever the clip holds.
        EXPECT_LE(source.BytesRead - walked.SpreadBytes, 32u * 1024);
        EXPECT_LE(source.Reads - walked.SpreadReads, 12u);
        EXPECT_LE(walked.SpreadBytes, Mp4SpreadRead);
        EXPECT_GE(walked.SamplesChecked, c.checked);
        std::printf("%s: %llu bytes in %zu reads, of which the spread %llu bytes in %zu reads, %zu samples checked\n",
                    c.name, static_cast<unsigned long long>(source.BytesRead), source.Reads,
                    static_cast<unsigned long long>(walked.SpreadBytes), walked.SpreadReads, walked.SamplesChecked);
    }
}

// Files whose video carries no code of a family, or that have no video, are refused.
TEST(Mp4RealFilesRefused, Mpeg4PartTwoAndSoundOnly)
{
    if (!HaveTool("ffmpeg"))
        VELMORA_MISSING() << "ffmpeg is not installed";
    fixtures::TempDir dir;
    const std::string video = dir.File("mpeg4.mp4"), sound = dir.File("sound.m4a");
    ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v mpeg4 '" + video + "'"), 0);
    ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -f lavfi -i sine=duration=1 -c:a aac '" + sound + "'"), 0);
    const auto layout = LoadFile(video);
    ASSERT_TRUE(layout) << ReasonOf(layout.Error());
    // The two files are refused at different stages: MPEG-4 Part 2 video loads and only its plan
    // fails, while a file with sound alone already fails to load.
    const auto edits = PlanMp4Change(*layout, TextToCode("hvc1").value());
    ASSERT_FALSE(edits);
    EXPECT_EQ(edits.Error().Kind, FailureKind::UnsupportedTrack) << ReasonOf(edits.Error());
    const auto none = LoadFile(sound);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.Error().Kind, FailureKind::NoVideoStream) << ReasonOf(none.Error());
}

} // namespace
