#pragma once
// The steps that the window's apply, the one-open patch and repair share:
// put codes into the loaded regions, make sure the file still holds what was
// loaded, write, sync, read back and verify. They know regions, fields and
// checksums, never a container.

#include "files/File.h"
#include "header/HeaderImage.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// What a change of a file's codes came to.
enum class PatchAction {
    Changed,     // written, synced and read back
    Unchanged,   // the codes already were the new ones, or no field to change
    Skipped,     // a condition did not hold
    WouldChange, // a dry run that would have written
};

// A copy of the header prefix as the window's buffer holds it until apply: an
// Ogg page's checksum field is zero there.
void PrepareLoaded(std::span<std::uint8_t> headerBuf, const HeaderLayout& layout);

// What the file must still be at the moment of writing.
struct Expected {
    FileIdentity Identity;         // as opened, or after this program's last write
    const Regions& Loaded;         // the bytes as loaded
    const Regions& LastWritten;    // or as this program last wrote them (empty: none)
    bool EarlierWriteTorn = false; // an earlier write stopped part-way
};

// Looks at the file again: the same file, untouched since, every region as
// expected. `file` is as just opened: its identity was read under its locks.
// Gives the regions now on disk.
Result<Regions> CheckStillLoaded(File& file, const Expected& expected, const std::string& path);

// The file as opened now is the one read before (`read`): the same file, of
// the same length, with the same modification and change times.
Status SameAsRead(const FileIdentity& now, const FileIdentity& read, const std::string& path);

// Just before a write: the file is still as read a moment ago (`read`, its
// identity then), the same file with the same length and times, and each run
// still holds its old bytes. Another program that takes no locks may have
// written since; then nothing is written, and the failure says so.
Status StillAsRead(File& file, const FileIdentity& read, std::span<const RunChange> runs, const std::string& path);

// Called under the locks, after the file was found to be the one opened and
// before its first byte is written, with its identity and every run the
// write will make. A failure refuses the write: nothing is written.
using BeforeWrite = std::function<Status(const FileIdentity& identity, std::span<const RunChange> runs)>;

struct Written {
    std::vector<RunChange> Runs;
    FileIdentity Identity; // the file's, right after the write, once RestatWritten read it
};

// The runs a write of `wanted` over `onDisk` makes: each changed code alone,
// or, in a region that holds a checksum, one run from the first changed byte
// to the last, so that a page is never half old and half new in two writes;
// with the bytes before and after each, as a journal keeps them.
std::vector<RunChange> ChangedRuns(const Regions& onDisk, const Regions& wanted, const HeaderLayout& layout);

// Writes only the bytes of `wanted` that differ from `onDisk`. A failure
// says whether any byte was written.
Result<Written> WriteChanges(File& file, const Regions& onDisk, const Regions& wanted, const HeaderLayout& layout,
                             const std::string& path);

// Reads the file's identity as the write left it, for a later write from the
// same loaded header; a one-time patch needs none (a stat of its own: a round
// trip on network storage).
Status RestatWritten(File& file, Written& written, const std::string& path);

// After a write: fsync, read back from the storage the span of each region
// that the runs lie in and check it holds what was meant, close. The layout
// is not needed for it: the checksums were computed over the bytes meant.
Status FinishWrite(File& file, const Regions& wanted, const Written& written, const HeaderLayout& layout,
                   const std::string& path);

} // namespace velmora
