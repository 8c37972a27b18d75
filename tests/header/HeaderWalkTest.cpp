// Headers of other layouts: the video stream found wherever the header puts
// it, only its two code fields (or its page's code and checksum) written.

#include "BoxText.h"
#include "CountingSource.h"
#include "Fixtures.h"
#include "MkvFixtures.h"
#include "Sentences.h"
#include "WalkTest.h"
#include "files/File.h"
#include "flows/LoadedHeader.h"
#include "flows/Patch.h"
#include "formats/Containers.h"
#include "header/HeaderSource.h"
#include "ogm/OggPage.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;

namespace {

using namespace fixtures::walk;

// Builds headers in memory, one table per question: which layouts are taken, which are refused and
// why, how little is read when the codes lie far into the file, and where the walk gives up. The
// taken and refused layouts go to disk and through the open and apply steps, to show that only the
// code bytes change or nothing does. The long and oversized ones are loaded straight from memory.
// The count of a patch's reads swaps the program's system calls for counting ones, and must put
// them back.
struct Layout {
    const char* name;
    Bytes file;
};
// GoogleTest finds this by the argument's type and prints the name; otherwise a failure would dump
// the struct's bytes.
void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

// What writers leave when they cannot seek back to fill in sizes: a pipe, or a kill.
Bytes Unsized(std::initializer_list<std::size_t> at, std::uint32_t size)
{
    // In this plain file the RIFF size is at 4, the hdrl size at 16 and the strl size at 92: 12
    // bytes of RIFF header, 12 of hdrl header and 64 of avih put the strl list at 88.
    Bytes b = RiffAvi({Hdrl({Video()}), Movie()});
    for (std::size_t offset : at)
        fixtures::PutLe32(b, offset, size);
    return b;
}

// In these files HND1 is the code in strh and CMP1 the one in strf. Neither may occur anywhere
// else, because the test finds the fields by searching for that text.
const Layout kAccepted[] = {
    {"RIFF size of all ones", Unsized({4}, 0xFFFFFFFF)},
    {"RIFF size 0xFFFFFFF8", Unsized({4}, 0xFFFFFFF8)},
    {"RIFF size 0", Unsized({4}, 0)},
    {"hdrl and strl sizes of all ones", Unsized({4, 16, 92}, 0xFFFFFFFF)},
    {"JUNK before the first strl", RiffAvi({Hdrl({Chunk("JUNK", Bytes(100)), Video()}), Movie()})},
    {"JUNK before hdrl", RiffAvi({Chunk("JUNK", Bytes(100)), Hdrl({Video()}), Movie()})},
    {"LIST INFO and an odd-sized JUNK before hdrl",
     RiffAvi({List("INFO", {Chunk("ISFT", Bytes(6, 'v'))}), Chunk("JUNK", Bytes(7, 'J')), Hdrl({Video()}), Movie()})},
    // What lies between strh and strf is no bitmap: "JJJJ" or "DDDD" would be taken for the code.
    {"JUNK between strh and strf",
     RiffAvi({Hdrl({List("strl", {Strh("vids", "HND1"), Chunk("JUNK", Bytes(40, 'J')), Strf("CMP1")})}), Movie()})},
    {"strd between strh and strf",
     RiffAvi({Hdrl({List("strl", {Strh("vids", "HND1"), Chunk("strd", Bytes(40, 'D')), Strf("CMP1")})}), Movie()})},
    {"64-byte strh", RiffAvi({Hdrl({Video(64)}), Movie()})},
    {"odd-sized chunk with its pad byte", RiffAvi({Hdrl({Chunk("ISFT", Bytes(5, 'v')), Video()}), Movie()})},
    {"audio stream first", RiffAvi({Hdrl({Audio(), Video()}), Movie()})},
    {"strl past the first 65536 bytes", RiffAvi({Hdrl({Chunk("JUNK", Bytes(70000)), Video()}), Movie()})},
    {"strl past 65536 bytes, hdrl of all-ones size",
     [] {
         // With 70000 bytes of JUNK the strl lies beyond the first 65536 bytes, and the list
         // around it gives no usable end, so the walk has to go by the chunk sizes alone.
         Bytes b = RiffAvi({Hdrl({Chunk("JUNK", Bytes(70000)), Video()}), Movie()});
         fixtures::PutLe32(b, 16, 0xFFFFFFFF);
         return b;
     }()},
    {"vprp and indx inside the strl",
     RiffAvi({Hdrl({List("strl",
                         {Strh("vids", "HND1"), Strf("CMP1"), Chunk("vprp", Bytes(68)), Chunk("indx", Bytes(256))})}),
              Movie()})},
};

// The base class supplies the header under test and the folder for its file; the layout comes from
// the table.
class AcceptedLayoutTest : public WalkTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(AcceptedLayoutTest, ShowsAndPatchesTheVideoStreamsCodes)
{
    const Bytes& original = GetParam().file;
    const std::string path = Put(original);
    const auto opened = header.Open(path);
    ASSERT_TRUE(opened.Ok()) << FailureMessage(opened.Error());
    EXPECT_EQ(fixtures::BoxText(opened->Used), "CMP1");
    EXPECT_EQ(fixtures::BoxText(opened->Descr), "HND1");
    // Taken from the file as it was built, before the patch overwrites the very text being
    // searched for.
    const std::size_t descr = fixtures::Find(original, "HND1"), used = fixtures::Find(original, "CMP1");
    // The window's buffer mirrors the first bytes only.
    EXPECT_EQ(header.WriteLen, used + 4 <= FirstReadLen ? std::int32_t(used + 4) : 0);
    // The first argument is the code for strf and the second the one for strh, as the searches
    // below confirm.
    ASSERT_TRUE(header.Apply("XVID", "DX50").Ok());
    const Bytes after = fixtures::ReadFile(path);
    // The comparison wants all eight bytes to differ. It works because XVID and CMP1, and DX50 and
    // HND1, have no equal byte at the same position; a new pair of codes must keep to that.
    EXPECT_EQ(fixtures::DiffOffsets(original, after), fixtures::Ranges({{descr, descr + 4}, {used, used + 4}}));
    EXPECT_EQ(fixtures::Find(after, "DX50"), descr);
    EXPECT_EQ(fixtures::Find(after, "XVID"), used);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AcceptedLayoutTest, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

// Takes the file by value, so the shared base file stays as it is and calls can be nested to
// change several fields.
Bytes WithLe32(Bytes b, std::size_t at, std::uint32_t v)
{
    fixtures::PutLe32(b, at, v);
    return b;
}

struct Refused {
    const char* name;
    Bytes file;
    FailureKind expected;
};
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

// Must stay above the table below: both are filled at start-up in the order written, and the table
// copies this one.
const Bytes kJunkFirst = RiffAvi({Hdrl({Chunk("JUNK", Bytes(100)), Video()}), Movie()});

// Most rows make one size disagree with what holds it. A strl of 4 + 64 + 8 bytes ends right after
// the strf header; 4 + 64 + 48 is its true size, so one more overruns hdrl; a strf holds 40 bytes,
// so 41 overruns strl. An hdrl of 4 + 64 + 40 ends inside the strl. A strf of 16 bytes stops just
// where biCompression begins.
const Refused kRefused[] = {
    // The JUNK chunk's size field is at 24 + 64 + 4.
    {"size past the bytes read", WithLe32(kJunkFirst, 92, 5000), FailureKind::Damaged},
    {"size 0xFFFFFFFF", WithLe32(kJunkFirst, 92, 0xFFFFFFFF), FailureKind::Damaged},
    {"list size 0xFFFFFFFF, file ends in the header",
     [] {
         // The all-ones hdrl sets no limit, so the JUNK is measured against the file: its data
         // starts at 96 and would end at 496, but the file ends at 300. That makes it too short
         // and not damaged.
         Bytes b = WithLe32(WithLe32(kJunkFirst, 16, 0xFFFFFFFF), 92, 400);
         b.resize(300);
         return b;
     }(),
     FailureKind::TooShort},
    {"no video stream", RiffAvi({Hdrl({Audio(), Audio()}), Movie()}), FailureKind::NoVideoStream},
    {"strf of 4 bytes, a stream name after it",
     RiffAvi({Hdrl({List("strl", {Strh("vids", "HND1"), Chunk("strf", Bytes(4)), Chunk("strn", Bytes(20, 'n'))})}),
              Movie()}),
     FailureKind::Damaged},
    {"strf of all-ones size", WithLe32(RiffAvi({Hdrl({Video()}), Movie()}), 88 + 12 + 64 + 4, 0xFFFFFFFF),
     FailureKind::Damaged},
    {"strl list that does not hold its strf", WithLe32(RiffAvi({Hdrl({Video()}), Movie()}), 88 + 4, 4 + 64 + 8),
     FailureKind::Damaged},
    {"strf one byte more than its strl holds", WithLe32(RiffAvi({Hdrl({Video()}), Movie()}), 88 + 12 + 64 + 4, 41),
     FailureKind::Damaged},
    {"strl one byte more than its hdrl holds", WithLe32(RiffAvi({Hdrl({Video()}), Movie()}), 88 + 4, 4 + 64 + 48 + 1),
     FailureKind::Damaged},
    {"movie data before hdrl", RiffAvi({Movie(), Hdrl({Video()})}), FailureKind::UnknownFormat},
    {"a list of all-ones size before hdrl",
     WithLe32(RiffAvi({List("INFO", {}), Hdrl({Video()}), Movie()}), 16, 0xFFFFFFFF), FailureKind::Damaged},
    {"hdrl list that does not hold its strl", WithLe32(RiffAvi({Hdrl({Video()}), Movie()}), 16, 4 + 64 + 40),
     FailureKind::Damaged},
    {"video stream without strf", RiffAvi({Hdrl({List("strl", {Strh("vids", "HND1")})}), Movie()}),
     FailureKind::Damaged},
    {"strf too short for biCompression",
     RiffAvi({Hdrl({List("strl", {Strh("vids", "HND1"), Strf("CMP1", 16)})}), Movie()}), FailureKind::Damaged},
};

class RefusedLayoutTest : public WalkTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedLayoutTest, IsRefusedAndLeftAlone)
{
    const std::string path = Put(GetParam().file);
    const auto opened = header.Open(path);
    ASSERT_FALSE(opened.Ok());
    EXPECT_EQ(opened.Error().Kind, GetParam().expected) << FailureMessage(opened.Error());
    // The refusal must leave every byte of the file as it was, not only the codes.
    EXPECT_EQ(fixtures::ReadFile(path), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RefusedLayoutTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

Bytes Concat(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A beginning-of-stream page of another stream, whose packet is `len` bytes.
Bytes OtherStreamPage(std::size_t len, std::uint32_t serial)
{
    // The packet needs at least one byte, since the first is set to 1, the mark of a header
    // packet. One page holds at most 255 x 255 = 65025 bytes, which bounds the length.
    Bytes packet(len, 0x66);
    packet[0] = 1;
    return fixtures::OggPage(packet, serial, 0x02);
}

Bytes OgmAfter(const std::vector<Bytes>& pages)
{
    Bytes file = Concat(pages);
    // The serial must differ from those of the other pages, or this page would count as part of
    // one of their streams; the callers stay at 4096 or below.
    const Bytes video = fixtures::OggPage(fixtures::OgmVideoPacket("DIVX"), 9999, 0x02);
    file.insert(file.end(), video.begin(), video.end());
    return file;
}

// A header made in code, and the text its outcome shows: the code found, or
// the words of the refusal.
struct HeaderCase {
    const char* name;
    Bytes file;
    const char* text;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

std::vector<HeaderCase> LongHeaders()
{
    using namespace fixtures::mkv;
    // In the OGM row the packets take 65200 bytes, but 27 bytes of header and 236 and 21 lacing
    // values bring the two pages to 65511. The video page thus starts inside the first 65536
    // bytes, and its packet, 28 bytes later at 65539, lies outside them.
    return {
        {"AVI strl after a 400000-byte JUNK",
         RiffAvi({Hdrl({Chunk("JUNK", Bytes(400000)), Audio(), Chunk("JUNK", Bytes(300000)), Video()}), Movie()}),
         "CMP1"},
        {"Matroska Tracks after a 400000-byte Void",
         Cat({EbmlHeader(), Master(SegmentId, {Info(), Void(400000), Master(TracksId, {VfwTrack("XVID")})}, 8)}),
         "XVID"},
        {"OGM video page after 65200 bytes of other streams' pages",
         OgmAfter({OtherStreamPage(60000, 1), OtherStreamPage(5200, 2)}), "DIVX"},
    };
}

class LongHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

// The code is found wherever the header puts it, and what is skipped is not read.
TEST_P(LongHeaderTest, IsFoundReadingLittleBeyondTheFirstBytes)
{
    const HeaderCase& c = GetParam();
    fixtures::CountingSource source(c.file);
    const auto loaded = LoadHeader(source);
    ASSERT_TRUE(loaded) << ReasonOf(loaded.Error());
    ASSERT_TRUE(loaded->Layout.Used);
    EXPECT_EQ(loaded->Layout.Used->Offset, fixtures::Find(c.file, c.text));
    // Guards the case itself: with the code inside the first read, the limit on bytes below would
    // prove nothing.
    EXPECT_GT(loaded->Layout.Used->Offset, FirstReadLen);
    // Allows 1024 bytes on top of the first read for the headers on the way, far less than the
    // hundreds of thousands of filler bytes in the AVI and Matroska files.
    EXPECT_LE(source.BytesRead, FirstReadLen + 1024);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LongHeaderTest, ::testing::ValuesIn(LongHeaders()),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

#ifndef _WIN32
// What a patch reads of its file, by the system's own count: the reads
// before its first write, and the bytes of all its reads.
struct PatchReads {
    int beforeWrite = 0;
    std::uint64_t bytes = 0;
    bool wrote = false;
};
// Global because the counting functions below capture nothing and have no other place to leave
// their counts.
PatchReads g_reads;

TEST(PatchReadsOf, AHeaderInTheFirstBytesIsOneReadAndALongOneLittleMore)
{
    // Starts as a copy of the real calls, so those not replaced below work as usual.
    SysCalls counting = RealSysCalls();
    counting.Pread = [](int fd, void* buf, size_t count, off_t offset) {
        const ssize_t got = RealSysCalls().Pread(fd, buf, count, offset);
        // Adds 1 until the first write and 0 from then on, so reads made after it do not count
        // here.
        g_reads.beforeWrite += !g_reads.wrote;
        // A failed read returns -1, which must not be added to an unsigned total.
        g_reads.bytes += got > 0 ? std::uint64_t(got) : 0;
        return got;
    };
    counting.Pwrite = [](int fd, const void* buf, size_t count, off_t offset) {
        // Set before the write itself, so even a write that fails ends the count of reads before
        // it.
        g_reads.wrote = true;
        return RealSysCalls().Pwrite(fd, buf, count, offset);
    };
    const struct {
        const char* name;
        Bytes file;
        int readsBeforeWrite; // 0: not counted
    } cases[] = {
        {"AVI header in the first bytes", RiffAvi({Hdrl({Audio(), Video()}), Movie(), Chunk("JUNK", Bytes(90000))}), 3},
        {"AVI strl after a JUNK of 400000 bytes", LongHeaders()[0].file, 0},
        {"Matroska Tracks after a Void of 400000 bytes", LongHeaders()[1].file, 0},
    };
    fixtures::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("clip");
        fixtures::WriteFile(path, c.file);
        CodeChange change;
        change.Used = FourCC{'A', 'B', 'C', 'D'}; // of no known family: the first frame is not read
        // Cleared for each case, since the counts of the previous file would otherwise add up.
        g_reads = {};
        Sys() = counting;
        const auto patched = Patch(path, change);
        // Put back before the first assertion: a failing ASSERT leaves the test at once, and later
        // tests would then run on the counting calls.
        Sys() = RealSysCalls();
        ASSERT_TRUE(patched) << FailureMessage(patched.Error());
        EXPECT_EQ(patched->Action, PatchAction::Changed);
        // The format test's bytes, then the rest of the first 64 KiB at once,
        // and the bytes to be overwritten once more just before the write.
        if (c.readsBeforeWrite > 0) {
            EXPECT_EQ(g_reads.beforeWrite, c.readsBeforeWrite);
        }
        // 131072 bytes are about a third of the 400000 that the long files skip, so reading
        // through the filler instead of stepping over it would fail here.
        EXPECT_LE(g_reads.bytes, 128u * 1024);
    }
}
#endif

// Each file is made in its test, not where the cases are listed: they are
// megabytes, with checksums, and every run of the test program lists them.
struct BoundCase {
    const char* name;
    // A plain function pointer, which is why the makers are templates, functions without arguments
    // or lambdas that capture nothing.
    Bytes (*make)();
    const char* text;
};
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

// The walk reads hdrl, avih, the JUNK chunks, then strl, strh and strf:
// 9,995 JUNK chunks make 10,000 in all, the most it walks.
template <std::size_t kJunk> Bytes ManyChunks()
{
    // The count is a template argument so that each size is a function of its own that fits the
    // table.
    std::vector<Bytes> chunks(kJunk, Chunk("JUNK", {}));
    chunks.push_back(Video());
    return RiffAvi({Hdrl(chunks), Movie()});
}

Bytes ManyElements()
{
    using namespace fixtures::mkv;
    // The Void elements alone number more than 20000, so the track after them is out of reach
    // whatever else the walk counts.
    std::vector<Bytes> voids(20001, Void(0));
    voids.push_back(VfwTrack("XVID"));
    return MakeMkv(Master(TracksId, voids));
}

Bytes LongCrcTracks()
{
    using namespace fixtures::mkv;
    // A checksum can be checked only by reading everything it covers, so this Void cannot be
    // stepped over. It is 16777216 bytes by itself; the 79 bytes around it make the 16777295 that
    // the message names, so a change to the track fixture changes that figure.
    return MakeMkv(MasterWithCrc(TracksId, {Void(16 << 20), VfwTrack("XVID")}));
}

Bytes Pages(std::uint32_t count, std::size_t size)
{
    std::vector<Bytes> pages;
    // Serials start at 1 and each is used once, so every page opens a stream of its own.
    for (std::uint32_t serial = 1; serial <= count; ++serial)
        pages.push_back(OtherStreamPage(size, serial));
    return OgmAfter(pages);
}

// `text` none: the file is at the bound, and taken.
const BoundCase kBounds[] = {
    {"AVI of 10000 chunks", ManyChunks<9995>, nullptr},
    {"AVI of 10001 chunks", ManyChunks<9996>,
     "Its video stream's header is not within the first 10000 chunks of its AVI header"},
    {"Matroska of more than 20000 elements", ManyElements,
     "Its video stream's header is not within the first 20000 elements of its Matroska header"},
    {"Matroska Tracks of over 16 MiB under a CRC-32", LongCrcTracks,
     "A CRC-32 covers its Tracks element of 16777295 bytes, more than the 16777216"},
    {"OGM of 4095 pages, then the video page", [] { return Pages(4095, 30); }, nullptr},
    {"OGM of 4096 pages, then the video page", [] { return Pages(4096, 30); },
     "Its video stream's header is not within the first 4096 Ogg pages of its Ogg stream headers"},
    {"OGM pages of more than 16 MiB", [] { return Pages(263, 64000); },
     "Its Ogg stream headers would need more than 16777216 bytes read"},
};

// The page rows sit on either side of the limit: 4095 other pages and the video page make 4096,
// and one more is too many. The size row needs no such precision, as 263 x 64000 = 16832000 bytes
// is over 16777216 before any page headers.
class BoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundTest, IsRefusedWithItsFigure)
{
    const Bytes file = GetParam().make();
    MemorySource source(file);
    const auto loaded = LoadHeader(source);
    // No text means that the file is exactly at the limit; it must load, which shows that the
    // limit is not one too strict.
    if (!GetParam().text) {
        EXPECT_TRUE(loaded) << ReasonOf(loaded.Error());
        return;
    }
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.Error().Kind, FailureKind::UnknownFormat);
    // Only a part of the reason is compared, so words may be added around it, but the figures in
    // it are fixed by the table.
    EXPECT_NE(ReasonOf(loaded.Error()).find(GetParam().text), std::string::npos) << ReasonOf(loaded.Error());
}

INSTANTIATE_TEST_SUITE_P(Layouts, BoundTest, ::testing::ValuesIn(kBounds),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

} // namespace
