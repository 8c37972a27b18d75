#pragma once
// The thin file layer: one regular file, opened for reading and writing and
// held under exclusive locks for as long as it is open, or opened to be read.

#include "Result.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

namespace velmora {

// The system calls the layer makes, replaceable so tests can make each fail.
struct SysCalls {
    int (*Stat)(const char* path, struct stat* st);
    int (*Open)(const char* path, int flags);
    int (*Fstat)(int fd, struct stat* st);
    int (*Flock)(int fd, int operation);
    int (*OfdLock)(int fd, struct flock* lock); // fcntl F_OFD_SETLK
    ssize_t (*Pread)(int fd, void* buf, size_t count, off_t offset);
    ssize_t (*Pwrite)(int fd, const void* buf, size_t count, off_t offset);
    int (*Fsync)(int fd);
    int (*Close)(int fd);
    int (*DropCache)(int fd, off_t offset, off_t len); // posix_fadvise DONTNEED
};
SysCalls& Sys();
const SysCalls& RealSysCalls();

struct FileTime {
    std::int64_t Sec = 0, Nsec = 0;
    bool operator==(const FileTime&) const = default;
};

// Device and inode name the file whatever path leads to it; the birth,
// modification and change times tell a file that was written, or deleted and
// made again under a recycled inode number, from the one that was opened.
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    std::uint64_t Size = 0;
    FileTime Modified, Changed;
    FileTime Born; // zero where the file system keeps no birth time
    bool SameFileAs(const FileIdentity& other) const
    {
        return Device == other.Device && Inode == other.Inode && Born == other.Born;
    }
    bool SameTimes(const FileIdentity& other) const
    {
        return Modified == other.Modified && Changed == other.Changed;
    }
};

// What an errno from a file call means for the user: missing, no access, or
// an I/O error.
FailureKind KindOfErrno(int err);

class PosixFile {
public:
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&& other) noexcept;
    ~PosixFile();

    // Existing regular files only; never blocks on a FIFO or a device, and
    // fails at once when another process holds the lock.
    static Result<PosixFile> OpenExisting(const std::string& path);
    // The same checks, for reading alone: nothing is opened for writing.
    static Result<PosixFile> OpenForReading(const std::string& path);

    const FileIdentity& Identity() const { return identity_; }
    // Reads the identity again, as the file is now (after a write of ours).
    Status Restat();

    // Reads until `buf` is full or the file ends; gives the count read.
    Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf);
    // Writes all of `buf`; a failure after the first byte says the file changed.
    Status WriteAt(std::uint64_t offset, std::span<const std::uint8_t> buf);
    Status Sync();
    // Lets the next read of the range come from the storage rather than the
    // cache, where the system allows it; quietly does nothing where not.
    void DropCached(std::uint64_t offset, std::uint64_t len);
    Status Close();

private:
    PosixFile() = default;
    Status OpenChecked(const std::string& path, bool forWriting);
    int fd_ = -1;
    FileIdentity identity_;
};

} // namespace velmora
