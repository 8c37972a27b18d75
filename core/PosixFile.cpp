#include "PosixFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

namespace velmora {

namespace {

int RealOpen(const char* path, int flags) { return ::open(path, flags); }

int RealOfdLock(int fd, struct flock* lock) { return ::fcntl(fd, F_OFD_SETLK, lock); }

int RealDropCache(int fd, off_t offset, off_t len) { return ::posix_fadvise(fd, offset, len, POSIX_FADV_DONTNEED); }

const SysCalls kReal{::stat,  RealOpen, ::fstat, ::flock, RealOfdLock, ::pread,
                     ::pwrite, ::fsync,  ::close, RealDropCache};

FileTime TimeOf(const struct timespec& t) { return {std::int64_t(t.tv_sec), std::int64_t(t.tv_nsec)}; }

// The birth time where the file system keeps one. Not in the table of calls:
// without it the other times still tell a recycled inode, so its failure is
// never an error.
FileTime BirthTime(int fd)
{
    struct statx stx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &stx) != 0 || !(stx.stx_mask & STATX_BTIME))
        return {};
    return {std::int64_t(stx.stx_btime.tv_sec), std::int64_t(stx.stx_btime.tv_nsec)};
}

FileIdentity IdentityOf(int fd, const struct stat& st)
{
    return {st.st_dev, st.st_ino, std::uint64_t(st.st_size), TimeOf(st.st_mtim), TimeOf(st.st_ctim), BirthTime(fd)};
}

// Why a file cannot be opened for writing although its permissions allow it:
// the append-only or immutable attribute, which only `chattr` lifts.
std::optional<Words> AttributeThatForbids(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    int flags = 0;
    const bool got = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    if (got && (flags & FS_IMMUTABLE_FL))
        return Say(WordsId::Immutable);
    if (got && (flags & FS_APPEND_FL))
        return Say(WordsId::AppendOnly);
    return std::nullopt;
}

Failure ErrnoFailure(int err, bool changed = false) { return SystemFail(KindOfErrno(err), ErrnoWords(err), changed); }

Failure OpenFailure(int err, const std::string& path)
{
    if (err == EWOULDBLOCK) // a lease held by another process
        return SystemFail(FailureKind::Locked, Say(WordsId::LeasedByOther));
    if (err == EPERM)
        if (auto attribute = AttributeThatForbids(path))
            return SystemFail(FailureKind::NoAccess, *attribute);
    return ErrnoFailure(err);
}

// Both kinds of lock other programs take: flock, and fcntl or lockf record
// locks, which an open-file-description lock conflicts with.
Status LockExclusively(int fd)
{
    const Failure locked = SystemFail(FailureKind::Locked, Say(WordsId::LockedByOther));
    if (Sys().Flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? locked : ErrnoFailure(errno);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET; // l_start and l_len 0: the whole file
    if (Sys().OfdLock(fd, &range) != 0)
        return errno == EAGAIN || errno == EACCES ? locked : ErrnoFailure(errno);
    return Done{};
}

Status NotRegular(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return Done{};
    if (S_ISDIR(st.st_mode))
        return SystemFail(FailureKind::NotRegularFile, Say(WordsId::IsFolder));
    return SystemFail(FailureKind::NotRegularFile, Say(WordsId::NotRegular));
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

FailureKind KindOfErrno(int err)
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
    // The system would take the name only up to the zero byte: another file.
    if (path.find('\0') != std::string::npos)
        return SystemFail(FailureKind::Missing, Say(WordsId::ZeroByteName));
    struct stat st {};
    // Refuse folders, FIFOs and devices before opening them at all.
    if (Sys().Stat(path.c_str(), &st) != 0)
        return ErrnoFailure(errno);
    if (auto regular = NotRegular(st); !regular)
        return regular;
    // The read-only mark is honoured even where permissions would let us write.
    if (forWriting && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return SystemFail(FailureKind::NoAccess, Say(WordsId::ReadOnly));
    fd_ = OpenQuietly(path, forWriting ? O_RDWR : O_RDONLY);
    if (fd_ < 0)
        return OpenFailure(errno, path);
    // Locked before the identity is read, so it is the file as no program
    // that takes locks can change it while it stays open.
    if (forWriting)
        if (auto locked = LockExclusively(fd_); !locked)
            return locked;
    if (Sys().Fstat(fd_, &st) != 0)
        return ErrnoFailure(errno);
    if (auto regular = NotRegular(st); !regular)
        return regular;
    identity_ = IdentityOf(fd_, st);
    return Done{};
}

Status PosixFile::Restat()
{
    struct stat st {};
    if (Sys().Fstat(fd_, &st) != 0)
        return ErrnoFailure(errno);
    identity_ = IdentityOf(fd_, st);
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
            return SystemFail(FailureKind::IoError, Say(WordsId::NothingWritten), written > 0);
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

void PosixFile::DropCached(std::uint64_t offset, std::uint64_t len)
{
    Sys().DropCache(fd_, off_t(offset), off_t(len));
}

Status PosixFile::Close()
{
    // The descriptor is gone after close whatever it returns; never retry it.
    if (Sys().Close(std::exchange(fd_, -1)) == 0)
        return Done{};
    return ErrnoFailure(errno);
}

} // namespace velmora
