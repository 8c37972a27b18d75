#include "JournalPlace.h"

#include "PosixFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace velmora {

namespace {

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

bool IsJournalName(std::string_view name) { return name.starts_with("journal-") && name.ends_with(".jsonl"); }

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

Result<std::string> NewJournalPath(const std::string& folder)
{
    if (folder.empty())
        return Fail(FailureKind::Missing, "neither $XDG_STATE_HOME nor $HOME is set, so the undo journal has no place");
    if (auto made = MakeFolders(folder); !made)
        return made.Error();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::time_t secs = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    const long micros = long(std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 1000000);
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char name[96];
    const std::size_t len = std::strftime(name, sizeof name, "journal-%Y%m%dT%H%M%S", &utc);
    std::snprintf(name + len, sizeof name - len, ".%06ldZ-%ld.jsonl", micros, long(::getpid()));
    return folder + "/" + name;
}

Result<std::string> LastJournalPath(const std::string& folder)
{
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir)
        return Fail(FailureKind::Missing, "there is no journal in " + (folder.empty() ? "the default place" : folder));
    std::string last;
    while (const dirent* entry = ::readdir(dir))
        if (IsJournalName(entry->d_name) && entry->d_name > last)
            last = entry->d_name;
    ::closedir(dir);
    if (last.empty())
        return Fail(FailureKind::Missing, "there is no journal in " + folder);
    return folder + "/" + last;
}

} // namespace velmora
