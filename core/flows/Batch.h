#pragma once
// A batch over several files at once, for velmora-cli and the window's
// many-files Apply alike. Most of a patch's time is spent waiting for fsync,
// and the syncs of different files overlap, so a few workers finish a batch
// several times sooner than one file after another. Each file still goes
// through the core's patch whole; what is reported is reported by the
// calling thread alone, in the order of the files.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace velmora {

// Files worked on at once by default, chosen by measurement (bench/RESULTS.md):
// the workers mostly wait for the disk, first for the journal's sync, then
// for the file's, and the more of them wait together, the more each sync
// covers; 64 was the fastest or near it on 15 CPUs and pinned to 2.
constexpr unsigned kDefaultJobs = 64;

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

// Begins the items in order, on up to `jobs` threads (one job or one item:
// on the calling thread, one after another). Two items that name the same file never run at
// once: the later waits for the earlier. Once Stop holds, no item is begun;
// those begun are finished and reported. Gives the count of items reported.
std::size_t RunWorkers(const BatchWork& work, unsigned jobs);

} // namespace velmora
