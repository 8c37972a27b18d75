#include "files/File.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <utility>

namespace velmora {

namespace {

int RealOpen(int dirFd, const char* name, int flags) { return ::openat(dirFd, name, flags); }

int RealOfdLock(int fd, struct flock* lock) { return ::fcntl(fd, F_OFD_SETLK, lock); }

int RealDropCache(int fd, off_t offset, off_t len) { return ::posix_fadvise(fd, offset, len, POSIX_FADV_DONTNEED); }

int RealLease(int fd, int type) { return ::fcntl(fd, F_SETLEASE, type); }

const SysCalls kReal{::fstatat, RealOpen, ::fstat, ::flock,       RealOfdLock, ::pread,
                     ::pwrite,  ::fsync,  ::close, RealDropCache, RealLease,   ::fdatasync};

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
    return {std::uint64_t(st.st_dev),
            std::uint64_t(st.st_ino),
            0,
            std::uint64_t(st.st_size),
            TimeOf(st.st_mtim),
            TimeOf(st.st_ctim),
            BirthTime(fd),
            std::uint64_t(st.st_nlink)};
}

int NoFollow(const FilePlace& place) { return place.FollowLink ? 0 : O_NOFOLLOW; }

// A descriptor of our own for a look at the file beside the one the layer
// keeps; not through the table of calls, as its failure only skips the look.
int OpenToLook(const FilePlace& place)
{
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | NoFollow(place);
    return ::openat(place.FolderFd(), place.Name.c_str(), flags);
}

// Why a file cannot be opened for writing although its permissions allow it:
// the append-only or immutable attribute, which only `chattr` lifts.
std::optional<Sentence> AttributeThatForbids(int fd)
{
    int flags = 0;
    const bool got = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (got && (flags & FS_IMMUTABLE_FL))
        return Say(SentenceId::Immutable);
    if (got && (flags & FS_APPEND_FL))
        return Say(SentenceId::AppendOnly);
    return std::nullopt;
}

std::optional<Sentence> AttributeThatForbids(const FilePlace& place)
{
    const int fd = OpenToLook(place);
    if (fd < 0)
        return std::nullopt;
    auto attribute = AttributeThatForbids(fd);
    ::close(fd);
    return attribute;
}

Failure ErrnoFailure(int err, bool changed = false)
{
    return SystemFail(KindOfErrno(err), ErrnoSentence(err), changed);
}

// A walk's file was a file when its folder was read, and a link put in its
// place could lead anywhere; a name resolved beneath a folder is never
// followed through a link, whenever it came.
Failure SymbolicLinkFailure(const FilePlace& place)
{
    if (!place.SeenAsFile)
        return SystemFail(FailureKind::NotRegularFile, Say(SentenceId::LinkNotFollowed));
    return SystemFail(FailureKind::Changed, Say(SentenceId::ReplacedBySymlink));
}

Failure OpenFailure(int err, const FilePlace& place)
{
    if (err == EWOULDBLOCK) // a lease held by another process
        return SystemFail(FailureKind::Locked, Say(SentenceId::LeasedByOther));
    if (err == EPERM)
        if (auto attribute = AttributeThatForbids(place))
            return SystemFail(FailureKind::NoAccess, *attribute);
    if (err == ELOOP && !place.FollowLink)
        return SymbolicLinkFailure(place);
    return ErrnoFailure(err);
}

// A lease of `type` taken and let go at once: 0, or the errno of its refusal.
int LeaseRefusal(int fd, int type)
{
    // A program opening the file for writing while the lease is held breaks
    // it with a signal to us, SIGIO unless told otherwise, which would end
    // the process: this descriptor's signal is one that is ignored.
    ::fcntl(fd, F_SETSIG, SIGURG);
    if (Sys().Lease(fd, type) != 0)
        return errno;
    ::fcntl(fd, F_SETLEASE, F_UNLCK); // the close lets it go too, should this fail
    return 0;
}

// What a lease's refusal says: nothing where leases are not allowed (not the
// owner, some file systems); where refused, another writer.
Status LeaseAnswer(int err)
{
    switch (err) {
    case 0:
    case EINVAL:
    case EACCES:
    case EPERM:
    case ENOLCK:
    case ENOSYS:
    case EOPNOTSUPP:
        return Done{};
    case EAGAIN:
    case EBUSY:
        return SystemFail(FailureKind::Locked, Say(SentenceId::WrittenByOtherNow));
    default:
        return ErrnoFailure(err);
    }
}

// A change made while another program has the file open for writing may be
// undone by that program's next write of its header (a recording still
// running). A read lease is granted only while no descriptor at all has the
// file open for writing, so it is asked for on a read-only descriptor of our
// own, with none of ours open for writing, and let go at once.
Status NoOtherWriter(const FilePlace& place)
{
    const int fd = OpenToLook(place);
    if (fd < 0 && errno == EWOULDBLOCK) // its lease is being broken: it may be gone by the open proper
        return OpenFailure(errno, place);
    if (fd < 0)
        return Done{}; // the open proper says why
    const int err = LeaseRefusal(fd, F_RDLCK);
    ::close(fd);
    return LeaseAnswer(err);
}

// The same asked of the descriptor of the open proper, which spares a second
// open (a round trip on network storage). A read-only one takes the read
// lease itself. One opened for writing takes a write lease, granted only
// while no other descriptor has the file open at all: only where another
// has it open, for reading or for writing, is the look above needed to tell
// which, and then `needLook` is set; so it is where a file system refuses
// write leases alone, so that the check is never skipped where it was made.
Status NoOtherWriter(int fd, bool forWriting, bool& needLook)
{
    const int err = LeaseRefusal(fd, forWriting ? F_WRLCK : F_RDLCK);
    needLook = forWriting &&
               (err == EAGAIN || err == EBUSY || err == EINVAL || err == ENOLCK || err == ENOSYS || err == EOPNOTSUPP);
    return needLook ? Done{} : LeaseAnswer(err);
}

// What opening for writing would meet, asked of a read-only descriptor: the
// same failures as the real open gives, so a dry run says what a run would do.
Status WritableAsFar(int fd, const FilePlace& place)
{
    struct statvfs fs {};
    if (::fstatvfs(fd, &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return ErrnoFailure(EROFS);
    if (auto attribute = AttributeThatForbids(fd))
        return SystemFail(FailureKind::NoAccess, *attribute);
    // Only the answers that the open itself would give count: a system that
    // cannot ask in this way says nothing about the file.
    const int follow = place.FollowLink ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::faccessat(place.FolderFd(), place.Name.c_str(), W_OK, AT_EACCESS | follow) != 0)
        if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)
            return OpenFailure(errno, place);
    return Done{};
}

// Both kinds of lock other programs take: flock, and fcntl or lockf record
// locks, which an open-file-description lock conflicts with.
Status LockExclusively(int fd)
{
    const Failure locked = SystemFail(FailureKind::Locked, Say(SentenceId::LockedByOther));
    if (Sys().Flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? locked : ErrnoFailure(errno);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET; // l_start and l_len 0: the whole file
    if (Sys().OfdLock(fd, &range) != 0)
        return errno == EAGAIN || errno == EACCES ? locked : ErrnoFailure(errno);
    return Done{};
}

Status NotRegular(const struct stat& st, const FilePlace& place)
{
    if (S_ISREG(st.st_mode))
        return Done{};
    if (S_ISLNK(st.st_mode))
        return SymbolicLinkFailure(place);
    if (S_ISDIR(st.st_mode))
        return SystemFail(FailureKind::NotRegularFile, Say(SentenceId::IsFolder));
    return SystemFail(FailureKind::NotRegularFile, Say(SentenceId::NotRegular));
}

// O_NONBLOCK keeps a FIFO swapped in after the check from hanging the open;
// reads and writes of regular files ignore it, so it stays set. The access
// time is left alone where the kernel lets us (only the owner may ask).
int OpenQuietly(const FilePlace& place, int access)
{
    const int flags = access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | NoFollow(place);
    const int fd = Sys().Open(place.FolderFd(), place.Name.c_str(), flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
    return Sys().Open(place.FolderFd(), place.Name.c_str(), flags);
}

} // namespace

SysCalls& Sys()
{
    static SysCalls calls = kReal;
    return calls;
}

const SysCalls& RealSysCalls() { return kReal; }

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)), identity_(other.identity_) {}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            Sys().Close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        identity_ = other.identity_;
    }
    return *this;
}

File::~File()
{
    if (fd_ >= 0)
        Sys().Close(fd_);
}

Descriptor::~Descriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Status File::OpenChecked(const FilePlace& place, Access access)
{
    // The system would take the name only up to the zero byte: another file.
    if (place.Name.find('\0') != std::string::npos)
        return SystemFail(FailureKind::Missing, Say(SentenceId::ZeroByteName));
    struct stat st {};
    // Refuse folders, FIFOs and devices before opening them at all.
    if (Sys().Stat(place.FolderFd(), place.Name.c_str(), &st, place.FollowLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return ErrnoFailure(errno);
    if (auto regular = NotRegular(st, place); !regular)
        return regular;
    const bool writes = access != Access::Read;
    // The read-only mark is honoured even where permissions would let us
    // write (as root); a file that grants reading to no one either is no
    // read-only file, and is not called one.
    if (writes && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return SystemFail(
            FailureKind::NoAccess,
            Say((st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0 ? SentenceId::NoReadNoWrite : SentenceId::ReadOnly));
    fd_ = OpenQuietly(place, access == Access::Write ? O_RDWR : O_RDONLY);
    if (fd_ < 0)
        return OpenFailure(errno, place);
    bool needLook = false;
    if (writes)
        if (auto alone = NoOtherWriter(fd_, access == Access::Write, needLook); !alone)
            return alone;
    if (needLook) {
        Sys().Close(std::exchange(fd_, -1)); // ours would count as a writer
        if (auto alone = NoOtherWriter(place); !alone)
            return alone;
        fd_ = OpenQuietly(place, O_RDWR);
        if (fd_ < 0)
            return OpenFailure(errno, place);
    }
    // Locked before the identity is read, so it is the file as no program
    // that takes locks can change it while it stays open.
    if (access == Access::Write)
        if (auto locked = LockExclusively(fd_); !locked)
            return locked;
    if (access == Access::AsIfWriting)
        if (auto writable = WritableAsFar(fd_, place); !writable)
            return writable;
    if (Sys().Fstat(fd_, &st) != 0)
        return ErrnoFailure(errno);
    if (auto regular = NotRegular(st, place); !regular)
        return regular;
    identity_ = IdentityOf(fd_, st);
    return Done{};
}

Status File::Restat()
{
    struct stat st {};
    if (Sys().Fstat(fd_, &st) != 0)
        return ErrnoFailure(errno);
    identity_ = IdentityOf(fd_, st);
    return Done{};
}

void File::WillRead(std::uint64_t offset, std::uint64_t len) const
{
    (void)::posix_fadvise(fd_, off_t(offset), off_t(len), POSIX_FADV_WILLNEED); // only a hint: never fails a patch
}

Result<std::size_t> File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf)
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

Status File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> buf)
{
    std::size_t written = 0;
    while (written < buf.size()) {
        const ssize_t n = Sys().Pwrite(fd_, buf.data() + written, buf.size() - written, off_t(offset + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ErrnoFailure(errno, written > 0);
        if (n == 0)
            return SystemFail(FailureKind::IoError, Say(SentenceId::NothingWritten), written > 0);
        written += std::size_t(n);
    }
    return Done{};
}

Status File::SetLength(std::uint64_t length)
{
    while (::ftruncate(fd_, off_t(length)) != 0)
        if (errno != EINTR)
            return ErrnoFailure(errno);
    return Done{};
}

Status File::Sync()
{
    if (Sys().Fsync(fd_) == 0)
        return Done{};
    return ErrnoFailure(errno);
}

Status File::SetModified(const FileTime& time)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(time.Sec), long(time.Nsec)}};
    if (::futimens(fd_, times) == 0)
        return Done{};
    return ErrnoFailure(errno);
}

void File::DropCached(std::uint64_t offset, std::uint64_t len)
{
    // The system drops only the whole pages within the range and keeps a
    // page the range covers in part: the range is widened to whole pages, or
    // a run of a few bytes would be read back from the cache. They are clean:
    // the write was synced before.
    static const std::uint64_t page = std::uint64_t(::sysconf(_SC_PAGESIZE));
    const std::uint64_t from = offset / page * page, to = (offset + len + page - 1) / page * page;
    Sys().DropCache(fd_, off_t(from), off_t(to - from));
}

Status File::Close()
{
    // The descriptor is gone after close whatever it returns; never retry it.
    if (Sys().Close(std::exchange(fd_, -1)) == 0)
        return Done{};
    return ErrnoFailure(errno);
}

} // namespace velmora
