// The least a patch can do, per file: open, pread 193, pwrite 192 at offset
// 0, fsync, close; nothing checked beyond the calls' results. Each run writes
// the other of two codes at the used code's place, so every write changes
// bytes. With --read-back, after fsync the file's cached pages are dropped and
// the 192 bytes read again from storage and compared, as the core does.
// The baseline for velmora-cli, built and linked as it is.
// Usage: PlainPatch [--read-back] FILE...

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr off_t kUsedAt = 188;

bool PatchOne(const char* path, bool readBack)
{
    unsigned char buf[193], back[192];
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::pread(fd, buf, sizeof buf, 0) == sizeof buf;
    if (ok)
        std::memcpy(buf + kUsedAt, buf[kUsedAt] == 'X' ? "DIVX" : "XVID", 4);
    ok = ok && ::pwrite(fd, buf, 192, 0) == 192 && ::fsync(fd) == 0;
    if (ok && readBack)
        ok = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0 && ::pread(fd, back, sizeof back, 0) == 192 &&
             std::memcmp(back, buf, sizeof back) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace

int main(int argc, char* argv[])
{
    int first = 1;
    const bool readBack = argc > 1 && std::strcmp(argv[1], "--read-back") == 0;
    first += readBack ? 1 : 0;
    for (int i = first; i < argc; ++i)
        if (!PatchOne(argv[i], readBack)) {
            std::perror(argv[i]);
            return 1;
        }
    return 0;
}
