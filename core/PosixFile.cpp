#include "PosixFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace velmora {

namespace {

int RealOpen(const char* path, int flags) { return ::open(path, flags); }

const SysCalls kReal{::stat, RealOpen, ::fstat, ::flock, ::pread, ::pwrite, ::fsync, ::close};

FailureKind KindOf(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return FailureKind::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
        return FailureKind::NoAccess;
    default:
        return FailureKind::IoError;
    }
}

Failure ErrnoFailure(int err, bool changed = false)
{
    return SystemFail(KindOf(err), std::generic_category().message(err), changed);
}

Status NotRegular(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return Done{};
    if (S_ISDIR(st.st_mode))
        return SystemFail(FailureKind::NotRegularFile, "it is a folder, not a file");
    return SystemFail(FailureKind::NotRegularFile, "it is not a regular file");
}

// O_NONBLOCK keeps a FIFO swapped in after the check from hanging the open;
// reads and writes of regular files ignore it, so it stays set. The access
// time is left alone where the kernel lets us (only the owner may ask).
int OpenQuietly(const std::string& path, int access)
{
    const int flags = access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = Sys().Open(path.c_str(), flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
    return Sys().Open(path.c_str(), flags);
}

} // namespace

SysCalls& Sys()
{
    static SysCalls calls = kReal;
    return calls;
}

const SysCalls& RealSysCalls() { return kReal; }

PosixFile::PosixFile(PosixFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), identity_(other.identity_) {}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            Sys().Close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        identity_ = other.identity_;
    }
    return *this;
}

PosixFile::~PosixFile()
{
    if (fd_ >= 0)
        Sys().Close(fd_);
}

Result<PosixFile> PosixFile::OpenExisting(const std::string& path)
{
    PosixFile file;
    if (auto opened = file.OpenChecked(path, true); !opened)
        return opened.Error();
    return file;
}

Result<PosixFile> PosixFile::OpenForReading(const std::string& path)
{
    PosixFile file;
    if (auto opened = file.OpenChecked(path, false); !opened)
        return opened.Error();
    return file;
}

Status PosixFile::OpenChecked(const std::string& path, bool forWriting)
{
    struct stat st {};
    // Refuse folders, FIFOs and devices before opening them at all.
    if (Sys().Stat(path.c_str(), &st) != 0)
        return ErrnoFailure(errno);
    if (auto regular = NotRegular(st); !regular)
        return regular;
    // The read-only mark is honoured even where permissions would let us write.
    if (forWriting && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return SystemFail(FailureKind::NoAccess, "it is read-only");
    fd_ = OpenQuietly(path, forWriting ? O_RDWR : O_RDONLY);
    if (fd_ < 0)
        return ErrnoFailure(errno);
    if (Sys().Fstat(fd_, &st) != 0)
        return ErrnoFailure(errno);
    if (auto regular = NotRegular(st); !regular)
        return regular;
    if (forWriting && Sys().Flock(fd_, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? SystemFail(FailureKind::Locked, "another program has it locked")
                                    : ErrnoFailure(errno);
    identity_ = {st.st_dev, st.st_ino, std::uint64_t(st.st_size)};
    return Done{};
}

Result<std::size_t> PosixFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf)
{
    std::size_t done = 0;
    while (done < buf.size()) {
        const ssize_t n = Sys().Pread(fd_, buf.data() + done, buf.size() - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ErrnoFailure(errno);
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

Status PosixFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> buf)
{
    std::size_t written = 0;
    while (written < buf.size()) {
        const ssize_t n = Sys().Pwrite(fd_, buf.data() + written, buf.size() - written, off_t(offset + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ErrnoFailure(errno, written > 0);
        if (n == 0)
            return SystemFail(FailureKind::IoError, "nothing more could be written", written > 0);
        written += std::size_t(n);
    }
    return Done{};
}

Status PosixFile::Sync()
{
    if (Sys().Fsync(fd_) == 0)
        return Done{};
    return ErrnoFailure(errno);
}

Status PosixFile::Close()
{
    // The descriptor is gone after close whatever it returns; never retry it.
    if (Sys().Close(std::exchange(fd_, -1)) == 0)
        return Done{};
    return ErrnoFailure(errno);
}

} // namespace velmora
