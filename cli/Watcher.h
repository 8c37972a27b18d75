#pragma once
// The folders of watch, and every folder made in them later: which media
// files have been written or moved in and have since stayed unchanged for
// the settle time. Linux's inotify tells of them; with a poll interval, or
// where a folder cannot be watched, the folders are read again instead.

#include "Interrupt.h"

#include <sys/types.h>

struct inotify_event;

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

class Watcher {
public:
    using Clock = std::chrono::steady_clock;
    using Note = std::function<void(const std::string&)>;

    // `poll`: read the folders again at this interval rather than wait on
    // events. `note`: each trouble with the watch, said once.
    Watcher(std::vector<std::string> roots, Clock::duration settle, std::optional<Clock::duration> poll, Note note);
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;
    ~Watcher();

    // Watches the folders, before the first pass over them, so that a file
    // written meanwhile is not missed; false when no folder can be watched.
    bool Start();

    // Waits a moment for news (less than a second, so that a signal is seen
    // soon) and gives the files that have settled, in name order.
    std::vector<std::string> Settled(const Interrupt& interrupt);

    // A file worked on: as it is now, it gives no news, so that the close of
    // our own write, or a look that wrote nothing, is not taken for a writer's.
    void Done(const std::string& path);
    // The same for every media file in a folder: a package's, whose init
    // segments and playlists were worked on with it.
    void DoneIn(const std::string& folder);

    // False once every folder given is gone.
    bool Watching() const;
    // How many folders are watched now (read again, when polling).
    std::size_t Folders() const;

private:
    struct State {
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = 0;
        std::int64_t Modified = 0, Changed = 0; // in nanoseconds
        bool operator==(const State&) const = default;
    };
    struct Pending {
        State Seen;
        Clock::time_point Since;
    };

    // Which media files of a folder added are news: none (a folder given),
    // all (a folder made or moved in later), or those changed since the start
    // (after the system lost count of events).
    enum class News { None, All, SinceStart };

    static std::optional<State> StateOf(const std::string& path);
    void AddTree(const std::string& folder, News news);
    void AddFolder(const std::string& folder);
    void Heard(const std::string& path);
    void ReadEvents();
    void Take(const struct inotify_event& event);
    void Rescan();
    bool BeingWritten(const std::string& path) const;
    void Say(const std::string& key, const std::string& words);
    void Gone(const std::string& root);

    std::vector<std::string> roots_;
    Clock::duration settle_;
    std::optional<Clock::duration> poll_;
    Note note_;
    int fd_ = -1;
    std::map<int, std::string> folders_;     // watch descriptor: the folder's path
    std::map<std::string, State> known_;     // by polling: each file as last read
    std::map<std::string, Pending> pending_; // heard of, not yet settled
    std::map<std::string, State> done_;      // as they were when last worked on
    std::map<std::string, bool> said_;       // the troubles already said
    std::size_t polled_ = 0;                 // the folders of the last reading
    std::size_t rootsGone_ = 0;
    Clock::time_point nextPoll_;
    std::int64_t begun_ = 0; // the start, in nanoseconds since 1970, as file times are
};

} // namespace velmora::cli
