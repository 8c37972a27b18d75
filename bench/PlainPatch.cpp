// The least a patch can do, per file: open, pread 193, pwrite 192 at offset
// 0, fsync, close; nothing checked beyond the calls' results. Each run writes
// the other of two codes at the used code's place, so every write changes
// bytes. With --read-back, after fsync the file's cached pages are dropped and
// the 192 bytes read again from storage and compared, as the core does.
// With --threads N the files are shared out over N threads, each taking the
// next file not yet taken: the same loop, overlapped as a batch of
// velmora-cli overlaps it.
// With --at, each FILE is OFFSET:PATH and the loop changes the four bytes of
// an MP4 sample entry's code at OFFSET, hev1 to hvc1 or avc3 to avc1 and
// back: pread 4, pwrite 4, fsync, and the read-back of those 4.
// The baseline for velmora-cli, built and linked as it is.
// Usage: PlainPatch [--read-back] [--at] [--threads N] FILE...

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

// The other code of the entry's family, in place; false for another code.
bool Swap(unsigned char* code)
{
    static const char* const kPairs[][2] = {{"hev1", "hvc1"}, {"avc3", "avc1"}};
    for (const auto& pair : kPairs)
        for (int side = 0; side < 2; ++side)
            if (std::memcmp(code, pair[side], 4) == 0) {
                std::memcpy(code, pair[1 - side], 4);
                return true;
            }
    return false;
}

bool PatchCodeAt(const char* arg, bool readBack)
{
    char* path = nullptr;
    const off_t at = std::strtoll(arg, &path, 10);
    if (*path++ != ':')
        return false;
    unsigned char code[4], back[4];
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::pread(fd, code, 4, at) == 4 && Swap(code) && ::pwrite(fd, code, 4, at) == 4 && ::fsync(fd) == 0;
    if (ok && readBack)
        ok = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0 && ::pread(fd, back, 4, at) == 4 &&
             std::memcmp(back, code, 4) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace

int main(int argc, char* argv[])
{
    int first = 1;
    const bool readBack = argc > first && std::strcmp(argv[first], "--read-back") == 0;
    first += readBack ? 1 : 0;
    const bool codeAt = argc > first && std::strcmp(argv[first], "--at") == 0;
    first += codeAt ? 1 : 0;
    int threads = 1;
    if (argc > first + 1 && std::strcmp(argv[first], "--threads") == 0) {
        threads = std::atoi(argv[first + 1]);
        first += 2;
    }
    std::atomic<int> next{first};
    std::atomic<bool> ok{true};
    const auto loop = [&] {
        for (int i = next++; i < argc && ok; i = next++)
            if (!(codeAt ? PatchCodeAt(argv[i], readBack) : PatchOne(argv[i], readBack))) {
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
