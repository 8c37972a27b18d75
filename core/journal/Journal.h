#pragma once
// The undo journal: one JSON line per file, written and made durable before
// any byte of that file changes, holding the file's name, its identity and
// each run of bytes the write changes with the bytes before and after.
//
//   {"velmora_journal":2,"crc32":"5b7f0d1e"}                (first line)
//   {"path":"a.avi","path_hex":"612e617669","cwd_hex":"2f76","device":2049,
//    "inode":131,"size":5678,"born":[1766570000,12],"modified":[..,..],
//    "changed":[..,..],"runs":[{"offset":112,"old":"44495658","new":"58564944"}],
//    "crc32":"0c1d9a42"}
//
// Every line ends in "crc32": the CRC-32 of the line's text without that
// field (the brace before it closing the object), as eight hex digits; a
// line whose checksum fails, or that has none, is damaged. Journals of the
// release before say version 1 and carry no checksums; their lines are read
// as they are.
// "path_hex" is the name's bytes exactly as given; "path" is the same name as
// text, or null where it is not valid UTF-8; "cwd_hex" is the working folder
// a relative name was given in (empty when unknown). Times are [seconds,
// nanoseconds] as the file had them before the change; "born" is [0,0] where
// the file system keeps no birth time; "inode_high", after "inode", is the
// upper half of a Windows file id, written only where it is not 0;
// "keep_time":true, last, where the change was to keep the file's
// modification time, so that undo puts it back too. The first line may name
// the command ("command") that began the batch; an undo appends
//   {"undone":[1766570100,5],"files":3}
// so the journal stays a record of all that was done with it. Lines of
// several batches may follow each other.

#include "Result.h"
#include "files/File.h"
#include "header/HeaderImage.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct JournalEntry {
    std::string Path; // the bytes as given
    FileIdentity Identity;
    std::vector<RunChange> Runs;
    std::string Folder;    // the working folder, for a relative Path
    bool KeepTime = false; // the change kept the modification time
};

// The name to open: Path, within Folder when it is relative.
std::string PathToOpen(const JournalEntry& entry);

// An entry of a text that changed its length (a playlist given attributes):
// one run from the first byte, the old text whole, the new text whole.
bool WholeText(const JournalEntry& entry);

// One line, without its newline.
std::string JournalLine(const JournalEntry& entry);

struct JournalContents {
    std::vector<JournalEntry> Entries;
    std::vector<std::size_t> EntryLines;   // the line number (from 1) of each entry
    std::vector<std::size_t> DamagedLines; // lines that are no entry, nor a first line
    bool LastCutShort = false;             // the last line ends without its newline and reads as nothing
    std::string Command;                   // as the first line names it; empty where it does not
    bool Undone = false;                   // an undo of it has been recorded
    bool OthersFile = false;               // owned by another user
};

// A link, a FIFO or a device is refused, and so is a file whose first line
// is not a journal's.
Result<JournalContents> ReadJournal(const std::string& path);

// Appends the record of an undo of `files` files; the file must exist.
Status MarkUndone(const std::string& path, std::size_t files);

// Whether `path` may take a batch's journal: a name not yet taken, or a
// regular file of the user's whose first line is a journal's. Never
// follows a link, never blocks on a FIFO; nothing is made or changed.
Status CheckJournalPath(const std::string& path);

// A journal file that threads append to. The file is made at the first
// record, so a batch that changes nothing leaves none.
class Journal {
public:
    // `command` is what the first line names.
    explicit Journal(std::string path, std::string command = {}) : path_(std::move(path)), command_(std::move(command))
    {
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal();

    const std::string& Path() const { return path_; }

    // Returns once the line is on the storage. Lines that other threads hand
    // in meanwhile go out with it under one sync (a group commit). After a
    // failure every later record fails too, so the file never holds a line
    // after a torn one.
    Status Record(const JournalEntry& entry);

private:
    Status WriteAndSync(const std::string& lines);
    Status WriteLines(bool first, const std::string& lines);
    Status OpenOnce();
    Status CheckTaken(int fd);
    void ForgetFirstWrite();

    std::string path_;
    std::string command_;
    std::int64_t sizeAtOpen_ = 0; // what the file held before the first line of this batch
    bool made_ = false;           // the file was made by this batch
    int fd_ = -1;                 // touched only by the one thread that is writing
    bool folderSynced_ = false;   // likewise: the folder holds the file's name for good
    std::mutex mutex_;
    std::condition_variable synced_;
    std::string pending_;
    std::uint64_t queued_ = 0, durable_ = 0;
    bool writing_ = false;
    std::optional<Failure> broken_;
};

} // namespace velmora
