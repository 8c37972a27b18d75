#include "Walk.h"

#include "Containers.h"
#include "PosixFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace velmora::cli {

namespace {

std::string Join(const std::string& folder, const std::string& name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A folder that could not be read, by the errno of the call that failed.
Failure FolderFailure(WordsId what)
{
    const int err = errno;
    return SystemFail(KindOfErrno(err), Say(what, {ErrnoWords(err)}));
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

class Walker {
public:
    Walker(std::vector<Target>& out, const Interrupt& interrupt) : out_(out), interrupt_(interrupt) {}

    // Entries in byte order, so a run over the same tree is the same run.
    void Folder(const std::string& path)
    {
        std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
        if (!dir) {
            out_.push_back({path, FolderFailure(WordsId::FolderUnreadable)});
            return;
        }
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* entry = readdir(dir.get())) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
        if (errno != 0)
            out_.push_back({path, FolderFailure(WordsId::FolderUnreadableToEnd)});
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (interrupt_.Asked())
                return;
            Entry(dirfd(dir.get()), Join(path, name), name);
        }
    }

private:
    // A link is looked at, not through, so a linked folder is never entered;
    // a link to a media file is taken like the file.
    void Entry(int dirFd, const std::string& path, const std::string& name)
    {
        struct stat st {};
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return; // gone since the folder was read
        if (S_ISDIR(st.st_mode)) {
            Folder(path);
            return;
        }
        if (!IsMediaName(name))
            return;
        if (S_ISLNK(st.st_mode) && fstatat(dirFd, name.c_str(), &st, 0) != 0)
            return; // the link leads nowhere
        if (S_ISREG(st.st_mode))
            out_.push_back({path, std::nullopt});
    }

    std::vector<Target>& out_;
    const Interrupt& interrupt_;
};

} // namespace

bool IsMediaName(std::string_view name)
{
    return HasContainerExtension(name);
}

std::vector<Target> CollectTargets(const std::vector<std::string>& paths, bool recursive, const Interrupt& interrupt)
{
    std::vector<Target> targets;
    Walker walker(targets, interrupt);
    for (const std::string& path : paths) {
        if (interrupt.Asked())
            break;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            targets.push_back({path, std::nullopt});
        else if (recursive)
            walker.Folder(path);
        else
            targets.push_back({path, SystemFail(FailureKind::NotRegularFile, Say(WordsId::FolderNeedsRecursion))});
    }
    return targets;
}

} // namespace velmora::cli
