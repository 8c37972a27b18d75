#include "FolderWalk.h"

#include "files/File.h"
#include "packages/Reference.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
Failure FolderFailure(SentenceId what)
{
    const int err = errno;
    return SystemFail(KindOfErrno(err), Say(what, {ErrnoSentence(err)}));
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// How many walked folders stay open for the batch; any further one is opened
// again from its parent for each file in it. Well below the descriptors a
// process may have, which the files worked on need too.
std::size_t FoldersToHold()
{
    constexpr std::size_t kMost = 256;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kMost;
    return std::min<std::size_t>(kMost, limit.rlim_cur / 4);
}

// A name in a folder, and the kind of file the folder says it is (DT_REG,
// DT_DIR...; DT_UNKNOWN where the file system does not say).
struct Named {
    std::string Name;
    unsigned char Kind;
    bool operator<(const Named& other) const { return Name < other.Name; }
};

// The names in a folder but . and .., in byte order, so that a run over the
// same tree is the same run; read from a copy of the folder's descriptor.
std::vector<Named> NamesIn(const Folder::Opened& folder, std::vector<Target>& out)
{
    std::vector<Named> names;
    const int copy = fcntl(folder.Fd->Get(), F_DUPFD_CLOEXEC, 0);
    std::unique_ptr<DIR, DirCloser> dir(copy >= 0 ? fdopendir(copy) : nullptr);
    if (!dir) {
        const int err = errno;
        if (copy >= 0)
            close(copy);
        errno = err;
        out.push_back({folder.Node->Path(), FolderFailure(SentenceId::FolderUnreadable)});
        return names;
    }
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back({std::string(name), entry->d_type});
    }
    if (errno != 0)
        out.push_back({folder.Node->Path(), FolderFailure(SentenceId::FolderUnreadableToEnd)});
    std::sort(names.begin(), names.end());
    return names;
}

class Walker : public FolderWalk {
public:
    Walker(std::vector<Target>& out, const Interrupt& interrupt) : out_(out), interrupt_(interrupt) {}

    bool IsFolder(const std::string& path) const override
    {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    void Walk(const std::string& folder) override { Walk(folder, Folder::OpenTop(folder, Hold())); }

private:
    void Walk(const std::string& path, const Result<Folder::Opened>& opened)
    {
        if (!opened) {
            out_.push_back({path, opened.Error()});
            return;
        }
        for (const Named& named : NamesIn(*opened, out_)) {
            if (interrupt_.Asked())
                return;
            Entry(*opened, named);
        }
    }

    // A link is looked at, not through, so a linked folder is never entered;
    // a link to a media file is taken like the file.
    // A regular file the folder names is taken without a stat of its own (a
    // round trip each on network storage): its open looks at it anyway.
    void Entry(const Folder::Opened& folder, const Named& named)
    {
        const std::string& name = named.Name;
        const std::string path = Join(folder.Node->Path(), name);
        if (named.Kind == DT_REG) {
            if (IsMediaName(name))
                out_.push_back({path, std::nullopt, folder.Node, name, false});
            return;
        }
        const int dirFd = folder.Fd->Get();
        struct stat st {};
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return; // gone since the folder was read
        if (S_ISDIR(st.st_mode)) {
            Walk(path, Folder::OpenIn(folder, name, path, Hold()));
            return;
        }
        if (!IsMediaName(name))
            return;
        const bool link = S_ISLNK(st.st_mode);
        if (link && fstatat(dirFd, name.c_str(), &st, 0) != 0)
            return; // the link leads nowhere
        if (S_ISREG(st.st_mode))
            out_.push_back({path, std::nullopt, folder.Node, name, link});
    }

    bool Hold()
    {
        if (held_ == most_)
            return false;
        ++held_;
        return true;
    }

    std::vector<Target>& out_;
    const Interrupt& interrupt_;
    const std::size_t most_ = FoldersToHold();
    std::size_t held_ = 0;
};

} // namespace

std::unique_ptr<FolderWalk> SystemWalk(std::vector<Target>& out, const Interrupt& interrupt)
{
    return std::make_unique<Walker>(out, interrupt);
}

Target WatchedTarget(const std::string& path)
{
    const std::string folder = FolderOf(path);
    auto opened = Folder::OpenTop(folder.empty() ? "." : folder, true);
    if (!opened)
        return {path, opened.Error()};
    return {path, std::nullopt, opened->Node, path.substr(folder.size()), false};
}

Result<FilePlace> PlaceOf(const Target& target)
{
    if (!target.In)
        return FilePlace(target.Path);
    auto folder = target.In->Reach();
    if (!folder)
        return folder.Error();
    return FilePlace(*folder, target.Name, target.Path, target.ThroughLink);
}

} // namespace velmora::cli
