// Files made by real tools at test time: after apply, only the code bytes
// differ, the tools read the new code, and the Ogg stream is still valid.

#include "BoxText.h"
#include "Bytes.h"
#include "Fixtures.h"
#include "Missing.h"
#include "Sentences.h"
#include "flows/LoadedHeader.h"
#include "formats/Containers.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;

namespace {

using fixtures::HaveTool;
using fixtures::Output;
using fixtures::ProbeTag;
using fixtures::RunQuiet;

// Drives LoadedHeader's Open and Apply over clips made by ffmpeg, ogmmerge and dvgrab, then judges
// the result from the raw bytes and from what the tools report. The fixture gives each test a
// fresh DIVX AVI in a temporary directory. PatchAndCompare turns one Open and Apply into a list of
// changed offsets, which the tests hold against fixed places, against those AviCodeFields finds,
// or against runs of four in ExpectCodeRuns. A separate parameterised suite opens files that must
// be refused and checks that the header stays on the file opened before.
class RealFilesTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can take `avi` as made
    // and the header buffer as allocated.
    void SetUp() override
    {
        for (const char* tool : {"ffmpeg", "ffprobe"})
            if (!HaveTool(tool))
                VELMORA_MISSING() << tool << " is not installed (Debian package ffmpeg)";
        avi = dir.File("clip.avi");
        ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v mpeg4 -vtag DIVX '" +
                           avi + "'"),
                  0);
        header.AllocateHeaderBuf();
    }

    // Opens `path`, expects "DIVX", applies the codes; gives the offsets that changed.
    std::vector<std::size_t> PatchAndCompare(const std::string& path, const char* used, const char* descr)
    {
        // Read before Open, so that a byte written by Open would show up in the comparison as well
        // as those written by Apply.
        const Bytes before = fixtures::ReadFile(path);
        const auto opened = header.Open(path);
        // These are EXPECTs because gtest's ASSERT macros need a function that returns void. The
        // next check therefore has to test `opened` itself before it looks inside.
        EXPECT_TRUE(opened.Ok()) << FailureMessage(opened.Error());
        EXPECT_EQ(opened ? fixtures::BoxText(opened->Used) : "", "DIVX");
        const auto applied = header.Apply(used, descr);
        EXPECT_TRUE(applied.Ok()) << FailureMessage(applied.Error());
        return fixtures::DiffOffsets(before, fixtures::ReadFile(path));
    }

    fixtures::TempDir dir;
    std::string avi;
    LoadedHeader header;
};

TEST_F(RealFilesTest, FfmpegAviTakesTheNewCodes)
{
    // The first stream's strh data starts at 108, with the handler 4 bytes in, at 112. Its 56
    // bytes end at 164, where strf begins; 8 bytes of chunk header and 16 of bitmap header lead to
    // the compression field at 188.
    EXPECT_EQ(PatchAndCompare(avi, "XVID", "XVID"), fixtures::Ranges({{112, 116}, {188, 192}}));
    EXPECT_EQ(ProbeTag(avi), "XVID");
}

TEST_F(RealFilesTest, OgmmergeOgmTakesTheNewCodeAndStaysValid)
{
    for (const char* tool : {"ogmmerge", "oggz-validate"})
        if (!HaveTool(tool))
            VELMORA_MISSING() << tool << " is not installed (Debian packages ogmtools, oggz-tools)";
    const std::string ogm = dir.File("clip.ogm");
    ASSERT_EQ(RunQuiet("ogmmerge -o '" + ogm + "' '" + avi + "'"), 0);
    ASSERT_EQ(RunQuiet("oggz-validate '" + ogm + "'"), 0);
    // An Ogg page has 27 fixed bytes, the last of which (26) counts the segment table's entries.
    // After the table come the packet type byte and the eight bytes of the padded word "video",
    // hence 9. With one segment the code is at 27 + 1 + 9 = 37. This holds because the video
    // header is the file's first page.
    const std::size_t code = 27 + fixtures::ReadFile(ogm)[26] + 9;
    // Bytes 22 to 25 are the page checksum, which covers the code and so must be rewritten with
    // it.
    EXPECT_EQ(PatchAndCompare(ogm, "XVID", ""), fixtures::Ranges({{22, 26}, {code, code + 4}}));
    EXPECT_EQ(RunQuiet("oggz-validate '" + ogm + "'"), 0);
    EXPECT_EQ(ProbeTag(ogm), "XVID");
}

// Changed offsets as runs of four, each of which held "DIVX" and now holds "XVID".
void ExpectCodeRuns(const std::vector<std::size_t>& changed, const Bytes& before, const Bytes& after, std::size_t runs)
{
    // DIVX and XVID differ in all four places, so each rewritten code adds exactly four offsets.
    // The fatal check also guards the indexing below.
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
        // True when the audio stream's list precedes the video's, so the codes cannot be at 112
        // and 188.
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
            // A fatal failure inside ExpectCodeRuns returns from that helper alone, so the list
            // may still be empty here.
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
    // The size at 16 counts from byte 20 and includes the word "hdrl", so the first chunk inside
    // the list is at 24.
    const std::size_t hdrlEnd = 20 + ReadLe32(b, 16);
    // Chunks are padded to an even length: a size of 5 advances 8 + 6 = 14 bytes, while avih's 56
    // advances 64, from 24 to 88.
    for (std::size_t at = 24; at + 8 <= hdrlEnd; at += 8 + ((ReadLe32(b, at + 4) + 1) & ~std::size_t(1))) {
        // Skips "LIST", its size and "strl", 12 bytes in all. A list at 88 gives strh at 100.
        const std::size_t strh = at + 12;
        if (fixtures::TagAt(b, at) != "LIST" || fixtures::TagAt(b, at + 8) != "strl" ||
            fixtures::TagAt(b, strh + 8) != "vids")
            continue;
        // strf's place follows from strh's stated size: 100 + 8 + 56 = 164. The fields are then
        // 112 to 116 and 188 to 192, as in the plain AVI test.
        const std::size_t strf = strh + 8 + ReadLe32(b, strh + 4);
        return {{strh + 12, strh + 16}, {strf + 24, strf + 28}};
    }
    // An empty result means no video list was found; the caller asserts two fields before using
    // them.
    return {};
}

// ffmpeg reserves an index of 4 KiB per stream in the header, or as much as
// asked: the video stream's list then lies past the file's first 64 KiB.
TEST_F(RealFilesTest, AvisWhoseVideoStreamLiesPastTheFirstBytes)
{
    const struct {
        const char* name;
        std::string args;
        // The handler must lie past this offset. 24 indexes of 4096 bytes take 98304, and the
        // lists' own chunks carry that over 100000; two indexes of 400000 bytes make 800000.
        std::size_t beyond;
    } cases[] = {
        {"24-pcm-first.avi", fixtures::TonesThenVideo(24) + " -c:a pcm_s16le", 100000},
        {"reserved-index.avi", fixtures::TonesThenVideo(2) + " -c:a pcm_s16le -reserve_index_space 400000", 800000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        // No space follows -y here, so the arguments from TonesThenVideo have to begin with one.
        ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y" + c.args + " -c:v mpeg4 -vtag DIVX '" + path + "'"), 0);
        // Located before the patch, so the expected offsets owe nothing to the code under test.
        const auto fields = AviCodeFields(fixtures::ReadFile(path));
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_GT(fields[0].first, c.beyond);
        EXPECT_EQ(PatchAndCompare(path, "XVID", "XVID"), fixtures::Ranges({fields[0], fields[1]}));
        EXPECT_EQ(ProbeTag(path), "XVID");
    }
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
    // The first change is the checksum's first byte, 22 bytes into its page. Stepping back gives
    // the page start, which must read "OggS"; 0 would mean that the leading audio page was
    // changed.
    const std::size_t page = changed[0] - 22;
    EXPECT_GT(page, 0u);
    EXPECT_EQ(std::string(before.begin() + std::ptrdiff_t(page), before.begin() + std::ptrdiff_t(page) + 4), "OggS");
    EXPECT_EQ(std::string(before.begin() + std::ptrdiff_t(changed[4]), before.begin() + std::ptrdiff_t(changed[4]) + 4),
              "DIVX");
    EXPECT_EQ(RunQuiet("oggz-validate '" + ogm + "'"), 0);
    EXPECT_EQ(ProbeTag(ogm), "XVID");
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
    // Type-1 DV has no bitmap header to hold a second code, so `Used` is absent and Apply gets an
    // empty string for it.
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

namespace {

struct MadeByFfmpeg {
    const char* name;
    const char* args; // what ffmpeg makes, after its input options
    FailureKind expected;
    const char* what; // the message says it is this
};

// Vorbis differs from the rest in its failure kind: Ogg is a known container, so what is lacking
// is a video stream, not a known format.
const MadeByFfmpeg kNotPatchable[] = {
    {"vorbis.ogg", "-f lavfi -i sine=duration=0.5 -c:a libvorbis", FailureKind::NoVideoStream,
     "an Ogg Vorbis audio file"},
    {"still.png", "-f lavfi -i testsrc=size=32x32 -frames:v 1", FailureKind::UnknownFormat, "a PNG image"},
    {"clip.ts", "-f lavfi -i testsrc=size=32x32:rate=5 -t 0.4 -c:v mpeg4 -f mpegts", FailureKind::UnknownFormat,
     "an MPEG transport stream"},
    {"tone.wav", "-f lavfi -i sine=duration=0.5", FailureKind::UnknownFormat, "a WAV audio file"},
};

// gtest finds this by argument-dependent lookup, so it must share the struct's namespace. It makes
// failures show the file name instead of the struct's raw bytes.
void PrintTo(const MadeByFfmpeg& c, std::ostream* os) { *os << c.name; }

class NotPatchableTest : public ::testing::TestWithParam<MadeByFfmpeg> {};

TEST_P(NotPatchableTest, IsRefusedAndLeftAlone)
{
    if (!HaveTool("ffmpeg"))
        VELMORA_MISSING() << "ffmpeg is not installed (Debian package ffmpeg)";
    fixtures::TempDir dir;
    const std::string good = dir.File("good.avi");
    fixtures::WriteFile(good, fixtures::MakeAvi("DIVX", "DX50"));
    const std::string path = dir.File(GetParam().name);
    ASSERT_EQ(RunQuiet(std::string("ffmpeg -nostdin -y ") + GetParam().args + " '" + path + "'"), 0);
    const Bytes before = fixtures::ReadFile(path);
    LoadedHeader header;
    header.AllocateHeaderBuf();
    // A good file is opened first so that the refusal below has an earlier state it could disturb.
    ASSERT_TRUE(header.Open(good).Ok());

    const auto result = header.Open(path);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error().Kind, GetParam().expected) << FailureMessage(result.Error());
    EXPECT_EQ(ReasonOf(result.Error()), std::string("It is ") + GetParam().what + "; Velmora changes the codes of " +
                                            ContainerNames() + " files only.");
    // The failed Open must leave the header on the earlier file. The Apply that follows has to
    // succeed there and leave the refused file's bytes as they were.
    EXPECT_EQ(header.FilePath, good);
    ASSERT_TRUE(header.Apply("XVID", "XVID").Ok());
    EXPECT_EQ(fixtures::ReadFile(path), before);
}

// gtest allows just letters, digits and underscores in a parameter's test name, and file names
// such as still.png have a dot, hence TestName.
INSTANTIATE_TEST_SUITE_P(Files, NotPatchableTest, ::testing::ValuesIn(kNotPatchable),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

} // namespace
