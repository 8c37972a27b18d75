#include "Folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora::cli {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool SameFolder(const struct stat& st, dev_t device, ino_t inode)
{
    return S_ISDIR(st.st_mode) && st.st_dev == device && st.st_ino == inode;
}

Failure Unreadable(int err)
{
    return SystemFail(KindOfErrno(err), Say(SentenceId::FolderUnreadable, {ErrnoSentence(err)}));
}

// The folder as opened: its identity read from the descriptor itself.
Result<Folder::Opened> Made(int fd, std::shared_ptr<const Folder> parent, const std::string& name,
                            const std::string& path, bool hold)
{
    if (fd < 0)
        return Unreadable(errno);
    auto owned = std::make_shared<const Descriptor>(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Unreadable(errno);
    auto node =
        std::make_shared<const Folder>(std::move(parent), name, path, st.st_dev, st.st_ino, hold ? owned : nullptr);
    return Folder::Opened{std::move(node), std::move(owned)};
}

} // namespace

Result<Folder::Opened> Folder::OpenTop(const std::string& path, bool hold)
{
    return Made(::open(path.c_str(), kFolderFlags), nullptr, path, path, hold);
}

Result<Folder::Opened> Folder::OpenIn(const Opened& parent, const std::string& name, const std::string& path, bool hold)
{
    return Made(::openat(parent.Fd->Get(), name.c_str(), kFolderFlags | O_NOFOLLOW), parent.Node, name, path, hold);
}

Result<std::shared_ptr<const Descriptor>> Folder::Reach() const
{
    std::shared_ptr<const Descriptor> above;
    struct stat st {};
    if (parent_) {
        auto reached = parent_->Reach();
        if (!reached)
            return reached.Error();
        above = *reached;
        if (::fstatat(above->Get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Moved(false);
    } else if (::stat(path_.c_str(), &st) != 0) {
        return Moved(false);
    }
    if (!SameFolder(st, device_, inode_))
        return Moved(S_ISLNK(st.st_mode));
    if (held_)
        return held_;
    const int fd = parent_ ? ::openat(above->Get(), name_.c_str(), kFolderFlags | O_NOFOLLOW)
                           : ::open(path_.c_str(), kFolderFlags);
    if (fd < 0)
        return Moved(errno == ELOOP);
    auto owned = std::make_shared<const Descriptor>(fd);
    if (::fstat(fd, &st) != 0 || !SameFolder(st, device_, inode_))
        return Moved(false);
    return owned;
}

Failure Folder::Moved(bool toLink) const
{
    const std::string how = toLink ? " was replaced by a symbolic link" : " was moved or replaced";
    return Fail(FailureKind::Changed,
                "the folder \"" + path_ + "\"" + how + " since it was read, so the file in it was not opened");
}

} // namespace velmora::cli
