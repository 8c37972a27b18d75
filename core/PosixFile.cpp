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

IoError ErrnoError(int err) { return IoError{std::generic_category().message(err)}; }

std::optional<IoError> NotRegular(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return IoError{"it is a folder, not a file"};
    return IoError{"it is not a regular file"};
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

PosixFile PosixFile::OpenExisting(const std::string& path, std::optional<IoError>& error)
{
    PosixFile file;
    error = file.OpenAndLock(path);
    if (error)
        file = PosixFile();
    return file;
}

std::optional<IoError> PosixFile::OpenAndLock(const std::string& path)
{
    struct stat st {};
    // Refuse folders, FIFOs and devices before opening them at all.
    if (Sys().Stat(path.c_str(), &st) != 0)
        return ErrnoError(errno);
    if (auto error = NotRegular(st))
        return error;
    // The read-only mark is honoured even where permissions would let us write.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return IoError{"it is read-only"};
    // O_NONBLOCK keeps a FIFO swapped in after the check from hanging the open;
    // reads and writes of regular files ignore it, so it stays set.
    fd_ = Sys().Open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        return ErrnoError(errno);
    if (Sys().Fstat(fd_, &st) != 0)
        return ErrnoError(errno);
    if (auto error = NotRegular(st))
        return error;
    if (Sys().Flock(fd_, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? IoError{"another program has it locked"} : ErrnoError(errno);
    identity_ = {st.st_dev, st.st_ino, std::uint64_t(st.st_size)};
    return std::nullopt;
}

std::optional<std::size_t> PosixFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf,
                                             std::optional<IoError>& error)
{
    std::size_t done = 0;
    while (done < buf.size()) {
        const ssize_t n = Sys().Pread(fd_, buf.data() + done, buf.size() - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return error = ErrnoError(errno), std::nullopt;
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

bool PosixFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> buf, std::size_t& written,
                        std::optional<IoError>& error)
{
    written = 0;
    while (written < buf.size()) {
        const ssize_t n = Sys().Pwrite(fd_, buf.data() + written, buf.size() - written, off_t(offset + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return error = n < 0 ? ErrnoError(errno) : IoError{"nothing more could be written"}, false;
        written += std::size_t(n);
    }
    return true;
}

bool PosixFile::Sync(std::optional<IoError>& error)
{
    if (Sys().Fsync(fd_) == 0)
        return true;
    error = ErrnoError(errno);
    return false;
}

bool PosixFile::Close(std::optional<IoError>& error)
{
    // The descriptor is gone after close whatever it returns; never retry it.
    const int rc = Sys().Close(std::exchange(fd_, -1));
    if (rc == 0)
        return true;
    error = ErrnoError(errno);
    return false;
}

} // namespace velmora
