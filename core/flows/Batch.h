#pragma once
// A batch over several files at once, for velmora-cli and the window's
// many-files Apply alike. Most of a patch's time is spent waiting for fsync,
// and the syncs of different files overlap, so a few workers finish a batch
// several times sooner than one file after another. Each file still goes
// through the core's patch whole; what is reported is reported by the
// calling thread alone, in the order of the files.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace velmora {

// Files worked on at once where none is asked for: the pool's size then
// follows the storage. The workers mostly wait for it (a sync, a round trip to
// a NAS), so the slower each file's work comes back, the more files are
// worth having in flight: on a local disk a few dozen cover its syncs, on
// network storage, where each request waits a millisecond or more, hundreds.
constexpr unsigned kMeasuredJobs = 0;
constexpr unsigned kDefaultJobs = kMeasuredJobs;
constexpr unsigned kMostJobs = 256;

// The pool begins with kFirstJobs and, once kTimedFiles files are done,
// takes the size JobsForFileTime gives for the median of their times.
constexpr unsigned kFirstJobs = 32, kTimedFiles = 8;
unsigned JobsForFileTime(std::chrono::microseconds median);

// What names a file whatever path leads to it.
using FileKey = std::pair<std::uint64_t, std::uint64_t>; // device and inode (on Windows the file id's low half)

struct BatchWork {
    std::size_t Count = 0;
    // The file that item i names, where it can be told; on a worker.
    std::function<std::optional<FileKey>(std::size_t)> Key;
    // The work on item i; on a worker.
    std::function<void(std::size_t)> Work;
    // What is said of item i, on the calling thread, in the order of the items.
    std::function<void(std::size_t)> Report;
    // Asked on the calling thread: true once no further item is to be begun.
    std::function<bool()> Stop;
};

// Begins the items in order, on up to `jobs` threads (kMeasuredJobs: as many
// as the times of the first items call for; one job or one item: on the
// calling thread, one after another). Two items that name the same file never run at
// once: the later waits for the earlier. Once Stop holds, no item is begun;
// those begun are finished and reported. Gives the count of items reported.
std::size_t RunWorkers(const BatchWork& work, unsigned jobs);

} // namespace velmora
