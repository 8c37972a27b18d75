/*
 * Picks the folder for undo journals, names new ones, lists and removes them, and finds the newest
 * one that can still be undone. Two sets of helpers with the same signatures, one for Windows and
 * one for POSIX, sit below the shared functions, so those hold little platform code. The file name
 * carries the starting time in UTC at fixed width: NewJournalPath writes it, JournalPaths sorts by
 * it and BeganAt reads it back, so the three must change together. An empty folder string means
 * that no place is known.
 */
#include "journal/JournalPlace.h"

#include "Sentences.h"
#include "files/File.h"
#include "journal/Journal.h"

#ifdef _WIN32
#include "files/WideText.h"

#include <filesystem>
#include <io.h>
#include <process.h>
#include <system_error>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace velmora {

namespace {

bool IsJournalName(std::string_view name) { return name.starts_with("journal-") && name.ends_with(".jsonl"); }

#ifdef _WIN32
constexpr char kSeparator = '\\';

// Text that ToUtf16 cannot convert gives an empty path.
std::filesystem::path Native(const std::string& utf8)
{
    const auto wide = ToUtf16(utf8);
    return wide ? std::filesystem::path(std::wstring(wide->begin(), wide->end())) : std::filesystem::path();
}

std::string Utf8Of(const std::filesystem::path& path)
{
    const std::wstring& wide = path.native();
    return FromUtf16(std::u16string(wide.begin(), wide.end()));
}

// Each missing folder of the path; under the user's own profile, which only
// the user may read.
Status MakeFolders(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(Native(folder), error);
    if (error)
        return Fail(FailureKind::NoAccess,
                    Say(SentenceId::JournalFolderNotMade, {FileName(folder), Literal(error.message())}));
    return Done{};
}

// The journal names in the folder; false when it cannot be read.
bool Names(const std::string& folder, std::vector<std::string>& names)
{
    std::error_code error;
    std::filesystem::directory_iterator it(Native(folder), error);
    if (folder.empty() || error)
        return false;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = Utf8Of(it->path().filename());
        if (IsJournalName(name))
            names.push_back(name);
    }
    return true;
}

// The directory iterator reports through an error_code and not errno, so a fixed ENOENT stands in
// for the cause.
Failure FolderFailure(const std::string& folder)
{
    return Fail(FailureKind::Missing, Say(SentenceId::JournalFolderFailed, {FileName(folder), ErrnoSentence(ENOENT)}));
}

// The profile's folder is the user's alone by its access list.
Status CheckFolder(const std::string&) { return Done{}; }

std::int64_t FromUtc(std::tm& utc) { return std::int64_t(::_mkgmtime(&utc)); }

long ProcessId() { return long(::_getpid()); }

// The Windows gmtime_s takes the result first and the time second, the reverse of gmtime_r.
void GmTime(std::time_t secs, std::tm& utc) { ::gmtime_s(&utc, &secs); }
#else
constexpr char kSeparator = '/';

// Call this straight after the failed call: it reads errno, which is saved first because building
// the sentence could change it.
Failure FolderFailure(const std::string& folder)
{
    const int err = errno;
    return Fail(KindOfErrno(err), Say(SentenceId::JournalFolderFailed, {FileName(folder), ErrnoSentence(err)}));
}

// A new folder's name outlasts a crash as the journal in it does.
void SyncParent(const std::string& folder)
{
    // The parent of "/a/b" is "/a"; for "/a" the slash is at 0, and the minimum length of 1 keeps
    // "/". A failed open or sync is not reported.
    const std::string parent = folder.substr(0, std::max<std::size_t>(folder.rfind('/'), 1));
    const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Each missing folder of the path, made private to the user.
Status MakeFolders(const std::string& folder)
{
    // Starting at 1 skips the leading slash, and the step at size() takes the last part: "/a/b"
    // makes "/a" at 2 and "/a/b" at 4. A part that exists already is passed over with its mode
    // unchanged, which is why NewJournalPath still runs CheckFolder afterwards.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) == 0)
            SyncParent(part);
        else if (errno != EEXIST)
            return FolderFailure(part);
    }
    return Done{};
}

// The journal names in the folder; false when it cannot be read.
bool Names(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir))
        if (IsJournalName(entry->d_name))
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    return true;
}

// Opened without following a link, so the folder checked is the folder named.
Status CheckFolder(const std::string& folder)
{
    // Through the file layer's calls, which the fault tests make fail.
    const int fd = Sys().Open(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    const bool seen = fd >= 0 && Sys().Fstat(fd, &st) == 0;
    if (!seen && errno == ENOENT) {
        if (fd >= 0)
            Sys().Close(fd);
        return Fail(FailureKind::Missing, Say(SentenceId::JournalNoneIn, {FileName(folder)})); // never made yet
    }
    if (!seen) {
        // The failure is built before Close, which could overwrite the errno it reads.
        const Failure failure = FolderFailure(folder);
        if (fd >= 0)
            Sys().Close(fd);
        return failure;
    }
    Sys().Close(fd);
    if (st.st_uid != ::geteuid())
        return Fail(FailureKind::NoAccess, Say(SentenceId::JournalFolderOthers, {FileName(folder)}));
    // Write permission for group or others would let another user add or replace journals. Reading
    // is allowed: 0755 passes, 0775 is refused.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return Fail(FailureKind::NoAccess, Say(SentenceId::JournalFolderOpen, {FileName(folder)}));
    return Done{};
}

// Reads the fields as UTC; mktime would shift them by the local time zone.
std::int64_t FromUtc(std::tm& utc) { return std::int64_t(::timegm(&utc)); }

long ProcessId() { return long(::getpid()); }

void GmTime(std::time_t secs, std::tm& utc) { ::gmtime_r(&secs, &utc); }
#endif

} // namespace

// A relative $XDG_STATE_HOME is to be ignored, as the XDG base directories say.
std::string JournalFolder(std::string_view stateHome, std::string_view home)
{
    // With home "/h", a state home of "/s" gives "/s/velmora", while "s" or an empty one gives
    // "/h/.local/state/velmora".
    if (stateHome.starts_with('/'))
        return std::string(stateHome) + "/velmora";
    if (!home.empty())
        return std::string(home) + "/.local/state/velmora";
    return {};
}

std::string WindowsJournalFolder(std::string_view localAppData)
{
    return localAppData.empty() ? std::string() : std::string(localAppData) + "\\Velmora";
}

Status CheckJournalFolder(const std::string& folder)
{
    if (folder.empty())
        return Fail(FailureKind::Missing, Say(SentenceId::JournalNoPlace));
    return CheckFolder(folder);
}

// Only chooses the path; the file itself is not made here. Folders are made before the check,
// since CheckFolder fails on a missing one.
Result<std::string> NewJournalPath(const std::string& folder)
{
    if (folder.empty())
        return Fail(FailureKind::Missing, Say(SentenceId::JournalNoPlace));
    if (auto made = MakeFolders(folder); !made)
        return made.Error();
    if (auto safe = CheckFolder(folder); !safe)
        return safe.Error();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::time_t secs = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    const long micros = long(std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 1000000);
    std::tm utc{};
    GmTime(secs, utc);
    char name[96];
    // The time part takes 23 characters, and snprintf continues over its terminator. Second 0 with
    // 42 microseconds in process 731 gives "journal-19700101T000000.000042Z-731.jsonl". The
    // microseconds and process id keep apart batches begun in the same second.
    const std::size_t len = std::strftime(name, sizeof name, "journal-%Y%m%dT%H%M%S", &utc);
    std::snprintf(name + len, sizeof name - len, ".%06ldZ-%ld.jsonl", micros, ProcessId());
    return folder + kSeparator + name;
}

Result<std::vector<std::string>> JournalPaths(const std::string& folder)
{
    std::vector<std::string> names;
    if (!Names(folder, names))
        return FolderFailure(folder);
    // Zero-padded fields from year down to microsecond make byte order the order of time, oldest
    // first. LastJournalPath relies on this.
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
        name = folder + kSeparator + name;
    return names;
}

std::optional<std::int64_t> BeganAt(std::string_view path)
{
    // Without a separator, npos + 1 wraps to 0 and the whole text is the name.
    const std::string_view name = path.substr(path.find_last_of("/\\") + 1);
    std::tm utc{};
    int fields = 0;
    // 23 is the 8 characters of "journal-" plus the 15 of the time. The widths in sscanf are only
    // upper limits, so %n, which does not count among the 6 results, must also show that all 15
    // characters were used.
    if (!IsJournalName(name) || name.size() < 23 ||
        std::sscanf(std::string(name.substr(8, 15)).c_str(), "%4d%2d%2dT%2d%2d%2d%n", &utc.tm_year, &utc.tm_mon,
                    &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &fields) != 6 ||
        fields != 15)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 1970 and 01 become 70 and 0.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return FromUtc(utc);
}

Status RemoveJournal(const std::string& path)
{
    // A name without a readable starting time is refused, so a wrong path does not delete some
    // other file. The contents are not looked at.
    if (!BeganAt(path))
        return Fail(FailureKind::UnknownFormat, Say(SentenceId::JournalNotJournal, {FileName(path)}));
#ifdef _WIN32
    const auto wide = ToUtf16(path);
    const bool removed = wide && ::_wunlink(reinterpret_cast<const wchar_t*>(wide->c_str())) == 0;
#else
    const bool removed = ::unlink(path.c_str()) == 0;
#endif
    if (!removed) {
        const int err = errno;
        return Fail(KindOfErrno(err), Say(SentenceId::JournalNotWritten, {FileName(path), ErrnoSentence(err)}));
    }
    return Done{};
}

Result<std::string> LastJournalPath(const std::string& folder)
{
    if (auto safe = CheckJournalFolder(folder); !safe)
        return safe.Error();
    auto paths = JournalPaths(folder);
    if (!paths)
        return paths.Error();
    if (paths->empty())
        return Fail(FailureKind::Missing, Say(SentenceId::JournalNoneIn, {FileName(folder)}));
    // Newest first, passing over journals already undone or without entries. One that cannot be
    // read, or that belongs to another user, ends the search with a failure, so an older batch is
    // not picked in its place.
    for (auto it = paths->rbegin(); it != paths->rend(); ++it) {
        auto contents = ReadJournal(*it);
        if (!contents)
            return contents.Error();
        if (contents->OthersFile)
            return Fail(FailureKind::NoAccess, Say(SentenceId::JournalOthers, {FileName(*it)}));
        if (!contents->Undone && !contents->Entries.empty())
            return *it;
    }
    return Fail(FailureKind::Missing, Say(SentenceId::JournalNoneToUndo, {FileName(folder)}));
}

} // namespace velmora
