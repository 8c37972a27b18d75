// The fault loop (FaultLoop.h) on the POSIX file layer: each system call of
// open and apply made to fail in turn through the SysCalls table.

#include "FaultLoop.h"
#include "files/File.h"

#include <cerrno>
#include <cstring>

using namespace velmora;

namespace {

struct PosixFaults {
    // Dropping the cache before the read-back is left out: where it fails,
    // the read-back simply comes from the cache.
    enum class Call { Stat, Open, Fstat, Flock, OfdLock, Pread, Pwrite, Fsync, Close, Lease };
    using Error = int;
    static constexpr Call kCalls[] = {Call::Stat,  Call::Open,   Call::Fstat, Call::Flock, Call::OfdLock,
                                      Call::Pread, Call::Pwrite, Call::Fsync, Call::Close, Call::Lease};
    static constexpr Error kErrors[] = {EIO, ENOSPC, EACCES, 0};
    static constexpr const char* kReachedByWrites[] = {"pwrite", "fsync", "close"};
    static constexpr Call ReadsFrame = Call::Pread, Closes = Call::Close;
    static inline faults::Plan<Call, Error> plan;

    static bool Transfers(Call c) { return c == Call::Pread || c == Call::Pwrite; }
    static bool MaySucceed(Call, Error) { return false; }
    // A lease refused to a non-owner only skips the check.
    static bool Tried(Call c, Error err) { return !(c == Call::Lease && err == EACCES); }
    static const char* Name(Call c)
    {
        static const char* names[] = {"stat",  "open",   "fstat", "flock", "ofd lock",
                                      "pread", "pwrite", "fsync", "close", "lease"};
        return names[int(c)];
    }
    static std::string Words(Error err) { return err ? std::strerror(err) : "short"; }
    static void ExpectReason(const Failure& failure, Call c, Error err, const std::string& what)
    {
        const std::string message = FailureMessage(failure);
        if (c == Call::OfdLock && err == EACCES) {
            // POSIX lets a record lock's conflict be EACCES as well as EAGAIN.
            EXPECT_EQ(failure.Kind, FailureKind::Locked) << what;
        } else if (err) {
            EXPECT_NE(message.find(std::strerror(err)), std::string::npos) << what << "\n" << message;
        }
    }

    static bool Hit(Call c) { return faults::Hits(plan, c); }
    static int FailWith(int err) { return errno = err, -1; }
    template <class Transfer> static ssize_t Io(Call c, size_t count, Transfer transfer)
    {
        if (!Hit(c))
            return transfer(count);
        if (plan.err != 0)
            return FailWith(plan.err);
        if (plan.shortFired)
            return 0;
        plan.shortFired = true;
        return transfer(count / 2);
    }

    static SysCalls Faulty()
    {
        const SysCalls& real = RealSysCalls();
        return {
            [](int d, const char* p, struct stat* st, int f) {
                return Hit(Call::Stat) ? FailWith(plan.err) : RealSysCalls().Stat(d, p, st, f);
            },
            [](int d, const char* p, int f) {
                return Hit(Call::Open) ? FailWith(plan.err) : RealSysCalls().Open(d, p, f);
            },
            [](int fd, struct stat* st) {
                return Hit(Call::Fstat) ? FailWith(plan.err) : RealSysCalls().Fstat(fd, st);
            },
            [](int fd, int op) { return Hit(Call::Flock) ? FailWith(plan.err) : RealSysCalls().Flock(fd, op); },
            [](int fd, struct flock* l) {
                return Hit(Call::OfdLock) ? FailWith(plan.err) : RealSysCalls().OfdLock(fd, l);
            },
            [](int fd, void* b, size_t n, off_t o) {
                return Io(Call::Pread, n, [&](size_t k) { return RealSysCalls().Pread(fd, b, k, o); });
            },
            [](int fd, const void* b, size_t n, off_t o) {
                const ssize_t done = Io(Call::Pwrite, n, [&](size_t k) { return RealSysCalls().Pwrite(fd, b, k, o); });
                plan.wrote = plan.wrote || done > 0;
                return done;
            },
            [](int fd) { return Hit(Call::Fsync) ? FailWith(plan.err) : RealSysCalls().Fsync(fd); },
            [](int fd) {
                // A failing close still releases the descriptor, as on Linux.
                const bool hit = Hit(Call::Close);
                const int rc = RealSysCalls().Close(fd);
                return hit ? FailWith(plan.err) : rc;
            },
            real.DropCache,
            [](int fd, int type) { return Hit(Call::Lease) ? FailWith(plan.err) : RealSysCalls().Lease(fd, type); },
            real.SyncData, // the journal's; a patch keeps no journal of its own
        };
    }

    static void Install() { Sys() = Faulty(); }
    static void Restore() { Sys() = RealSysCalls(); }
};

VELMORA_FAULT_TESTS(FaultTest, PosixFaults);

} // namespace
