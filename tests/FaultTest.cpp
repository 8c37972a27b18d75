// Every file operation of open and apply made to fail in turn, through the
// file layer's system calls: the right error, never success, and the file
// either untouched or, once the write began, reported as possibly damaged.

#include "Fixtures.h"
#include "Words.h"
#include "files/File.h"
#include "write/LoadedHeader.h"
#include "write/Patch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace velmora;
using fixtures::Bytes;

namespace {

// Dropping the cache before the read-back is left out: where it fails, the
// read-back simply comes from the cache.
enum class Call { Stat, Open, Fstat, Flock, OfdLock, Pread, Pwrite, Fsync, Close, Lease };
constexpr Call kCalls[] = {Call::Stat,  Call::Open,   Call::Fstat, Call::Flock, Call::OfdLock,
                           Call::Pread, Call::Pwrite, Call::Fsync, Call::Close, Call::Lease};
const char* Name(Call c)
{
    static const char* names[] = {"stat",  "open",   "fstat", "flock", "ofd lock",
                                  "pread", "pwrite", "fsync", "close", "lease"};
    return names[int(c)];
}

// One fault: the nth call of a kind fails with `err`, or, when `err` is 0,
// transfers half its bytes and every later call of that kind transfers none.
struct Plan {
    Call call = Call::Stat;
    int nth = 1;
    int err = 0;
    int seen = 0;
    bool fired = false;
    bool shortFired = false;
    bool wrote = false; // a pwrite transferred bytes
} plan;

// Gives -1 with errno set when the plan's fault hits this call.
bool Hits(Call c)
{
    if (c != plan.call)
        return false;
    if (plan.shortFired)
        return true;
    if (++plan.seen != plan.nth)
        return false;
    plan.fired = true;
    return true;
}

int FailWith(int err) { return errno = err, -1; }

template <class Transfer> ssize_t Io(Call c, size_t count, Transfer transfer)
{
    if (!Hits(c))
        return transfer(count);
    if (plan.err != 0)
        return FailWith(plan.err);
    if (plan.shortFired)
        return 0;
    plan.shortFired = true;
    return transfer(count / 2);
}

const SysCalls kFaulty{
    [](int d, const char* p, struct stat* st, int f) {
        return Hits(Call::Stat) ? FailWith(plan.err) : RealSysCalls().Stat(d, p, st, f);
    },
    [](int d, const char* p, int f) { return Hits(Call::Open) ? FailWith(plan.err) : RealSysCalls().Open(d, p, f); },
    [](int fd, struct stat* st) { return Hits(Call::Fstat) ? FailWith(plan.err) : RealSysCalls().Fstat(fd, st); },
    [](int fd, int op) { return Hits(Call::Flock) ? FailWith(plan.err) : RealSysCalls().Flock(fd, op); },
    [](int fd, struct flock* l) { return Hits(Call::OfdLock) ? FailWith(plan.err) : RealSysCalls().OfdLock(fd, l); },
    [](int fd, void* b, size_t n, off_t o) {
        return Io(Call::Pread, n, [&](size_t k) { return RealSysCalls().Pread(fd, b, k, o); });
    },
    [](int fd, const void* b, size_t n, off_t o) {
        const ssize_t done = Io(Call::Pwrite, n, [&](size_t k) { return RealSysCalls().Pwrite(fd, b, k, o); });
        plan.wrote = plan.wrote || done > 0;
        return done;
    },
    [](int fd) { return Hits(Call::Fsync) ? FailWith(plan.err) : RealSysCalls().Fsync(fd); },
    [](int fd) {
        // A failing close still releases the descriptor, as on Linux.
        const bool hit = Hits(Call::Close);
        const int rc = RealSysCalls().Close(fd);
        return hit ? FailWith(plan.err) : rc;
    },
    RealSysCalls().DropCache,
    [](int fd, int type) { return Hits(Call::Lease) ? FailWith(plan.err) : RealSysCalls().Lease(fd, type); },
};

struct Arm {
    Arm(Call c, int nth, int err)
    {
        plan = Plan{c, nth, err};
        Sys() = kFaulty;
    }
    ~Arm() { Sys() = RealSysCalls(); }
};

std::string Describe(Call c, int nth, int err)
{
    return std::string(Name(c)) + " #" + std::to_string(nth) + " " + (err ? std::strerror(err) : "short");
}

// The failure names the system's reason and says the file changed exactly
// when a byte was written.
void ExpectReported(const Failure& failure, int err, bool wrote, const std::string& what)
{
    const std::string message = FailureMessage(failure);
    if (plan.call == Call::OfdLock && err == EACCES) {
        // POSIX lets a record lock's conflict be EACCES as well as EAGAIN.
        EXPECT_EQ(failure.Kind, FailureKind::Locked) << what;
    } else if (err) {
        EXPECT_NE(message.find(std::strerror(err)), std::string::npos) << what << "\n" << message;
    }
    EXPECT_EQ(failure.Changed, wrote) << what << "\n" << message;
    // A close that fails after the read-back: the change is whole, and the words say so.
    const bool verified = wrote && plan.call == Call::Close;
    EXPECT_EQ(failure.Verified, verified) << what << "\n" << message;
    const char* words = verified ? "written and read back" : wrote ? "may be damaged" : "has not been modified";
    EXPECT_NE(message.find(words), std::string::npos) << what << "\n" << message;
}

class FaultTest : public ::testing::Test {
protected:
    FaultTest()
    {
        header.AllocateHeaderBuf();
        fixtures::WriteFile(loaded, original);
        fixtures::WriteFile(other, original);
    }
    // Runs `op` with the nth call of each kind failing, for each nth the op
    // reaches; gives how many faults fired.
    template <class Op> int ForEachFault(Op op)
    {
        int fired = 0;
        for (Call c : kCalls)
            for (int err : {EIO, ENOSPC, EACCES, 0}) {
                if (err == 0 && c != Call::Pread && c != Call::Pwrite)
                    continue;
                if (c == Call::Lease && err == EACCES)
                    continue; // a lease refused to a non-owner only skips the check

                for (int nth = 1;; ++nth) {
                    fixtures::WriteFile(loaded, original);
                    EXPECT_TRUE(header.Open(loaded).Ok());
                    bool firedNow = false;
                    op(c, nth, err, firedNow);
                    if (!firedNow)
                        break;
                    ++fired;
                }
            }
        return fired;
    }

    // Runs `write`, which writes `loaded`, under each fault: a failed write
    // never says done, leaves the file alone unless a byte went out, and
    // never touches another file.
    template <class Write> int ForEachWriteFault(Write write)
    {
        return ForEachFault([&](Call c, int nth, int err, bool& firedNow) {
            const std::string what = Describe(c, nth, err);
            std::optional<decltype(write())> written;
            bool wrote = false;
            {
                Arm arm(c, nth, err);
                written = write();
                firedNow = plan.fired;
                wrote = plan.wrote;
            }
            if (!firedNow)
                return;
            ASSERT_FALSE(written->Ok()) << what;
            ExpectReported(written->Error(), err, wrote, what);
            if (!wrote) {
                EXPECT_EQ(fixtures::ReadFile(loaded), original) << what;
            }
            EXPECT_EQ(fixtures::ReadFile(other), original) << what;
        });
    }

    fixtures::TempDir dir;
    LoadedHeader header;
    const Bytes original = fixtures::MakeAvi("DIVX", "DX50");
    const std::string loaded = dir.File("loaded.avi");
    const std::string other = dir.File("other.avi");
};

TEST_F(FaultTest, AFailingOpenChangesNothing)
{
    const int fired = ForEachFault([&](Call c, int nth, int err, bool& firedNow) {
        const std::string what = Describe(c, nth, err);
        std::optional<Result<HeaderCodes>> result;
        {
            Arm arm(c, nth, err);
            result = header.Open(other);
            firedNow = plan.fired;
        }
        if (!firedNow)
            return;
        if (result->Ok()) {
            // Only a read of the first frame may fail and leave the open whole:
            // the stream is then not told.
            EXPECT_EQ(c, Call::Pread) << what;
            EXPECT_EQ((*result)->Stream.Kind, StreamKind::NotRecognised) << what;
            return;
        }
        ExpectReported(result->Error(), err, false, what);
        EXPECT_EQ(header.FilePath, loaded) << what;
        EXPECT_EQ(fixtures::ReadFile(other), original) << what;
    });
    EXPECT_GE(fired, 20);
    std::cout << "open faults: " << fired << "\n";
}

TEST_F(FaultTest, AFailingApplyNeverSaysDone)
{
    const int fired = ForEachWriteFault([&] { return header.Apply("XVID", "XVID"); });
    EXPECT_GE(fired, 30);
    std::cout << "apply faults: " << fired << "\n";
}

TEST_F(FaultTest, AFailingOneOpenPatchNeverSaysDone)
{
    CodeChange change;
    change.Used = change.Descr = FourCC{'X', 'V', 'I', 'D'};
    const int fired = ForEachWriteFault([&] { return Patch(loaded, change); });
    EXPECT_GE(fired, 20);
    std::cout << "one-open patch faults: " << fired << "\n";
}

} // namespace
