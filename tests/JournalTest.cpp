// The undo journal: Patch hands over every run before it writes one, the
// journal keeps the lines whole across threads, and Restore puts back only
// what it can explain.

#include "journal/Journal.h"
#include "Fixtures.h"
#include "journal/Restore.h"
#include "write/Patch.h"

#include "Words.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

using namespace velmora;
using fixtures::Bytes;

namespace {

constexpr FourCC kXvid{'X', 'V', 'I', 'D'};

// Patches `path` to XVID/XVID and gives what the journal would hold of it.
JournalEntry PatchAndRecord(const std::string& path)
{
    // Path is set at once; identity and runs stay empty until Patch calls Approve, so an entry
    // without runs means that the call never came.
    JournalEntry entry{path, {}, {}, {}};
    CodeChange change;
    change.Used = change.Descr = kXvid;
    // Called before the first byte is written, so the identity kept here has the times from before
    // the patch. The runs are copied, since the entry outlives the call.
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
    // The AVI's two codes are separate runs. The Ogg page has its checksum at byte 22, ahead of
    // the code, and a region with a checksum is written as one run, so a single offset is
    // expected.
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
        // A refusal must leave the flag unset and the bytes alone; the same file then serves for
        // the patch that is let through.
        EXPECT_FALSE(refused.Error().Changed);
        EXPECT_EQ(fixtures::ReadFile(path), file);

        const JournalEntry entry = PatchAndRecord(path);
        const Bytes after = fixtures::ReadFile(path);
        std::vector<std::uint64_t> got;
        // Adds up the old bytes of the runs. A joined run also carries bytes that did not change,
        // so the sum may exceed the number of differing bytes but not fall below it.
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

TEST(Journal, LinesFromManyThreadsReadBackWholeAndAShortLastLineIsSeen)
{
    fixtures::TempDir dir;
    const std::string path = dir.File("j.jsonl");
    constexpr int kThreads = 8, kEach = 40;
    {
        // The inner block ends the journal's life before the file is read back.
        Journal journal(path);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // t * kEach + k is different for every record, from 0 to 7 * 40 + 39 = 319. It
                // goes into both the name and the inode, so each line can later be checked against
                // itself, whatever order the threads wrote in.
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
        // A line mixed from two records would pair one record's name with another's inode.
        EXPECT_EQ(e.Path, "/v/" + std::to_string(e.Identity.Inode) + "\n\xff\"\\.avi");
        EXPECT_EQ(e.Identity.Changed, (FileTime{3, 4}));
        EXPECT_EQ(e.Runs.at(0).New, Bytes({5, 6, 7, 8}));
        EXPECT_EQ(e.Folder, "/w\xfe");
    }
    Bytes bytes = fixtures::ReadFile(path);
    // Cuts into the last line only: 319 entries stay readable. The damaged line is expected as
    // number 321, not 320, so line numbers do not equal entry counts.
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
    // Gets the patched bytes in `file` and must leave there what the path then holds, because the
    // test compares the two at the end.
    void (*after)(const std::string& path, Bytes& file); // what happens to the file after the patch
    bool dryRun;
    std::optional<RestoreAction> action; // none: refused
    bool backToOld;                      // else the file is as `after` left it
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
// H264 is neither the old DX50 nor the patched XVID, so putting the old code back would destroy
// somebody's later change.
void ByHand(const std::string& path, Bytes& file)
{
    fixtures::PutTag(file, 188, "H264");
    fixtures::WriteFile(path, file);
}
// The bytes stay the same but the path now leads to another inode, so the refusal must come from
// the identity and not from the content.
void Replaced(const std::string& path, Bytes& file)
{
    fixtures::WriteFile(path + ".copy", file);
    std::rename((path + ".copy").c_str(), path.c_str());
}

const RestoreCase kRestoreCases[] = {
    {"as the batch left it", Nothing, false, RestoreAction::Restored, true},
    {"dry run", Nothing, true, RestoreAction::WouldRestore, false},
    {"holds the old bytes already", UndoneAlready, false, RestoreAction::AlreadyOld, true},
    {"a write cut short", TornWrite, false, RestoreAction::Restored, true},
    {"changed by hand since", ByHand, false, std::nullopt, false},
    {"replaced by a copy", Replaced, false, std::nullopt, false},
};

// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class RestoreTest : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreTest, PutsBackOnlyWhatItCanExplain)
{
    fixtures::TempDir dir;
    const std::string path = dir.File("f.avi");
    const Bytes old = fixtures::MakeAvi("DIVX", "DX50");
    fixtures::WriteFile(path, old);
    const JournalEntry entry = PatchAndRecord(path);
    Bytes file = fixtures::ReadFile(path);
    GetParam().after(path, file);
    const auto restored = Restore(entry, GetParam().dryRun);
    if (GetParam().action) {
        ASSERT_TRUE(restored.Ok()) << FailureMessage(restored.Error());
        EXPECT_EQ(*restored, *GetParam().action);
    } else {
        ASSERT_FALSE(restored.Ok());
        // The kind says that the file is not what the entry describes; the flag of the same name,
        // checked next, says whether Restore itself altered it.
        EXPECT_EQ(restored.Error().Kind, FailureKind::Changed);
        EXPECT_FALSE(restored.Error().Changed);
    }
    // Checked for refusals and dry runs too: there the file must still hold exactly what `after`
    // left.
    EXPECT_EQ(fixtures::ReadFile(path), GetParam().backToOld ? old : file);
}

// GoogleTest takes only letters, digits and underscores in these names, and the case names have
// spaces.
INSTANTIATE_TEST_SUITE_P(Cases, RestoreTest, ::testing::ValuesIn(kRestoreCases),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

} // namespace
