// The least a patch can do, per file: open, pread 193, pwrite 192 at offset
// 0, fsync, close; nothing checked beyond the calls' results. Each run writes
// the other of two codes at the used code's place, so every write changes
// bytes. With --read-back, after fsync the file's cached pages are dropped and
// the 192 bytes read again from storage and compared, as the core does.
// With --threads N the files are shared out over N threads, each taking the
// next file not yet taken: the same loop, overlapped as a batch of
// velmora-cli overlaps it.
// The baseline for velmora-cli, built and linked as it is.
// Usage: PlainPatch [--read-back] [--threads N] FILE...

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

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
    const bool readBack = argc > first && std::strcmp(argv[first], "--read-back") == 0;
    first += readBack ? 1 : 0;
    int threads = 1;
    if (argc > first + 1 && std::strcmp(argv[first], "--threads") == 0) {
        threads = std::atoi(argv[first + 1]);
        first += 2;
    }
    std::atomic<int> next{first};
    std::atomic<bool> ok{true};
    const auto loop = [&] {
        for (int i = next++; i < argc && ok; i = next++)
            if (!PatchOne(argv[i], readBack)) {
                std::perror(argv[i]);
                ok = false;
            }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(loop);
    loop();
    for (std::thread& t : pool)
        t.join();
    return ok ? 0 : 1;
}
