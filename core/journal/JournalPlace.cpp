#include "journal/JournalPlace.h"

#include "files/File.h"

#ifdef _WIN32
#include "files/WideText.h"

#include <filesystem>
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
        return SystemFail(FailureKind::NoAccess, Literal("the journal folder " + folder + ": " + error.message()));
    return Done{};
}

// The newest journal name in the folder; false when it cannot be read.
bool NewestName(const std::string& folder, std::string& last)
{
    std::error_code error;
    std::filesystem::directory_iterator it(Native(folder), error);
    if (folder.empty() || error)
        return false;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = Utf8Of(it->path().filename());
        if (IsJournalName(name) && name > last)
            last = name;
    }
    return true;
}

long ProcessId() { return long(::_getpid()); }

void GmTime(std::time_t secs, std::tm& utc) { ::gmtime_s(&utc, &secs); }
#else
constexpr char kSeparator = '/';

Failure FolderFailure(const std::string& folder)
{
    const int err = errno;
    return SystemFail(KindOfErrno(err), Literal("the journal folder " + folder + ": " + Render(ErrnoWords(err))));
}

// A new folder's name outlasts a crash as the journal in it does.
void SyncParent(const std::string& folder)
{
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

// The newest journal name in the folder; false when it cannot be read.
bool NewestName(const std::string& folder, std::string& last)
{
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir))
        if (IsJournalName(entry->d_name) && entry->d_name > last)
            last = entry->d_name;
    ::closedir(dir);
    return true;
}

long ProcessId() { return long(::getpid()); }

void GmTime(std::time_t secs, std::tm& utc) { ::gmtime_r(&secs, &utc); }
#endif

} // namespace

// A relative $XDG_STATE_HOME is to be ignored, as the XDG base directories say.
std::string JournalFolder(std::string_view stateHome, std::string_view home)
{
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

Result<std::string> NewJournalPath(const std::string& folder)
{
    if (folder.empty())
        return Fail(FailureKind::Missing, "the undo journal has no place: no folder for it is set");
    if (auto made = MakeFolders(folder); !made)
        return made.Error();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::time_t secs = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    const long micros = long(std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 1000000);
    std::tm utc{};
    GmTime(secs, utc);
    char name[96];
    const std::size_t len = std::strftime(name, sizeof name, "journal-%Y%m%dT%H%M%S", &utc);
    std::snprintf(name + len, sizeof name - len, ".%06ldZ-%ld.jsonl", micros, ProcessId());
    return folder + kSeparator + name;
}

Result<std::string> LastJournalPath(const std::string& folder)
{
    std::string last;
    if (!NewestName(folder, last))
        return Fail(FailureKind::Missing, "there is no journal in " + (folder.empty() ? "the default place" : folder));
    if (last.empty())
        return Fail(FailureKind::Missing, "there is no journal in " + folder);
    return folder + kSeparator + last;
}

} // namespace velmora
