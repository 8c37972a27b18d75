#pragma once
// The thin file layer: one regular file, opened for reading and writing and
// held under exclusive locks for as long as it is open, or opened to be read.
// A file is found by its place: a name relative to an open folder.
// One interface, two implementations: File.cpp, and Win32File.cpp on
// Windows (whose calls are in Win32Calls.h).

#include "Result.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#endif

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

#ifndef _WIN32
// The system calls the layer makes, replaceable so tests can make each fail.
struct SysCalls {
    int (*Stat)(int dirFd, const char* name, struct stat* st, int flags); // fstatat
    int (*Open)(int dirFd, const char* name, int flags);                  // openat
    int (*Fstat)(int fd, struct stat* st);
    int (*Flock)(int fd, int operation);
    int (*OfdLock)(int fd, struct flock* lock); // fcntl F_OFD_SETLK
    ssize_t (*Pread)(int fd, void* buf, size_t count, off_t offset);
    ssize_t (*Pwrite)(int fd, const void* buf, size_t count, off_t offset);
    int (*Fsync)(int fd);
    int (*Close)(int fd);
    int (*DropCache)(int fd, off_t offset, off_t len); // posix_fadvise DONTNEED
    int (*Lease)(int fd, int type);                    // fcntl F_SETLEASE
    int (*SyncData)(int fd);                           // fdatasync: the journal's lines
};
SysCalls& Sys();
const SysCalls& RealSysCalls();
#endif

struct FileTime {
    std::int64_t Sec = 0, Nsec = 0;
    bool operator==(const FileTime&) const = default;
};

// Device and inode name the file whatever path leads to it; the birth,
// modification and change times tell a file that was written, or deleted and
// made again under a recycled inode number, from the one that was opened.
// On Windows the device is the volume's serial number and the inode the
// 128-bit file id, in two halves.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t InodeHigh = 0; // the file id's upper half on Windows; 0 elsewhere
    std::uint64_t Size = 0;
    FileTime Modified, Changed;
    FileTime Born;           // zero where the file system keeps no birth time
    std::uint64_t Links = 1; // its names (hard links): a write changes the file under every one
    bool SameFileAs(const FileIdentity& other) const
    {
        return Device == other.Device && Inode == other.Inode && InodeHigh == other.InodeHigh && Born == other.Born;
    }
    bool SameTimes(const FileIdentity& other) const { return Modified == other.Modified && Changed == other.Changed; }
};

// A descriptor closed when its last owner lets it go: a folder stays open
// for as long as files found in it are worked on.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
    int Get() const { return fd_; }

private:
    int fd_;
};

// Where a file is: a name relative to an open folder, and the path the user
// knows it by. A plain path is relative to the working folder and follows
// links as the system does. A name in a folder held open reaches the file in
// that very folder, whatever the folder's path leads to by now.
struct FilePlace {
    FilePlace(std::string path) : Name(path), Shown(std::move(path)) {}
    FilePlace(const char* path) : FilePlace(std::string(path)) {}
    FilePlace(std::shared_ptr<const Descriptor> folder, std::string name, std::string shown, bool followLink)
        : Folder(std::move(folder)), Name(std::move(name)), Shown(std::move(shown)), FollowLink(followLink)
    {
    }
#ifndef _WIN32
    int FolderFd() const { return Folder ? Folder->Get() : AT_FDCWD; }
#endif

    std::shared_ptr<const Descriptor> Folder; // none: the working folder
    std::string Name;                         // relative to the folder
    std::string Shown;                        // for messages
    bool FollowLink = true;                   // false: a link in its place is refused
    // With FollowLink false: a walk saw a file here, so a link in its place
    // came since; false where a link here is refused whatever it always was.
    bool SeenAsFile = true;
};

// A folder that names are resolved beneath: held open on POSIX, so that it
// stays the folder first reached; its path, as given, on Windows. The path
// is "" for the working folder, or ends in a separator.
struct BaseFolder {
    std::shared_ptr<const Descriptor> Fd; // none on Windows
    std::string Path;
    std::string Shown = {}; // how Path is shown in messages, where that differs
    const std::string& ShownPath() const { return Shown.empty() ? Path : Shown; }
};

// The folder at `path`, reached as the system reaches a path (a link on the
// way is followed: the user named it).
Result<BaseFolder> OpenBaseFolder(const std::string& path);

// The place of `relative` ("sub/init.mp4", '/' between names) beneath
// `base`: each folder on the way is reached from the one before and never
// through a link (on Windows, through no reparse point), and a link as the
// last name is refused too. "." and ".." and empty names are not taken.
Result<FilePlace> PlaceBeneath(const BaseFolder& base, const std::string& relative);
// The names of `relative`, for both faces of PlaceBeneath; refused where one is not taken.
Result<std::vector<std::string>> StepsOf(const std::string& relative);

// What an errno from a file call means for the user: missing, no access, or
// an I/O error.
FailureKind KindOfErrno(int err);

class File {
public:
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    // Existing regular files only; never blocks on a FIFO or a device, and
    // fails at once when another process holds the lock or has the file
    // open for writing (where the system can tell).
    static Result<File> OpenExisting(const FilePlace& place);
    // The same checks, for reading alone: nothing is opened for writing.
    static Result<File> OpenForReading(const FilePlace& place);
    // For a dry run: opened for reading alone, and refused wherever opening
    // for writing would be (a read-only file or file system, the append-only
    // or immutable attribute, no write permission, another writer).
    static Result<File> OpenAsIfForWriting(const FilePlace& place);

    const FileIdentity& Identity() const { return identity_; }
    // Reads the identity again, as the file is now (after a write of ours).
    Status Restat();

    // Reads until `buf` is full or the file ends; gives the count read.
    Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf);
    // A hint that [offset, offset + len) is read soon, so that the storage
    // may fetch such bytes together rather than one read after another.
    void WillRead(std::uint64_t offset, std::uint64_t len) const;
    // Writes all of `buf`; a failure after the first byte says the file changed.
    Status WriteAt(std::uint64_t offset, std::span<const std::uint8_t> buf);
    // Cuts the file to `length` bytes, or extends it with zeros: for a text
    // whose new length differs from the old.
    Status SetLength(std::uint64_t length);
    Status Sync();
    // Sets the modification time, as Identity() gives it, leaving the
    // other times to the system.
    Status SetModified(const FileTime& time);
    // Lets the next read of the range come from the storage rather than the
    // cache, where the system allows it; quietly does nothing where not.
    void DropCached(std::uint64_t offset, std::uint64_t len);
    Status Close();

private:
    enum class Access { Read, AsIfWriting, Write };
    File() = default;
    static Result<File> OpenWith(const FilePlace& place, Access access);
    Status OpenChecked(const FilePlace& place, Access access);
#ifdef _WIN32
    struct Range {
        std::uint64_t From, To;
    };
    std::optional<Result<std::size_t>> ReadUncached(std::uint64_t offset, std::span<std::uint8_t> buf);
    void* handle_ = nullptr;   // a HANDLE, or null
    void* uncached_ = nullptr; // a second HANDLE for reads past the cache, opened on demand
    std::wstring path_;        // as CreateFileW takes it, for that second handle
    std::vector<Range> dropped_;
#else
    int fd_ = -1;
#endif
    FileIdentity identity_;
};

} // namespace velmora
