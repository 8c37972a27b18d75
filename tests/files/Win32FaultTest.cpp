// The fault loop (FaultLoop.h) on the Win32 file layer: each Win32 call of
// open and apply made to fail in turn through the Win32Calls table.

#include "FaultLoop.h"
#include "files/File.h"
#include "files/Win32Calls.h"

using namespace velmora;

namespace {

// Gives the fault loop a table of Win32 calls that fail on demand. Each entry asks Hit whether the
// plan picks its call; if so it sets the planned last error and returns that call's failure value,
// and if not it forwards to RealWin32Calls. Reads and writes pass through Io, which can also cut a
// transfer short. The plan and the installed table are both global state, so Install must be
// paired with Restore before other code uses the file layer.
struct Win32Faults {
    // Name uses the enumerator's value as an index into names, so a new enumerator needs its text
    // at the same position there.
    enum class Call { GetAttributes, Create, GetInfo, Lock, Read, Write, Flush, Close };
    using Error = DWORD;
    static constexpr Call kCalls[] = {Call::GetAttributes, Call::Create, Call::GetInfo, Call::Lock,
                                      Call::Read,          Call::Write,  Call::Flush,   Call::Close};
    // The 0 stands for a short transfer, not for an error code.
    static constexpr Error kErrors[] = {ERROR_CRC, ERROR_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_LOCK_VIOLATION, 0};
    static constexpr const char* kReachedByWrites[] = {"WriteFile", "FlushFileBuffers", "CloseHandle", "LockFileEx"};
    static constexpr Call ReadsFrame = Call::Read, Closes = Call::Close;
    static inline faults::Plan<Call, Error> plan;

    // Only these two calls go through Io. For the others an error of 0 would be a failed call with
    // no last error to report.
    static bool Transfers(Call c) { return c == Call::Read || c == Call::Write; }
    static bool Tried(Call, Error) { return true; }
    // A read past the cache asks for whole sectors: half of them may still
    // hold every byte the read-back wants.
    static bool MaySucceed(Call c, Error err) { return c == Call::Read && err == 0; }
    static const char* Name(Call c)
    {
        static const char* names[] = {"GetFileAttributesW", "CreateFileW", "GetFileInformationByHandleEx",
                                      "LockFileEx",         "ReadFile",    "WriteFile",
                                      "FlushFileBuffers",   "CloseHandle"};
        return names[int(c)];
    }
    static std::string Words(Error err) { return err ? Win32Message(err) : "short"; }
    // The system's words, or that another program holds the file.
    static void ExpectReason(const Failure& failure, Call, Error err, const std::string& what)
    {
        const std::string message = FailureMessage(failure);
        // An err of 0 passes both branches unchecked, as a short transfer leaves no system message
        // to look for.
        if (err == ERROR_LOCK_VIOLATION || err == ERROR_SHARING_VIOLATION) {
            EXPECT_NE(message.find("another program"), std::string::npos) << what << "\n" << message;
        } else if (err) {
            EXPECT_NE(message.find(Win32Message(err)), std::string::npos) << what << "\n" << message;
        }
    }

    static bool Hit(Call c) { return faults::Hits(plan, c); }
    // Entries that do not signal failure with FALSE add their own value after a second comma.
    static BOOL FailWith(DWORD err) { return ::SetLastError(err), FALSE; }
    template <class Transfer> static BOOL Io(Call c, DWORD count, DWORD* done, Transfer transfer)
    {
        if (!Hit(c))
            return transfer(count);
        if (plan.err != 0)
            return FailWith(plan.err);
        // With err 0 and a request of 192 bytes, the first hit moves 96; a later hit succeeds with
        // 0 bytes, so a caller looping for the rest makes no progress.
        if (plan.shortFired)
            return *done = 0, TRUE;
        plan.shortFired = true;
        return transfer(count / 2);
    }

    static Win32Calls Faulty()
    {
        // The lambdas fill Win32Calls by position, so they must keep the order of its members.
        return {
            [](const wchar_t* p) {
                return Hit(Call::GetAttributes) ? (FailWith(plan.err), INVALID_FILE_ATTRIBUTES)
                                                : RealWin32Calls().GetAttributes(p);
            },
            [](const wchar_t* p, DWORD a, DWORD s, DWORD f) {
                return Hit(Call::Create) ? (FailWith(plan.err), INVALID_HANDLE_VALUE)
                                         : RealWin32Calls().Create(p, a, s, f);
            },
            [](HANDLE h, FILE_INFO_BY_HANDLE_CLASS c, void* i, DWORD n) {
                return Hit(Call::GetInfo) ? FailWith(plan.err) : RealWin32Calls().GetInfo(h, c, i, n);
            },
            [](HANDLE h, DWORD f, std::uint64_t o, std::uint64_t n) {
                return Hit(Call::Lock) ? FailWith(plan.err) : RealWin32Calls().Lock(h, f, o, n);
            },
            [](HANDLE h, void* b, DWORD n, DWORD* done, std::uint64_t o) {
                return Io(Call::Read, n, done, [&](DWORD k) { return RealWin32Calls().Read(h, b, k, done, o); });
            },
            [](HANDLE h, const void* b, DWORD n, DWORD* done, std::uint64_t o) {
                const BOOL ok =
                    Io(Call::Write, n, done, [&](DWORD k) { return RealWin32Calls().Write(h, b, k, done, o); });
                // A short write counts too. FailWith leaves *done untouched, so ok is tested
                // before it is read.
                plan.wrote = plan.wrote || (ok && *done > 0);
                return ok;
            },
            [](HANDLE h) { return Hit(Call::Flush) ? FailWith(plan.err) : RealWin32Calls().Flush(h); },
            [](HANDLE h) {
                // A failing CloseHandle still closes the handle here, as the
                // file layer assumes.
                const bool hit = Hit(Call::Close);
                const BOOL ok = RealWin32Calls().Close(h);
                // FailWith runs after the real close, so the planned error replaces whatever last
                // error that call left.
                return hit ? FailWith(plan.err) : ok;
            },
        };
    }

    static void Install() { Win32() = Faulty(); }
    static void Restore() { Win32() = RealWin32Calls(); }
};

VELMORA_FAULT_TESTS(Win32FaultTest, Win32Faults);

} // namespace
