// The undo journal: Patch hands over every run before it writes one, the
// journal keeps the lines whole across threads, and Restore puts back only
// what it can explain.

#include "journal/Journal.h"
#include "Fixtures.h"
#include "flows/JournalRecorder.h"
#include "flows/Patch.h"
#include "journal/Undo.h"

#include "Sentences.h"
#include "journal/JournalPlace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace velmora;
using fixtures::Bytes;

namespace {

constexpr FourCC kXvid{'X', 'V', 'I', 'D'};

// Patches `path` to XVID/XVID and gives what the journal would hold of it.
JournalEntry PatchAndRecord(const std::string& path)
{
    JournalEntry entry{path, {}, {}, {}};
    CodeChange change;
    change.Used = change.Descr = kXvid;
    change.Approve = [&](const FileIdentity& identity, std::span<const RunChange> runs) -> Status {
        entry.Identity = identity;
        entry.Runs.assign(runs.begin(), runs.end());
        return Done{};
    };
    const auto patched = Patch(path, change);
    EXPECT_TRUE(patched.Ok()) << FailureMessage(patched.Error());
    return entry;
}

TEST(Journal, PatchHandsOverTheRunsItWritesAndARefusalWritesNothing)
{
    fixtures::TempDir dir;
    for (const auto& [file, offsets] :
         {std::pair(fixtures::MakeAvi("DIVX", "DX50"), std::vector<std::uint64_t>{112, 188}),
          std::pair(fixtures::MakeOgmPage("DIVX"), std::vector<std::uint64_t>{22})}) {
        const std::string path = dir.File("f");
        fixtures::WriteFile(path, file);
        CodeChange refuse;
        refuse.Used = kXvid;
        refuse.Approve = [](const FileIdentity&, std::span<const RunChange>) -> Status {
            return Fail(FailureKind::IoError, "no room");
        };
        const auto refused = Patch(path, refuse);
        ASSERT_FALSE(refused.Ok());
        EXPECT_FALSE(refused.Error().Changed);
        EXPECT_EQ(fixtures::ReadFile(path), file);

        const JournalEntry entry = PatchAndRecord(path);
        const Bytes after = fixtures::ReadFile(path);
        std::vector<std::uint64_t> got;
        std::size_t covered = 0;
        for (const RunChange& run : entry.Runs) {
            got.push_back(run.Offset);
            EXPECT_EQ(run.Old,
                      Bytes(file.begin() + long(run.Offset), file.begin() + long(run.Offset + run.Old.size())));
            EXPECT_EQ(run.New,
                      Bytes(after.begin() + long(run.Offset), after.begin() + long(run.Offset + run.New.size())));
            covered += run.Old.size();
        }
        EXPECT_EQ(got, offsets);
        EXPECT_GE(covered, fixtures::DiffOffsets(file, after).size()); // every changed byte is in a run
    }
}

// Every front end records through one step: the line keeps the working
// folder and the kept time, and a journal that cannot take it refuses the
// change before a byte moves, in one sentence.
TEST(JournalRecorder, EveryLineKeepsTheFolderAndAJournalThatFailsRefusesTheChange)
{
    fixtures::TempDir dir;
    const Bytes file = fixtures::MakeAvi("DIVX", "DX50");
    const std::string path = dir.File("f.avi");
    fixtures::WriteFile(path, file);
    CodeChange change;
    change.Used = kXvid;

    Journal blocked(dir.File("missing/journal"));
    change.Approve = RecordFirst(blocked, path, "/elsewhere");
    const auto refused = Patch(path, change);
    ASSERT_FALSE(refused.Ok());
    EXPECT_FALSE(refused.Error().Changed);
    EXPECT_NE(ReasonOf(refused.Error()).find("could not take its line"), std::string::npos);
    EXPECT_EQ(fixtures::ReadFile(path), file);

    const std::string journalPath = dir.File("journal");
    {
        Journal journal(journalPath);
        change.Approve = RecordFirst(journal, path, WorkingFolder(), true);
        ASSERT_TRUE(Patch(path, change).Ok());
    }
    const auto contents = ReadJournal(journalPath);
    ASSERT_TRUE(contents.Ok());
    ASSERT_EQ(contents->Entries.size(), 1u);
    EXPECT_EQ(contents->Entries[0].Path, path);
    EXPECT_EQ(contents->Entries[0].Folder, std::filesystem::current_path().string());
    EXPECT_TRUE(contents->Entries[0].KeepTime);
}

TEST(Journal, LinesFromManyThreadsReadBackWholeAndAShortLastLineIsSeen)
{
    fixtures::TempDir dir;
    const std::string path = dir.File("j.jsonl");
    constexpr int kThreads = 8, kEach = 40;
    {
        Journal journal(path);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int k = 0; k < kEach; ++k) {
                    // A name that is no UTF-8, with a newline, a quote and a backslash.
                    const std::string name = "/v/" + std::to_string(t * kEach + k) + "\n\xff\"\\.avi";
                    ASSERT_TRUE(journal
                                    .Record({name,
                                             {1, std::uint64_t(t * kEach + k), 0, 5, {1, 2}, {3, 4}, {5, 6}},
                                             {{188, {1, 2, 3, 4}, {5, 6, 7, 8}}},
                                             "/w\xfe"})
                                    .Ok());
                }
            });
        for (auto& thread : threads)
            thread.join();
    }
    auto read = ReadJournal(path);
    ASSERT_TRUE(read.Ok());
    ASSERT_EQ(read->Entries.size(), std::size_t(kThreads * kEach));
    EXPECT_TRUE(read->DamagedLines.empty());
    for (const JournalEntry& e : read->Entries) {
        EXPECT_EQ(e.Path, "/v/" + std::to_string(e.Identity.Inode) + "\n\xff\"\\.avi");
        EXPECT_EQ(e.Identity.Changed, (FileTime{3, 4}));
        EXPECT_EQ(e.Runs.at(0).New, Bytes({5, 6, 7, 8}));
        EXPECT_EQ(e.Folder, "/w\xfe");
    }
    Bytes bytes = fixtures::ReadFile(path);
    bytes.resize(bytes.size() - 20);
    fixtures::WriteFile(path, bytes);
    read = ReadJournal(path);
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(read->Entries.size(), std::size_t(kThreads * kEach - 1));
    EXPECT_EQ(read->DamagedLines, std::vector<std::size_t>{std::size_t(kThreads * kEach + 1)});
    EXPECT_TRUE(read->LastCutShort);
}

struct RestoreCase {
    const char* name;
    void (*after)(const std::string& path, Bytes& file); // what happens to the file after the patch
    bool dryRun;
    std::optional<UndoChangeAction> action;          // none: refused
    bool backToOld;                                  // else the file is as `after` left it
    void (*recorded)(JournalEntry& entry) = nullptr; // what the journal holds, where not the patch's own
};

void Nothing(const std::string&, Bytes&) {}
void UndoneAlready(const std::string& path, Bytes& file)
{
    file = fixtures::MakeAvi("DIVX", "DX50");
    fixtures::WriteFile(path, file); // same inode: written in place
}
void TornWrite(const std::string& path, Bytes& file)
{
    fixtures::PutTag(file, 188, "DX50"); // the second run never written
    file[113] = 'I';                     // and half of the first
    fixtures::WriteFile(path, file);
}
void ByHand(const std::string& path, Bytes& file)
{
    fixtures::PutTag(file, 188, "H264");
    fixtures::WriteFile(path, file);
}
void Replaced(const std::string& path, Bytes& file)
{
    fixtures::WriteFile(path + ".copy", file);
    std::rename((path + ".copy").c_str(), path.c_str());
}
void Lengthened(const std::string& path, Bytes& file)
{
    file.push_back(0);
    fixtures::WriteFile(path, file); // in place: the same inode, one byte longer
}
void FirstByteOfARun(const std::string& path, Bytes& file)
{
    file[112] = 'Q'; // neither the old 'D' nor the new 'X'
    fixtures::WriteFile(path, file);
}
// The journal names an earlier file that had this inode: its birth time was another.
void BornBefore(JournalEntry& entry) { entry.Identity.Born.Sec -= 1; }

const RestoreCase kRestoreCases[] = {
    {"as the batch left it", Nothing, false, UndoChangeAction::Restored, true},
    {"dry run", Nothing, true, UndoChangeAction::WouldRestore, false},
    {"holds the old bytes already", UndoneAlready, false, UndoChangeAction::AlreadyOld, true},
    {"a write cut short", TornWrite, false, UndoChangeAction::Restored, true},
    {"changed by hand since", ByHand, false, std::nullopt, false},
    {"replaced by a copy", Replaced, false, std::nullopt, false},
    {"rewritten in place to another length", Lengthened, false, std::nullopt, false},
    {"only the first byte of a run changed since", FirstByteOfARun, false, std::nullopt, false},
    {"made again under the same inode", Nothing, false, std::nullopt, false, BornBefore},
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class RestoreTest : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreTest, PutsBackOnlyWhatItCanExplain)
{
    fixtures::TempDir dir;
    const std::string path = dir.File("f.avi");
    const Bytes old = fixtures::MakeAvi("DIVX", "DX50");
    fixtures::WriteFile(path, old);
    JournalEntry entry = PatchAndRecord(path);
    if (GetParam().recorded)
        GetParam().recorded(entry);
    Bytes file = fixtures::ReadFile(path);
    GetParam().after(path, file);
    const auto restored = UndoChange(entry, GetParam().dryRun);
    if (GetParam().action) {
        ASSERT_TRUE(restored.Ok()) << FailureMessage(restored.Error());
        EXPECT_EQ(*restored, *GetParam().action);
    } else {
        ASSERT_FALSE(restored.Ok());
        EXPECT_EQ(restored.Error().Kind, FailureKind::Changed);
        EXPECT_FALSE(restored.Error().Changed);
    }
    EXPECT_EQ(fixtures::ReadFile(path), GetParam().backToOld ? old : file);
}

INSTANTIATE_TEST_SUITE_P(Cases, RestoreTest, ::testing::ValuesIn(kRestoreCases),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

#ifndef _WIN32
// What a journal name in the journal's place may be. Each row is made in a
// fresh folder; `usable` is whether a batch may keep its journal there, and
// a refused one must be refused before anything is written or made.
struct PathCase {
    const char* name;
    void (*make)(const std::string& path, const std::string& folder);
    bool usable;
};

void MakeNothing(const std::string&, const std::string&) {}
void MakeJournal(const std::string& path, const std::string&)
{
    fixtures::WriteFile(path, Bytes{'{', '"', 'v', 'e', 'l', 'm', 'o', 'r', 'a', '_', 'j',
                                    'o', 'u', 'r', 'n', 'a', 'l', '"', ':', '1', '}', '\n'});
}
void MakeEmpty(const std::string& path, const std::string&) { fixtures::WriteFile(path, {}); }
void MakeVideo(const std::string& path, const std::string&)
{
    fixtures::WriteFile(path, fixtures::MakeAvi("DIVX", "DX50"));
}
void MakeLinkToJournal(const std::string& path, const std::string& folder)
{
    MakeJournal(folder + "/real.jsonl", folder);
    ASSERT_EQ(::symlink((folder + "/real.jsonl").c_str(), path.c_str()), 0);
}
void MakeDanglingLink(const std::string& path, const std::string& folder)
{
    ASSERT_EQ(::symlink((folder + "/made-through-the-link").c_str(), path.c_str()), 0);
}
void MakeFifo(const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }
void MakeFolder(const std::string& path, const std::string&) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }
void MakeOthersJournal(const std::string& path, const std::string& folder)
{
    MakeJournal(path, folder);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
}

const PathCase kPathCases[] = {
    {"a new name", MakeNothing, true},
    {"a journal of the user's", MakeJournal, true},
    {"an empty file", MakeEmpty, true},
    {"a video", MakeVideo, false},
    {"a link to a journal", MakeLinkToJournal, false},
    {"a dangling link", MakeDanglingLink, false},
    {"a FIFO", MakeFifo, false},
    {"a folder", MakeFolder, false},
    {"another user's journal", MakeOthersJournal, false},
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class JournalPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(JournalPathTest, OnlyANewFileOrAJournalOfTheUsersIsTaken)
{
    if (std::string(GetParam().name) == "another user's journal" && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    fixtures::TempDir dir;
    const std::string folder = dir.Path().string(), path = dir.File("j.jsonl");
    GetParam().make(path, folder);
    struct stat before {};
    const bool existed = ::lstat(path.c_str(), &before) == 0;
    const Bytes old = existed && S_ISREG(before.st_mode) ? fixtures::ReadFile(path) : Bytes{};
    EXPECT_EQ(CheckJournalPath(path).Ok(), GetParam().usable);
    // Never blocks on a FIFO; a link is never followed, even to make its target.
    const auto recorded =
        Journal(path, "set --used XVID a.avi").Record({"/a.avi", {1, 2, 0, 5, {}, {}, {}}, {{188, {1}, {2}}}, "/"});
    EXPECT_EQ(recorded.Ok(), GetParam().usable);
    EXPECT_FALSE(std::filesystem::exists(folder + "/made-through-the-link"));
    if (!GetParam().usable && existed && S_ISREG(before.st_mode)) {
        EXPECT_EQ(fixtures::ReadFile(path), old);
    }
    if (GetParam().usable) {
        const auto read = ReadJournal(path);
        ASSERT_TRUE(read.Ok()) << FailureMessage(read.Error());
        EXPECT_EQ(read->Entries.size(), 1u);
        // A journal appended to keeps the first line, and the command, it had.
        EXPECT_EQ(read->Command, old.empty() ? "set --used XVID a.avi" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JournalPathTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

// The journal folder, as another user or anyone could have left it: journaling
// and undo --last both refuse it, saying why; a missing one is made 0700.
TEST(JournalFolder, OnlyAFolderOfTheUsersOwnThatNoOneElseMayWriteIn)
{
    const struct {
        const char* name;
        void (*make)(const std::string& folder);
        const char* words; // none: usable
    } cases[] = {
        {"missing", [](const std::string&) {}, nullptr},
        {"the user's, 0755", [](const std::string& f) { ASSERT_EQ(::mkdir(f.c_str(), 0755), 0); }, nullptr},
        {"writable by the group",
         [](const std::string& f) {
             ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(f.c_str(), 0770), 0);
         },
         "Other users may write in the journal folder"},
        {"writable by anyone, sticky",
         [](const std::string& f) {
             ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(f.c_str(), 01777), 0);
         },
         "Other users may write in the journal folder"},
        {"a link to a folder of the user's",
         [](const std::string& f) {
             ASSERT_EQ(::mkdir((f + "-real").c_str(), 0700), 0);
             ASSERT_EQ(::symlink((f + "-real").c_str(), f.c_str()), 0);
         },
         "The journal folder"},
        {"another user's",
         [](const std::string& f) {
             ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
             ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
         },
         "belongs to another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "another user's" && ::geteuid() != 0)
            continue; // only root can give a folder to another user
        fixtures::TempDir dir;
        const std::string folder = dir.File("velmora");
        c.make(folder);
        const auto made = NewJournalPath(folder);
        const auto last = LastJournalPath(folder);
        if (!c.words) {
            ASSERT_TRUE(made.Ok()) << FailureMessage(made.Error());
            struct stat st {};
            ASSERT_EQ(::stat(folder.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 022, 0u);
            ASSERT_FALSE(last.Ok());
            EXPECT_NE(ReasonOf(last.Error()).find("There is no journal in"), std::string::npos);
            continue;
        }
        for (const Failure& failure : {made.Ok() ? Failure{} : made.Error(), last.Ok() ? Failure{} : last.Error()}) {
            EXPECT_NE(ReasonOf(failure).find(c.words), std::string::npos) << ReasonOf(failure);
            EXPECT_FALSE(failure.Changed);
        }
    }
}

// A journal's first write that fails (no room: here a file size limit; no
// descriptor) leaves no journal that holds no change, and an existing one
// as it was; every later record fails too.
TEST(JournalFaults, AFirstWriteThatFailsLeavesNoJournalBehind)
{
    const struct {
        const char* name;
        int resource;
        rlim_t limit;
        bool existing;
    } cases[] = {
        {"no room, a new journal", RLIMIT_FSIZE, 30, false},
        {"no room, an existing journal", RLIMIT_FSIZE, 40, true},
        {"no descriptor", RLIMIT_NOFILE, 0, false},
    };
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::TempDir dir;
        const std::string path = dir.File("j.jsonl");
        if (c.existing)
            MakeJournal(path, {});
        const Bytes before = c.existing ? fixtures::ReadFile(path) : Bytes{};
        Journal journal(path, "set --used XVID a.avi");
        rlimit saved{};
        ASSERT_EQ(::getrlimit(c.resource, &saved), 0);
        rlimit lowered = saved;
        lowered.rlim_cur = c.limit;
        ASSERT_EQ(::setrlimit(c.resource, &lowered), 0);
        const auto first = journal.Record({"/a.avi", {1, 2, 0, 5, {}, {}, {}}, {{188, {1}, {2}}}, "/"});
        const auto second = journal.Record({"/b.avi", {1, 3, 0, 5, {}, {}, {}}, {{188, {1}, {2}}}, "/"});
        ASSERT_EQ(::setrlimit(c.resource, &saved), 0);
        EXPECT_FALSE(first.Ok());
        EXPECT_FALSE(second.Ok());
        if (c.existing) {
            EXPECT_EQ(fixtures::ReadFile(path), before);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
    std::signal(SIGXFSZ, oldHandler);
}

// The journal's folder checks, its reads and its folder sync made to fail,
// each call in turn, through the file layer's calls: every step either
// succeeds or says why with nothing changed; a journal whose first record
// failed is not left behind; undo --last never takes another journal.
struct JournalFault {
    enum class Call { Open, Fstat, Fsync, Close, SyncData } call = Call::Open;
    int nth = 0, seen = 0, err = 0;
    bool Hits(Call c) { return c == call && ++seen == nth; }
} fault;

int Failing(int err) { return errno = err, -1; }

const SysCalls kJournalFaulty{
    RealSysCalls().Stat,
    [](int d, const char* p, int f) {
        return fault.Hits(JournalFault::Call::Open) ? Failing(fault.err) : RealSysCalls().Open(d, p, f);
    },
    [](int fd, struct stat* st) {
        return fault.Hits(JournalFault::Call::Fstat) ? Failing(fault.err) : RealSysCalls().Fstat(fd, st);
    },
    RealSysCalls().Flock,
    RealSysCalls().OfdLock,
    RealSysCalls().Pread,
    RealSysCalls().Pwrite,
    [](int fd) { return fault.Hits(JournalFault::Call::Fsync) ? Failing(fault.err) : RealSysCalls().Fsync(fd); },
    [](int fd) {
        const bool hit = fault.Hits(JournalFault::Call::Close);
        const int rc = RealSysCalls().Close(fd);
        return hit ? Failing(fault.err) : rc;
    },
    RealSysCalls().DropCache,
    RealSysCalls().Lease,
    [](int fd) { return fault.Hits(JournalFault::Call::SyncData) ? Failing(fault.err) : RealSysCalls().SyncData(fd); },
};

TEST(JournalFaults, EveryFolderCheckReadAndSyncThatFailsIsSaid)
{
    using Call = JournalFault::Call;
    for (const Call call : {Call::Open, Call::Fstat, Call::Fsync, Call::Close, Call::SyncData})
        for (const int err : {EIO, EACCES, EMFILE})
            for (int nth = 1; nth <= 6; ++nth) {
                SCOPED_TRACE(std::to_string(int(call)) + " #" + std::to_string(nth) + " " + std::strerror(err));
                fixtures::TempDir dir;
                const std::string folder = dir.File("velmora");
                ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
                const std::string older = folder + "/journal-20200101T000000.000000Z-1.jsonl";
                { // an earlier batch's journal, which a failed later one must not hide
                    Journal journal(older);
                    ASSERT_TRUE(journal.Record({"/a.avi", {1, 2, 0, 5, {}, {}, {}}, {{188, {1}, {2}}}, "/"}).Ok());
                }
                fault = {call, nth, 0, err};
                Sys() = kJournalFaulty;
                std::optional<std::string> made;
                bool recorded = false;
                if (auto path = NewJournalPath(folder); path.Ok()) {
                    made = *path;
                    Journal journal(*path);
                    const auto record = journal.Record({"/b.avi", {1, 3, 0, 5, {}, {}, {}}, {{188, {1}, {2}}}, "/"});
                    recorded = record.Ok();
                    if (!record.Ok()) {
                        EXPECT_FALSE(record.Error().Changed);
                        EXPECT_NE(ReasonOf(record.Error()).find(std::strerror(err)), std::string::npos)
                            << ReasonOf(record.Error());
                    }
                }
                const Bytes olderBytes = fixtures::ReadFile(older);
                const bool appended =
                    Journal(older).Record({"/c.avi", {1, 4, 0, 5, {}, {}, {}}, {{188, {1}, {2}}}, "/"}).Ok();
                const auto last = LastJournalPath(folder);
                Sys() = RealSysCalls();
                // A journal appended to is never removed, and cut back to what it held where its line failed.
                const Bytes olderNow = fixtures::ReadFile(older);
                EXPECT_EQ(
                    Bytes(olderNow.begin(), olderNow.begin() + long(std::min(olderNow.size(), olderBytes.size()))),
                    olderBytes);
                EXPECT_EQ(olderNow.size() > olderBytes.size(), appended);
                if (last.Ok()) {
                    EXPECT_EQ(*last, recorded ? *made : older);
                } else {
                    EXPECT_FALSE(last.Error().Changed);
                }
                if (made && !recorded) {
                    EXPECT_FALSE(std::filesystem::exists(*made)) << "a journal holding no change is left";
                }
                const auto again = LastJournalPath(folder);
                ASSERT_TRUE(again.Ok()) << FailureMessage(again.Error());
                EXPECT_EQ(*again, recorded ? *made : older);
            }
}

// A batch of three files, one after another: each file's line is synced
// before that file is written, so when the second line's sync fails the
// second file, and every file after it, is left as it was.
TEST(JournalFaults, EachLineIsSyncedBeforeItsOwnFileIsWritten)
{
    fixtures::TempDir dir;
    const Bytes old = fixtures::MakeAvi("DIVX", "DX50");
    std::vector<std::string> files;
    for (const char* name : {"a.avi", "b.avi", "c.avi"}) {
        files.push_back(dir.File(name));
        fixtures::WriteFile(files.back(), old);
    }
    Journal journal(dir.File("j.jsonl"));
    fault = {JournalFault::Call::SyncData, 2, 0, EIO};
    Sys() = kJournalFaulty;
    std::vector<bool> patched;
    for (const std::string& path : files) {
        CodeChange change;
        change.Used = kXvid;
        change.Approve = [&](const FileIdentity& identity, std::span<const RunChange> runs) {
            return journal.Record({path, identity, {runs.begin(), runs.end()}, {}});
        };
        const auto done = Patch(path, change);
        patched.push_back(done.Ok());
        if (!done.Ok()) {
            EXPECT_FALSE(done.Error().Changed);
        }
    }
    Sys() = RealSysCalls();
    EXPECT_EQ(patched, (std::vector<bool>{true, false, false}));
    EXPECT_NE(fixtures::ReadFile(files[0]), old);
    EXPECT_EQ(fixtures::ReadFile(files[1]), old);
    EXPECT_EQ(fixtures::ReadFile(files[2]), old);
}
#endif

// Lines a journal reader must not take at their word: one edited by hand or
// damaged fails its checksum; one without a checksum is taken only in a
// journal of the release before (version 1, no checksums), and there a
// number past 64 bits is no number, never a change at offset 0.
TEST(JournalRead, ALineIsTakenOnlyAsItWasWritten)
{
    const std::string sealed = JournalLine({"/a.avi", {1, 2, 0, 5, {1, 2}, {3, 4}, {5, 6}}, {{188, {1}, {2}}}, "/"});
    const std::size_t sealLen = std::string(",\"crc32\":\"01234567\"}").size();
    const std::string plain = sealed.substr(0, sealed.size() - sealLen) + "}";
    const auto edited = [](std::string line, const std::string& from, const std::string& to) {
        return line.replace(line.find(from), from.size(), to);
    };
    const std::string v1 = "{\"velmora_journal\":1}", v2 = "{\"velmora_journal\":2,\"crc32\":\"35c97841\"}";
    const struct {
        const char* what;
        std::string head, line;
        bool taken;
    } cases[] = {
        {"as written", v2, sealed, true},
        {"its old bytes edited", v2, edited(sealed, "\"old\":\"01\"", "\"old\":\"07\""), false},
        {"its checksum edited", v2, edited(sealed, "\"crc32\":\"", "\"crc32\":\"0"), false},
        {"without its checksum", v2, plain, false},
        {"as written, in a journal whose first line is damaged", edited(v2, "35c9", "35c8"), sealed, true},
        {"without its checksum, in a journal whose first line is damaged", edited(v2, "35c9", "35c8"), plain, false},
        {"of the release before", v1, plain, true},
        {"edited, in a journal of the release before", v1, edited(sealed, "\"old\":\"01\"", "\"old\":\"07\""), false},
        {"an offset past 64 bits", v1, edited(plain, "\"offset\":188", "\"offset\":18446744073709551616"), false},
        {"an inode past 64 bits", v1, edited(plain, "\"inode\":2", "\"inode\":18446744073709551618"), false},
        {"a size past 64 bits", v1, edited(plain, "\"size\":5", "\"size\":18446744073709551621"), false},
    };
    fixtures::TempDir dir;
    const std::string path = dir.File("j.jsonl");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.head + "\n" + c.line + "\n";
        fixtures::WriteFile(path, Bytes(text.begin(), text.end()));
        const auto read = ReadJournal(path);
        ASSERT_TRUE(read.Ok()) << FailureMessage(read.Error());
        EXPECT_EQ(read->Entries.size(), c.taken ? 1u : 0u);
        const bool headDamaged = c.head != v1 && c.head != v2;
        std::vector<std::size_t> damaged;
        if (headDamaged)
            damaged.push_back(1);
        if (!c.taken)
            damaged.push_back(2);
        EXPECT_EQ(read->DamagedLines, damaged);
    }
}

// A playlist given attributes changes its length: its journal line keeps the
// old text whole, reads back as it was written, and undo puts the old text
// back byte for byte, longer or shorter, only over the new text exactly.
TEST(JournalWholeText, TheOldTextIsPutBackWholeOverTheNewOnly)
{
    const std::string old = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,VIDEO-RANGE=SDR\nv.m3u8\n";
    const std::string longer = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,VIDEO-RANGE=SDR,CODECS=\"hvc1\"\nv.m3u8\n";
    const std::string shorter = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,VIDEO-RANGE=PQ\nv.m3u8\n";
    const struct {
        const char* What;
        std::string New, Now;
        bool DryRun;
        std::optional<UndoChangeAction> Action; // none: refused
    } cases[] = {
        {"longer", longer, longer, false, UndoChangeAction::Restored},
        {"shorter", shorter, shorter, false, UndoChangeAction::Restored},
        {"dry run", longer, longer, true, UndoChangeAction::WouldRestore},
        {"holds the old text already", longer, old, false, UndoChangeAction::AlreadyOld},
        {"changed since", longer, longer.substr(0, longer.size() - 2) + "x\n", false, std::nullopt},
        {"cut short", longer, longer.substr(0, old.size()), false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        fixtures::TempDir dir;
        const std::string path = dir.File("master.m3u8");
        fixtures::WriteFile(path, Bytes(old.begin(), old.end()));
        auto opened = File::OpenForReading(path);
        ASSERT_TRUE(opened.Ok());
        JournalEntry entry{
            path, opened->Identity(), {{0, Bytes(old.begin(), old.end()), Bytes(c.New.begin(), c.New.end())}}, {}};
        ASSERT_TRUE(opened->Close().Ok());
        ASSERT_TRUE(WholeText(entry));
        const std::string journal = dir.File("j.jsonl");
        const std::string text = "{\"velmora_journal\":1}\n" + JournalLine(entry) + "\n";
        fixtures::WriteFile(journal, Bytes(text.begin(), text.end()));
        const auto read = ReadJournal(journal);
        ASSERT_TRUE(read.Ok());
        ASSERT_EQ(read->Entries.size(), 1u);
        EXPECT_EQ(read->Entries[0].Runs[0].New, entry.Runs[0].New);
        fixtures::WriteFile(path, Bytes(c.Now.begin(), c.Now.end())); // in place: the same file
        const auto restored = UndoChange(read->Entries[0], c.DryRun);
        if (c.Action) {
            ASSERT_TRUE(restored.Ok()) << FailureMessage(restored.Error());
            EXPECT_EQ(*restored, *c.Action);
        } else {
            ASSERT_FALSE(restored.Ok());
            EXPECT_EQ(restored.Error().Kind, FailureKind::Changed);
            EXPECT_FALSE(restored.Error().Changed);
        }
        const bool back = c.Action && *c.Action != UndoChangeAction::WouldRestore;
        const std::string& expected = back ? old : c.Now;
        EXPECT_EQ(fixtures::ReadFile(path), Bytes(expected.begin(), expected.end()));
    }

    // Only a whole text from the first byte may change its length.
    fixtures::TempDir dir;
    const std::string journal = dir.File("j.jsonl");
    const std::string line =
        JournalLine({"/p.m3u8", {1, 2, 0, 5, {1, 2}, {3, 4}, {5, 6}}, {{3, {1, 2}, {1, 2, 3}}}, "/"});
    const std::string text = "{\"velmora_journal\":1}\n" + line + "\n";
    fixtures::WriteFile(journal, Bytes(text.begin(), text.end()));
    const auto read = ReadJournal(journal);
    ASSERT_TRUE(read.Ok());
    EXPECT_TRUE(read->Entries.empty());
    EXPECT_EQ(read->DamagedLines, std::vector<std::size_t>{2});
}

} // namespace
