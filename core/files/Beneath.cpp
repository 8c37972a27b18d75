// Names resolved beneath a folder on POSIX: one folder at a time, each
// opened from the one before with O_NOFOLLOW, so that no link on the way
// (swapped in or there from the start) leads out of the folder.

#include "files/File.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

namespace velmora {

namespace {

// O_PATH: a folder one may pass through but not list is still a way.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

Failure ErrnoFailure(int err) { return SystemFail(KindOfErrno(err), ErrnoSentence(err)); }

// Why a folder on the way could not be opened: a link, or the system's error.
Failure NoWayThrough(int dirFd, const std::string& name, const std::string& shown, int err)
{
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return SystemFail(FailureKind::NotRegularFile, Say(SentenceId::FolderOnWayIsLink, {FileName(shown)}));
    return ErrnoFailure(err);
}

} // namespace

Result<BaseFolder> OpenBaseFolder(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return SystemFail(FailureKind::Missing, Say(SentenceId::ZeroByteName));
    const int fd = Sys().Open(AT_FDCWD, path.empty() ? "." : path.c_str(), kFolderFlags);
    if (fd < 0)
        return ErrnoFailure(errno);
    return BaseFolder{std::make_shared<const Descriptor>(fd), path};
}

Result<FilePlace> PlaceBeneath(const BaseFolder& base, const std::string& relative)
{
    const auto steps = StepsOf(relative);
    if (!steps)
        return steps.Error();
    const std::vector<std::string>& names = *steps;
    std::shared_ptr<const Descriptor> folder = base.Fd;
    std::string shown = base.ShownPath();
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        shown += names[i];
        const int fd = Sys().Open(folder->Get(), names[i].c_str(), kFolderFlags | O_NOFOLLOW);
        if (fd < 0)
            return NoWayThrough(folder->Get(), names[i], shown, errno);
        folder = std::make_shared<const Descriptor>(fd);
        shown += '/';
    }
    FilePlace place(std::move(folder), names.back(), base.ShownPath() + relative, false);
    place.SeenAsFile = false;
    return place;
}

} // namespace velmora
