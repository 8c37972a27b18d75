// The one-open patch: only the fields asked for change, conditions and dry
// runs write nothing, and what it reports is what the file holds.

#include "flows/Patch.h"
#include "Fixtures.h"
#include "Sentences.h"
#include "files/File.h"
#include "flows/LoadedHeader.h"
#ifdef _WIN32
#include "files/Win32Calls.h"
#else
#include <fcntl.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

using namespace velmora;
using fixtures::Bytes;

namespace {

// Runs Patch on files in a temporary directory and holds what it reports against the bytes on
// disk. Each row of the case table becomes one test, which patches a fresh file and reads its
// codes again with Inspect. Two more tests work below that level: one counts opens for writing
// through the replaceable call table, and the other, outside Windows, alters the file from the
// approval callback, between the read and the write.
constexpr FourCC kXvid{'X', 'V', 'I', 'D'};
constexpr FourCC kDivx{'D', 'I', 'V', 'X'};
constexpr FourCC kDx50{'D', 'X', '5', '0'};

struct PatchCase {
    const char* name;
    Bytes file;
    CodeChange change;
    PatchAction action;
    // Compared as a whole list, so a byte written needlessly fails the case as surely as one left
    // out. An empty list means the file must stay identical.
    std::vector<std::size_t> changed; // offsets
};

// An absent code leaves its field alone, unlike the empty text given to LoadedHeader's Apply,
// which stores zeros. An absent ifUsed sets no condition.
CodeChange Change(std::optional<FourCC> used, std::optional<FourCC> descr, std::optional<FourCC> ifUsed = {},
                  bool dryRun = false)
{
    CodeChange c;
    c.Used = used, c.Descr = descr, c.IfUsed = ifUsed, c.DryRun = dryRun;
    return c;
}

// These must stand above kCases, which copies them: objects initialised at run time in one file
// are set up in the order they are defined.
const Bytes kAvi = fixtures::MakeAvi("DIVX", "DX50");
const Bytes kOgm = fixtures::MakeOgmPage("DIVX");

// The ranges exclude their end, so {112, 116} means bytes 112 to 115. XVID differs from DIVX and
// from DX50 in all four positions; a new code sharing a letter in place with the old one would
// need a shorter list. An Ogg page carries a checksum over its content, so a new code there
// changes bytes 22 to 25 as well.
const PatchCase kCases[] = {
    {"both codes", kAvi, Change(kXvid, kXvid), PatchAction::Changed, fixtures::Ranges({{112, 116}, {188, 192}})},
    {"used alone", kAvi, Change(kXvid, {}), PatchAction::Changed, fixtures::Ranges({{188, 192}})},
    {"descr alone", kAvi, Change({}, kXvid), PatchAction::Changed, fixtures::Ranges({{112, 116}})},
    {"already so", kAvi, Change(kDx50, kDivx), PatchAction::Unchanged, {}},
    {"condition holds", kAvi, Change(kXvid, {}, kDx50), PatchAction::Changed, fixtures::Ranges({{188, 192}})},
    {"condition fails", kAvi, Change(kXvid, {}, kXvid), PatchAction::Skipped, {}},
    {"dry run", kAvi, Change(kXvid, kXvid, {}, true), PatchAction::WouldChange, {}},
    {"OGM code and checksum", kOgm, Change(kXvid, {}), PatchAction::Changed, fixtures::Ranges({{22, 26}, {37, 41}})},
    {"OGM has no description code", kOgm, Change({}, kXvid), PatchAction::Unchanged, {}},
};

// Googletest finds this by argument lookup and prints the name in failures instead of the raw
// bytes.
void PrintTo(const PatchCase& c, std::ostream* os) { *os << c.name; }

class PatchTest : public ::testing::TestWithParam<PatchCase> {};

TEST_P(PatchTest, ChangesWhatWasAskedAndSaysSo)
{
    fixtures::TempDir dir;
    const std::string path = dir.File("f");
    fixtures::WriteFile(path, GetParam().file);
    const auto patched = Patch(path, GetParam().change);
    // A failed condition and a dry run are successful results too; only the action tells them
    // apart.
    ASSERT_TRUE(patched.Ok()) << FailureMessage(patched.Error());
    EXPECT_EQ(patched->Action, GetParam().action);
    const Bytes after = fixtures::ReadFile(path);
    EXPECT_EQ(fixtures::DiffOffsets(GetParam().file, after), GetParam().changed);
    // What it reports as before and after is what the file held and holds.
    const auto now = Inspect(path);
    ASSERT_TRUE(now.Ok());
    // Only a Changed result may be held against After. Following the dry run the file must still
    // have DX50 and DIVX, which is Before.
    const bool wrote = GetParam().action == PatchAction::Changed;
    EXPECT_EQ(now->Used, wrote ? patched->After.Used : patched->Before.Used);
    EXPECT_EQ(now->Descr, wrote ? patched->After.Descr : patched->Before.Descr);
}

// Googletest allows no spaces in a test name, and the case names have them.
INSTANTIATE_TEST_SUITE_P(Cases, PatchTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

// Counts the opens that ask to write, through the file layer's table of
// system calls, for as long as it lives.
class WriteOpens {
public:
#ifdef _WIN32
    // The whole table is saved, though only one entry is replaced, and the destructor puts it
    // back.
    WriteOpens() : saved_(Win32())
    {
        Win32().Create = [](const wchar_t* path, DWORD access, DWORD share, DWORD flags) {
            count_ += (access & (GENERIC_WRITE | FILE_WRITE_DATA)) != 0;
            return RealWin32Calls().Create(path, access, share, flags);
        };
    }
    ~WriteOpens() { Win32() = saved_; }
#else
    WriteOpens() : saved_(Sys())
    {
        // The lambda captures nothing, so it counts in a static member and forwards to the real
        // call, not to an entry held in saved_.
        Sys().Open = [](int dirFd, const char* name, int flags) {
            // O_RDONLY is no bit that can be tested for, so the access mode is masked out and
            // compared; O_WRONLY and O_RDWR both count.
            count_ += (flags & O_ACCMODE) != O_RDONLY;
            return RealSysCalls().Open(dirFd, name, flags);
        };
    }
    ~WriteOpens() { Sys() = saved_; }
#endif
    static int Count() { return count_; }

private:
#ifdef _WIN32
    Win32Calls saved_;
#else
    SysCalls saved_;
#endif
    // A new object does not reset this, so a test compares against a count taken beforehand.
    static inline int count_ = 0;
};

// Mode 0444 stops no write open by root, so the opens themselves are counted.
TEST(Patch, ADryRunAndInspectOpenNothingForWriting)
{
    fixtures::TempDir dir;
    const std::string path = dir.File("clip.avi");
    fixtures::WriteFile(path, kAvi);
    const int before = WriteOpens::Count();
    {
        const WriteOpens counted;
        const auto seen = Inspect(path);
        ASSERT_TRUE(seen.Ok()) << FailureMessage(seen.Error());
        EXPECT_EQ(seen->Format, HeaderFormat::Avi);
        EXPECT_EQ(seen->Used, kDx50);
        EXPECT_EQ(seen->Descr, kDivx);
        const auto dry = Patch(path, Change(kXvid, kXvid, {}, true));
        ASSERT_TRUE(dry.Ok()) << FailureMessage(dry.Error());
        EXPECT_EQ(dry->Action, PatchAction::WouldChange);
        EXPECT_EQ(WriteOpens::Count(), before);
        EXPECT_EQ(fixtures::ReadFile(path), kAvi);
        // The count sees a write open where there is one.
        ASSERT_TRUE(Patch(path, Change(kXvid, {})).Ok());
        // Exactly one more: a patch that opened the file for writing twice would fail here as
        // well.
        EXPECT_EQ(WriteOpens::Count(), before + 1);
    }
    EXPECT_EQ(fixtures::DiffOffsets(kAvi, fixtures::ReadFile(path)), fixtures::Ranges({{188, 192}}));
}

#ifndef _WIN32
// Another program that takes no locks writes to the file after it was read
// and before the write (here while its journal line is written), in the
// one-open patch and in the window's apply: the check made just before the
// write finds it, and none of our bytes lands.
TEST(Patch, AWriteByAnotherProgramSinceTheReadIsNeverOverwritten)
{
    const struct {
        const char* What;
        std::function<void(const std::string& path)> Other;
        const char* Sentence;
    } cases[] = {
        {"the code rewritten in place",
         [](const std::string& path) {
             Bytes now = fixtures::ReadFile(path);
             // H264 replaces DX50 and the length stays the same. The rewrite can move the file's
             // times too, yet the sentence expected is the one about the header.
             std::copy_n("H264", 4, now.begin() + 188);
             std::FILE* f = std::fopen(path.c_str(), "r+b");
             std::fwrite(now.data(), 1, now.size(), f);
             std::fclose(f);
         },
         "Another program changed its header."},
        {"bytes added at its end",
         [](const std::string& path) {
             std::FILE* f = std::fopen(path.c_str(), "ab");
             std::fputc(0, f);
             std::fclose(f);
         },
         "Its length is not what it was."},
        {"only its times moved",
         [](const std::string& path) {
             // Length and bytes stay as they were, so the times alone must give the write away.
             std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
         },
         "Another program wrote to it."},
    };
    fixtures::TempDir dir;
    const std::string path = dir.File("clip.avi");
    for (const bool window : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.What) + (window ? ", the window's apply" : ", the one-open patch"));
            // Every round starts from the same image, as the one before left its own bytes, length
            // or times behind.
            fixtures::WriteFile(path, kAvi);
            const BeforeWrite other = [&](const FileIdentity&, std::span<const RunChange>) {
                c.Other(path);
                // The callback approves, so the refusal expected below has to come from the check
                // that follows it.
                return Status(Done{});
            };
            Status done = Done{};
            if (window) {
                LoadedHeader header;
                header.AllocateHeaderBuf();
                ASSERT_TRUE(header.Open(path));
                done = header.Apply("XVID", "XVID", other);
            } else {
                CodeChange change = Change(kXvid, kXvid);
                change.Approve = other;
                const auto patched = Patch(path, change);
                // Both paths are brought down to a Status, so the same assertions serve the two.
                done = patched ? Status(Done{}) : Status(patched.Error());
            }
            ASSERT_FALSE(done);
            // This flag tells whether our own bytes reached the file, while the kind of the same
            // name tells that another program changed it, so false beside that kind is no
            // contradiction.
            EXPECT_FALSE(done.Error().Changed);
            EXPECT_EQ(done.Error().Kind, FailureKind::Changed);
            EXPECT_NE(FailureMessage(done.Error()).find(c.Sentence), std::string::npos) << FailureMessage(done.Error());
            const Bytes now = fixtures::ReadFile(path);
            // None of the other writers alters the description code, and both paths asked for XVID
            // there, so DIVX shows that our write never began.
            EXPECT_EQ(std::string(now.begin() + 112, now.begin() + 116), "DIVX") << "nothing of ours was written";
        }
}
#endif

} // namespace
