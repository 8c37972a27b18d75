// What a patch asks of the storage, where each request may be a round trip
// across a network: one open of a file no other program has open, and a
// read-back that the cache cannot answer.

#include "Fixtures.h"
#include "files/File.h"
#include "flows/Patch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;

namespace {

const Bytes kAvi = fixtures::MakeAvi("DIVX", "DX50");

CodeChange ToXvid()
{
    CodeChange c;
    c.Used = FourCC{'X', 'V', 'I', 'D'};
    return c;
}

// The opens of `path` by any program, as the kernel reports them.
class Opens {
public:
    explicit Opens(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The closes too, as the kernel merges an event into a like one just before.
        ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE);
    }
    ~Opens() { ::close(fd_); }
    int Count() const
    {
        alignas(inotify_event) char buf[4096];
        int n = 0;
        for (ssize_t got; (got = ::read(fd_, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
                n += (event->mask & IN_OPEN) != 0;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return n;
    }

private:
    int fd_;
};

// The check that no other program writes the file is asked of the descriptor
// that writes; only where another program has the file open does it take a
// look of its own, which must still let a file that is only read be changed.
TEST(StorageRequests, AFileNoOtherProgramHasOpenIsOpenedOnce)
{
    for (const bool otherReads : {false, true}) {
        SCOPED_TRACE(otherReads ? "another program reads it" : "no other program has it open");
        fixtures::TempDir dir;
        const std::string path = dir.File("clip.avi");
        fixtures::WriteFile(path, kAvi);
        const int reader = otherReads ? ::open(path.c_str(), O_RDONLY) : -1;
        const Opens opens(path);
        const auto patched = Patch(path, ToXvid());
        const int count = opens.Count();
        if (reader >= 0)
            ::close(reader);
        ASSERT_TRUE(patched.Ok()) << FailureMessage(patched.Error());
        EXPECT_EQ(fixtures::DiffOffsets(kAvi, fixtures::ReadFile(path)), fixtures::Ranges({{188, 192}}));
        if (!otherReads) {
            EXPECT_EQ(count, 1);
        }
    }
}

// The system drops only whole pages from the cache: a range of a few bytes
// left as it is would be read back from the copy the write left there.
TEST(StorageRequests, TheReadBackDropsWholePagesAroundEveryRun)
{
    static std::vector<std::pair<off_t, off_t>> dropped;
    dropped.clear();
    fixtures::TempDir dir;
    const std::string path = dir.File("clip.avi");
    fixtures::WriteFile(path, kAvi);
    Sys().DropCache = [](int fd, off_t offset, off_t len) {
        dropped.push_back({offset, len});
        return RealSysCalls().DropCache(fd, offset, len);
    };
    const auto patched = Patch(path, ToXvid());
    Sys() = RealSysCalls();
    ASSERT_TRUE(patched.Ok()) << FailureMessage(patched.Error());
    const off_t page = ::sysconf(_SC_PAGESIZE);
    ASSERT_FALSE(dropped.empty());
    bool covered = false;
    for (const auto& [offset, len] : dropped) {
        EXPECT_EQ(offset % page, 0) << offset;
        EXPECT_EQ(len % page, 0) << len;
        covered = covered || (offset <= 188 && offset + len >= 192);
    }
    EXPECT_TRUE(covered);
}

} // namespace
