// What a write leaves behind: only the changed bytes written, a write cut
// short after any byte, a change by another program at the last moment, and
// the read-back that comes from the storage rather than the cache.

#include "Fixtures.h"
#include "MkvFixtures.h"
#include "Sentences.h"
#include "files/File.h"
#include "flows/LoadedHeader.h"
#include "flows/Repair.h"
#include "ogm/OggPage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using namespace velmora;
using fixtures::Bytes;

namespace {

// State for the stand-in system calls below, which must be plain functions.
struct Watch {
    std::size_t budget = SIZE_MAX; // bytes pwrite may still write before it fails
    std::vector<std::pair<off_t, std::size_t>> writes;
    std::vector<std::string> calls;
    std::function<void(int fd)> beforeFirstWrite;
} watch;

ssize_t WatchedPwrite(int fd, const void* buf, size_t count, off_t offset)
{
    if (watch.beforeFirstWrite)
        std::exchange(watch.beforeFirstWrite, nullptr)(fd);
    watch.calls.push_back("pwrite");
    if (watch.budget == 0)
        return errno = EIO, -1;
    const std::size_t n = std::min(count, watch.budget);
    watch.budget -= n;
    watch.writes.emplace_back(offset, n);
    return RealSysCalls().Pwrite(fd, buf, n, offset);
}

ssize_t WatchedPread(int fd, void* buf, size_t count, off_t offset)
{
    watch.calls.push_back("pread");
    return RealSysCalls().Pread(fd, buf, count, offset);
}

int WatchedFsync(int fd)
{
    watch.calls.push_back("fsync");
    return RealSysCalls().Fsync(fd);
}

int WatchedDropCache(int fd, off_t offset, off_t len)
{
    watch.calls.push_back("drop cache");
    return RealSysCalls().DropCache(fd, offset, len);
}

struct Watched {
    Watched()
    {
        watch = Watch{};
        SysCalls calls = RealSysCalls();
        calls.Pwrite = WatchedPwrite;
        calls.Pread = WatchedPread;
        calls.Fsync = WatchedFsync;
        calls.DropCache = WatchedDropCache;
        Sys() = calls;
    }
    ~Watched() { Sys() = RealSysCalls(); }
};

class WriteTest : public ::testing::Test {
protected:
    WriteTest() { header.AllocateHeaderBuf(); }
    std::string Put(const Bytes& bytes) { return dir.Put("clip", bytes); }
    fixtures::TempDir dir;
    const std::string path = dir.File("clip");
    LoadedHeader header;
};

TEST_F(WriteTest, OnlyTheChangedBytesAreWritten)
{
    const Bytes avi = fixtures::MakeAvi("DIVX", "DX50");
    ASSERT_TRUE(header.Open(Put(avi)).Ok());
    {
        Watched watched;
        ASSERT_TRUE(header.Apply("XVID", "DIVX").Ok());
        // "DX50" to "XVID" differs in every byte but none of "DIVX".
        EXPECT_EQ(watch.writes, (std::vector<std::pair<off_t, std::size_t>>{{188, 4}}));
    }
    const Bytes ogm = fixtures::MakeOgmPage("DIVX");
    ASSERT_TRUE(header.Open(Put(ogm)).Ok());
    Watched watched;
    ASSERT_TRUE(header.Apply("XVID", "").Ok());
    // One run from the checksum to the code, so the page is never half old, half new
    // in two separate writes.
    ASSERT_EQ(watch.writes.size(), 1u);
    EXPECT_EQ(watch.writes[0].first, off_t(ogg::ChecksumAt));
    EXPECT_EQ(watch.writes[0].first + off_t(watch.writes[0].second), 41);
}

TEST_F(WriteTest, TheReadBackComesAfterTheCacheIsDropped)
{
    ASSERT_TRUE(header.Open(Put(fixtures::MakeAvi("DIVX", "DX50"))).Ok());
    Watched watched;
    ASSERT_TRUE(header.Apply("XVID", "XVID").Ok());
    const std::vector<std::string> tail(watch.calls.end() - 3, watch.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"fsync", "drop cache", "pread"}));
}

TEST_F(WriteTest, AChangeByAnotherProgramJustBeforeTheWriteIsKept)
{
    const Bytes avi = fixtures::MakeAvi("DIVX", "DX50");
    ASSERT_TRUE(header.Open(Put(avi)).Ok());
    Watched watched;
    watch.beforeFirstWrite = [](int fd) {
        const std::uint8_t poke = 0xEE;
        ASSERT_EQ(RealSysCalls().Pwrite(fd, &poke, 1, 40), 1);
    };
    EXPECT_TRUE(header.Apply("XVID", "XVID").Ok());
    const Bytes after = fixtures::ReadFile(path);
    EXPECT_EQ(after[40], 0xEE);
    EXPECT_EQ(fixtures::DiffOffsets(avi, after), fixtures::Ranges({{40, 41}, {112, 116}, {188, 192}}));
}

// Matroska files whose code no CRC-32 covers, and one whose code both the
// Tracks element's and the TrackEntry's CRC-32 cover.
Bytes MkvWithCrcs(bool crcs)
{
    using namespace fixtures::mkv;
    const auto master = [&](std::uint32_t id, const std::vector<Bytes>& children) {
        return crcs ? MasterWithCrc(id, children) : Master(id, children);
    };
    return MakeMkv(master(TracksId, {master(TrackEntryId, {Unsigned(TrackNumberId, 1), Unsigned(TrackTypeId, 1),
                                                           Text(CodecIdId, "V_MS/VFW/FOURCC"),
                                                           Element(CodecPrivateId, BitmapInfo("DIVX"))})}));
}

// A write cut off after any number of bytes: the file then holds, in each
// code, old bytes followed by new ones; an OGM page or a Matroska CRC-32 may
// fail, but nothing else is broken, and repair makes the file whole again.
TEST_F(WriteTest, AWriteCutShortAfterAnyByte)
{
    const struct {
        const char* name;
        Bytes file;
        bool checksummed; // a cut write may leave a checksum that fails
    } cases[] = {
        {"AVI", fixtures::MakeAvi("DIVX", "DX50"), false},
        {"OGM", fixtures::MakeOgmPage("DIVX"), true},
        {"Matroska", MkvWithCrcs(false), false},
        {"Matroska with CRC-32s", MkvWithCrcs(true), true},
    };
    for (const auto& c : cases) {
        // What the whole write writes: the changed bytes, or under a checksum
        // one run from the first changed byte to the last.
        ASSERT_TRUE(header.Open(Put(c.file)).Ok());
        ASSERT_TRUE(header.Apply("XVID", "XVID").Ok());
        const Bytes whole = fixtures::ReadFile(path);
        const auto changed = fixtures::DiffOffsets(c.file, whole);
        const std::size_t bytes = c.checksummed ? changed.back() - changed.front() + 1 : changed.size();
        for (std::size_t budget = 0; budget < bytes; ++budget) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(budget) + " bytes");
            ASSERT_TRUE(header.Open(Put(c.file)).Ok());
            {
                Watched watched;
                watch.budget = budget;
                const auto applied = header.Apply("XVID", "XVID");
                ASSERT_FALSE(applied.Ok());
                EXPECT_EQ(applied.Error().Changed, budget > 0);
            }
            if (budget > 0) {
                const auto again = header.Apply("XVID", "XVID");
                ASSERT_FALSE(again.Ok());
                EXPECT_NE(ReasonOf(again.Error()).find("earlier apply of Velmora stopped part-way"), std::string::npos)
                    << ReasonOf(again.Error());
            }
            const auto reopened = header.Open(path);
            if (!reopened.Ok()) {
                EXPECT_TRUE(c.checksummed);
                EXPECT_NE(ReasonOf(reopened.Error()).find("If an apply of Velmora was cut short, `velmora-cli repair`"),
                          std::string::npos)
                    << ReasonOf(reopened.Error());
                // And repair, given the journal's record of the run, completes the change.
                const std::size_t from = changed.front(), to = changed.back() + 1;
                RepairBasis basis;
                basis.Record = [&](const FileIdentity&) {
                    return std::vector<RunChange>{{from, Bytes(c.file.begin() + long(from), c.file.begin() + long(to)),
                                                   Bytes(whole.begin() + long(from), whole.begin() + long(to))}};
                };
                const auto plan = PlanRepair(path, basis);
                ASSERT_TRUE(plan.Ok()) << FailureMessage(plan.Error());
                ASSERT_TRUE(Repair(path, *plan, basis).Ok());
                ASSERT_TRUE(header.Open(path).Ok());
                EXPECT_EQ(fixtures::ReadFile(path), whole);
            }
        }
    }
}

} // namespace
