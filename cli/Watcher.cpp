#include "Watcher.h"

#include "FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace velmora::cli {

namespace {

constexpr int kWaitMs = 200; // well within the second a signal must be heeded in
constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

std::string Join(const std::string& folder, const std::string& name)
{
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::int64_t Nanoseconds(const struct timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// The names in a folder but . and .., in byte order.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// A folder found in the tree, never through a link, as -r walks.
bool IsFolder(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder given, through a link too, as -r takes the folder an argument names.
bool IsGivenFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file systems whose changes made on another machine give no events here.
const char* NetworkSystem(const std::string& folder)
{
    struct statfs fs {};
    if (statfs(folder.c_str(), &fs) != 0)
        return nullptr;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:
        return "NFS";
    case 0x517B:
    case 0xFF534D42:
    case 0xFE534D42:
        return "SMB";
    case 0x65735546:
        return "FUSE";
    case 0x01021997:
        return "9P";
    case 0x00C36400:
        return "Ceph";
    default:
        return nullptr;
    }
}

} // namespace

Watcher::Watcher(std::vector<std::string> roots, Clock::duration settle, std::optional<Clock::duration> poll, Note note)
    : roots_(std::move(roots)), settle_(settle), poll_(poll), note_(std::move(note))
{
}

Watcher::~Watcher()
{
    if (fd_ >= 0)
        close(fd_);
}

std::optional<Watcher::State> Watcher::StateOf(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return State{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

void Watcher::Say(const std::string& key, const std::string& words)
{
    if (said_.emplace(key, true).second)
        note_(words);
}

// A folder given that is there no more: said once, and counted once.
void Watcher::Gone(const std::string& root)
{
    if (said_.emplace(root + "/gone", true).second) {
        note_(root + " is not a folder, or was removed or unmounted, so it is not watched; start watch again once "
                     "it is there.");
        ++rootsGone_;
    }
}

bool Watcher::Start()
{
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    begun_ = Nanoseconds(now);
    for (const std::string& root : roots_) {
        if (!IsGivenFolder(root)) {
            Gone(root);
        } else if (const char* system = poll_ ? nullptr : NetworkSystem(root)) {
            Say(root + "/net", root + " is on a " + system +
                                   " file system, where files written by another machine give no events; if files "
                                   "arrive that way, give --poll SECONDS to read the folders again at that interval.");
        }
    }
    if (poll_) {
        Rescan(); // what is there now is the first pass's
        nextPoll_ = Clock::now() + *poll_;
        return Watching();
    }
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        Say("init", std::string("The folders cannot be watched (") + std::strerror(errno) +
                        "; the system's limit fs.inotify.max_user_instances may be reached); give --poll SECONDS to "
                        "read them again at that interval instead.");
        return false;
    }
    for (const std::string& root : roots_)
        if (IsGivenFolder(root))
            AddTree(root, News::None);
    return !folders_.empty();
}

bool Watcher::Watching() const { return rootsGone_ < roots_.size(); }

std::size_t Watcher::Folders() const { return poll_ ? polled_ : folders_.size(); }

void Watcher::AddFolder(const std::string& folder)
{
    const int wd = inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
    if (wd >= 0) {
        folders_[wd] = folder;
        return;
    }
    if (errno == ENOSPC)
        Say("limit", "The system's limit of watched folders (fs.inotify.max_user_watches) is reached at " + folder +
                         ", so it and any further folder are not watched; raise the limit (sysctl "
                         "fs.inotify.max_user_watches=524288) or give --poll SECONDS to read the folders again at "
                         "that interval instead.");
    else
        Say(folder, folder + " cannot be watched (" + std::strerror(errno) + ").");
}

// A folder and those below it.
void Watcher::AddTree(const std::string& folder, News news)
{
    AddFolder(folder);
    for (const std::string& name : NamesIn(folder)) {
        const std::string path = Join(folder, name);
        if (IsFolder(path)) {
            AddTree(path, news);
        } else if (news != News::None && IsMediaName(name)) {
            const auto state = StateOf(path);
            if (state && (news == News::All || state->Changed >= begun_))
                pending_[path] = {*state, Clock::now()};
        }
    }
}

void Watcher::Heard(const std::string& path)
{
    if (const auto state = StateOf(path))
        pending_[path] = {*state, Clock::now()};
}

void Watcher::ReadEvents()
{
    struct pollfd wait {
        fd_, POLLIN, 0
    };
    if (::poll(&wait, 1, kWaitMs) <= 0)
        return; // nothing, or a signal
    alignas(struct inotify_event) std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t got = read(fd_, buffer.data(), buffer.size());
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer.data() + at);
            at += ssize_t(sizeof(struct inotify_event) + event->len);
            Take(*event);
        }
    }
}

void Watcher::Take(const struct inotify_event& event)
{
    if (event.mask & IN_Q_OVERFLOW) {
        Say("overflow", "More changed at once than the system could tell of; the folders are read again.");
        for (const std::string& root : roots_)
            if (IsGivenFolder(root))
                AddTree(root, News::SinceStart);
        return;
    }
    const auto folder = folders_.find(event.wd);
    if (folder == folders_.end())
        return;
    if (event.mask & IN_IGNORED) { // the folder is gone, or its file system unmounted
        if (std::find(roots_.begin(), roots_.end(), folder->second) != roots_.end())
            Gone(folder->second);
        folders_.erase(folder);
        return;
    }
    if (event.len == 0)
        return;
    const std::string path = Join(folder->second, event.name);
    if (event.mask & IN_ISDIR) {
        if (event.mask & (IN_CREATE | IN_MOVED_TO))
            AddTree(path, News::All);
    } else if ((event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) && IsMediaName(event.name)) {
        Heard(path);
    }
}

// Polling: every media file that is new or other than at the last reading
// is news, but for the first reading, which the first pass takes.
void Watcher::Rescan()
{
    const bool first = known_.empty() && nextPoll_ == Clock::time_point();
    std::map<std::string, State> now;
    std::vector<std::string> folders;
    for (const std::string& root : roots_)
        if (IsGivenFolder(root))
            folders.push_back(root);
        else
            Gone(root);
    polled_ = 0;
    while (!folders.empty()) {
        const std::string folder = folders.back();
        folders.pop_back();
        ++polled_;
        for (const std::string& name : NamesIn(folder)) {
            const std::string path = Join(folder, name);
            if (IsFolder(path))
                folders.push_back(path);
            else if (IsMediaName(name))
                if (const auto state = StateOf(path))
                    now[path] = *state;
        }
    }
    for (const auto& [path, state] : now)
        if (const auto old = known_.find(path); !first && (old == known_.end() || !(old->second == state)))
            pending_.try_emplace(path, Pending{state, Clock::now()});
    known_ = std::move(now);
}

// Another program has the file open for writing: a read lease is granted
// only while no descriptor has it so. Where leases cannot be had (another
// user's file, some network file systems) the settle time alone decides.
bool Watcher::BeingWritten(const std::string& path) const
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const int rc = fcntl(fd, F_SETLEASE, F_RDLCK);
    const int err = errno;
    if (rc == 0)
        fcntl(fd, F_SETLEASE, F_UNLCK);
    close(fd);
    return rc != 0 && (err == EAGAIN || err == EBUSY);
}

std::vector<std::string> Watcher::Settled(const Interrupt& interrupt)
{
    if (!poll_) {
        ReadEvents();
    } else {
        if (Clock::now() >= nextPoll_) {
            Rescan();
            nextPoll_ = Clock::now() + *poll_;
        }
        const struct timespec pause {
            0, kWaitMs * 1000000L
        };
        nanosleep(&pause, nullptr); // a signal ends it early
    }
    std::vector<std::string> ready;
    const auto now = Clock::now();
    for (auto it = pending_.begin(); it != pending_.end() && !interrupt.Asked();) {
        const auto state = StateOf(it->first);
        Pending& pending = it->second;
        if (!state) {
            it = pending_.erase(it); // gone, or no longer a file
            continue;
        }
        if (!(*state == pending.Seen)) {
            pending = {*state, now};
        } else if (now - pending.Since >= settle_) {
            if (const auto done = done_.find(it->first); done != done_.end() && done->second == *state) {
                it = pending_.erase(it); // our own write, or a look that wrote nothing
                continue;
            }
            if (!BeingWritten(it->first)) {
                ready.push_back(it->first);
                it = pending_.erase(it);
                continue;
            }
            pending.Since = now;
        }
        ++it;
    }
    return ready;
}

void Watcher::DoneIn(const std::string& folder)
{
    for (const std::string& name : NamesIn(folder))
        if (IsMediaName(name))
            Done(Join(folder, name));
}

void Watcher::Done(const std::string& path)
{
    if (const auto state = StateOf(path)) {
        done_[path] = *state;
        if (poll_)
            known_[path] = *state;
    }
}

} // namespace velmora::cli
