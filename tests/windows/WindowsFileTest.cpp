// What only Windows has: a file held open without sharing or locked, the
// read-only, system and hidden attributes, a path longer than 260 characters.
// The holder is a handle of this process: Windows checks sharing and locks
// per handle, so another process meets the same refusal. Each case's file is either
// refused and left as it was, or changed as asked.

#include "Fixtures.h"
#include "Sentences.h"
#include "files/File.h"
#include "files/Win32Calls.h"
#include "flows/Patch.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora;
using fixtures::Bytes;

namespace {

std::wstring Wide(const std::string& path) { return *LongPath(path); }

void WriteWide(const std::wstring& path, const Bytes& bytes)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(::WriteFile(file, bytes.data(), DWORD(bytes.size()), &n, nullptr));
    ::CloseHandle(file);
}

Bytes ReadWide(const std::wstring& path)
{
    Bytes bytes(1 << 16);
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
    DWORD n = 0;
    if (file == INVALID_HANDLE_VALUE || !::ReadFile(file, bytes.data(), DWORD(bytes.size()), &n, nullptr))
        n = 0;
    ::CloseHandle(file);
    bytes.resize(n);
    return bytes;
}

// A folder deep enough that a file in it has a path of more than 260
// characters, made through the \\?\ prefix; gives the file's path.
std::string LongPathIn(const fixtures::TempDir& dir)
{
    std::string path = dir.File("");
    for (int i = 0; i < 6; ++i) {
        path += std::string(50, char('a' + i)) + "\\";
        ::CreateDirectoryW(Wide(path).c_str(), nullptr);
    }
    return path + "clip.avi";
}

// The C++ library's walk cannot take such paths: the file and its folders go
// before the TempDir does.
void RemoveLongPath(std::string path)
{
    ::DeleteFileW(Wide(path).c_str());
    for (int i = 0; i < 6; ++i) {
        path.erase(path.find_last_of('\\'));
        ::RemoveDirectoryW(Wide(path).c_str());
    }
}

struct Case {
    const char* name;
    // Makes the file at `path` as the case needs it; gives what undoes that.
    std::function<std::function<void()>(const std::string& path)> setUp;
    FailureKind refusedAs; // or Changed when the file must be changed
    const char* reason;
    bool dryRunSees = true; // a dry run takes no lock, so it cannot see another's
};

const Case kCases[] = {
    {"HeldOpenWithoutSharing",
     [](const std::string& path) -> std::function<void()> {
         HANDLE held =
             ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         return [held] { ::CloseHandle(held); };
     },
     FailureKind::Locked, "another program is using the file"},
    {"HeldOpenForWritingByAnother",
     [](const std::string& path) -> std::function<void()> {
         HANDLE held = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
         return [held] { ::CloseHandle(held); };
     },
     FailureKind::Locked, "another program is using the file"},
    {"LockedWholeByAnother",
     [](const std::string& path) -> std::function<void()> {
         HANDLE held = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
         OVERLAPPED whole{};
         ::LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
         return [held] { ::CloseHandle(held); };
     },
     FailureKind::Locked, "another program has it locked", false},
    {"HeaderLockedByAnother",
     [](const std::string& path) -> std::function<void()> {
         HANDLE held = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
         OVERLAPPED start{};
         ::LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 100'000, 0, &start);
         return [held] { ::CloseHandle(held); };
     },
     FailureKind::Locked, "another program has it locked", false},
    {"ReadOnlyAttribute",
     [](const std::string& path) -> std::function<void()> {
         ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY);
         return [path] { ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL); };
     },
     FailureKind::NoAccess, "attrib -r"},
    {"SystemAttribute",
     [](const std::string& path) -> std::function<void()> {
         ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_SYSTEM);
         return [path] { ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL); };
     },
     FailureKind::NoAccess, "attrib -s"},
    {"HiddenAttributeIsTheUsersOwnFile",
     [](const std::string& path) -> std::function<void()> {
         ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN);
         return [] {};
     },
     FailureKind::Changed, ""},
};

class WindowsFileTest : public ::testing::TestWithParam<Case> {};

TEST_P(WindowsFileTest, IsRefusedAndLeftAloneOrChanged)
{
    const Case& c = GetParam();
    fixtures::TempDir dir;
    const std::string path = dir.File("clip.avi");
    const Bytes original = fixtures::MakeAvi("DIVX", "DX50");
    fixtures::WriteFile(path, original);
    CodeChange change;
    change.Used = FourCC{'X', 'V', 'I', 'D'};
    const auto undo = c.setUp(path);
    const auto patched = Patch(path, change);
    undo();
    const Bytes now = fixtures::ReadFile(path);
    if (c.refusedAs == FailureKind::Changed) {
        ASSERT_TRUE(patched.Ok()) << FailureMessage(patched.Error());
        EXPECT_EQ(fixtures::DiffOffsets(original, now).size(), 4u);
        return;
    }
    ASSERT_FALSE(patched.Ok());
    EXPECT_EQ(patched.Error().Kind, c.refusedAs) << FailureMessage(patched.Error());
    EXPECT_NE(FailureMessage(patched.Error()).find(c.reason), std::string::npos) << FailureMessage(patched.Error());
    EXPECT_NE(FailureMessage(patched.Error()).find("has not been modified"), std::string::npos);
    EXPECT_EQ(now, original);
}

// A dry run opens for reading alone, and is refused as the run is: the share
// mode a writer would ask for, and the marks.
TEST_P(WindowsFileTest, ADryRunIsRefusedAsTheRunIs)
{
    const Case& c = GetParam();
    fixtures::TempDir dir;
    const std::string path = dir.File("clip.avi");
    fixtures::WriteFile(path, fixtures::MakeAvi("DIVX", "DX50"));
    const auto undo = c.setUp(path);
    const auto opened = File::OpenAsIfForWriting(path);
    undo();
    if (c.refusedAs == FailureKind::Changed || !c.dryRunSees) {
        EXPECT_TRUE(opened.Ok()) << FailureMessage(opened.Error());
        return;
    }
    ASSERT_FALSE(opened.Ok());
    EXPECT_EQ(opened.Error().Kind, c.refusedAs) << FailureMessage(opened.Error());
    EXPECT_NE(FailureMessage(opened.Error()).find(c.reason), std::string::npos) << FailureMessage(opened.Error());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A lock another program takes over the header after the file was opened,
// just before the first byte is written, is met by the lock over each range
// written: nothing is written.
TEST(WindowsLock, ARangeLockedAfterTheOpenIsNotWritten)
{
    fixtures::TempDir dir;
    const std::string path = dir.File("clip.avi");
    const Bytes original = fixtures::MakeAvi("DIVX", "DX50");
    fixtures::WriteFile(path, original);
    HANDLE held = INVALID_HANDLE_VALUE;
    CodeChange change;
    change.Used = FourCC{'X', 'V', 'I', 'D'};
    change.Approve = [&](const FileIdentity&, std::span<const RunChange>) -> Status {
        held = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
        OVERLAPPED start{};
        EXPECT_TRUE(::LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 4096, 0, &start));
        return Done{};
    };
    const auto patched = Patch(path, change);
    ::CloseHandle(held);
    ASSERT_FALSE(patched.Ok());
    EXPECT_EQ(patched.Error().Kind, FailureKind::Locked) << FailureMessage(patched.Error());
    EXPECT_FALSE(patched.Error().Changed) << FailureMessage(patched.Error());
    EXPECT_EQ(fixtures::ReadFile(path), original);
}

TEST(WindowsLongPath, AFileBeyond260CharactersIsChanged)
{
    fixtures::TempDir dir;
    const std::string path = LongPathIn(dir);
    ASSERT_GT(path.size(), 260u);
    const Bytes original = fixtures::MakeAvi("DIVX", "DX50");
    WriteWide(Wide(path), original);
    CodeChange change;
    change.Used = FourCC{'X', 'V', 'I', 'D'};
    const auto patched = Patch(path, change);
    ASSERT_TRUE(patched.Ok()) << FailureMessage(patched.Error());
    const Bytes now = ReadWide(Wide(path));
    RemoveLongPath(path);
    ASSERT_EQ(now.size(), original.size());
    EXPECT_EQ(fixtures::DiffOffsets(original, now).size(), 4u);
}

} // namespace
