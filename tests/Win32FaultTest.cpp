// FaultTest's loop on Windows: every Win32 call of open and apply made to
// fail in turn: the right error, never success, and the file either
// untouched or, once the write began, reported as possibly damaged.

#include "Fixtures.h"
#include "Words.h"
#include "files/File.h"
#include "files/Win32Calls.h"
#include "write/LoadedHeader.h"
#include "write/Patch.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;

namespace {

enum class Call { GetAttributes, Create, GetInfo, Lock, Read, Write, Flush, Close };
constexpr Call kCalls[] = {Call::GetAttributes, Call::Create, Call::GetInfo, Call::Lock,
                           Call::Read,          Call::Write,  Call::Flush,   Call::Close};
const char* Name(Call c)
{
    static const char* names[] = {"GetFileAttributesW", "CreateFileW", "GetFileInformationByHandleEx",
                                  "LockFileEx",         "ReadFile",    "WriteFile",
                                  "FlushFileBuffers",   "CloseHandle"};
    return names[int(c)];
}

// One fault: the nth call of a kind fails with `err`, or, when `err` is 0,
// transfers half its bytes and every later call of that kind transfers none.
struct Plan {
    Call call = Call::GetAttributes;
    int nth = 1;
    DWORD err = 0;
    int seen = 0;
    bool fired = false;
    bool shortFired = false;
    bool wrote = false; // a write transferred bytes
} plan;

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

BOOL FailWith(DWORD err) { return ::SetLastError(err), FALSE; }

template <class Transfer> BOOL Io(Call c, DWORD count, DWORD* done, Transfer transfer)
{
    if (!Hits(c))
        return transfer(count);
    if (plan.err != 0)
        return FailWith(plan.err);
    if (plan.shortFired)
        return *done = 0, TRUE;
    plan.shortFired = true;
    return transfer(count / 2);
}

const Win32Calls kFaulty{
    [](const wchar_t* p) {
        return Hits(Call::GetAttributes) ? (FailWith(plan.err), INVALID_FILE_ATTRIBUTES)
                                         : RealWin32Calls().GetAttributes(p);
    },
    [](const wchar_t* p, DWORD a, DWORD s, DWORD f) {
        return Hits(Call::Create) ? (FailWith(plan.err), INVALID_HANDLE_VALUE) : RealWin32Calls().Create(p, a, s, f);
    },
    [](HANDLE h, FILE_INFO_BY_HANDLE_CLASS c, void* i, DWORD n) {
        return Hits(Call::GetInfo) ? FailWith(plan.err) : RealWin32Calls().GetInfo(h, c, i, n);
    },
    [](HANDLE h, DWORD f, std::uint64_t o, std::uint64_t n) {
        return Hits(Call::Lock) ? FailWith(plan.err) : RealWin32Calls().Lock(h, f, o, n);
    },
    [](HANDLE h, void* b, DWORD n, DWORD* done, std::uint64_t o) {
        return Io(Call::Read, n, done, [&](DWORD k) { return RealWin32Calls().Read(h, b, k, done, o); });
    },
    [](HANDLE h, const void* b, DWORD n, DWORD* done, std::uint64_t o) {
        const BOOL ok = Io(Call::Write, n, done, [&](DWORD k) { return RealWin32Calls().Write(h, b, k, done, o); });
        plan.wrote = plan.wrote || (ok && *done > 0);
        return ok;
    },
    [](HANDLE h) { return Hits(Call::Flush) ? FailWith(plan.err) : RealWin32Calls().Flush(h); },
    [](HANDLE h) {
        // A failing CloseHandle still closes the handle here, as the file
        // layer assumes.
        const bool hit = Hits(Call::Close);
        const BOOL ok = RealWin32Calls().Close(h);
        return hit ? FailWith(plan.err) : ok;
    },
};

struct Arm {
    Arm(Call c, int nth, DWORD err)
    {
        plan = Plan{c, nth, err};
        Win32() = kFaulty;
    }
    ~Arm() { Win32() = RealWin32Calls(); }
};

std::string Describe(Call c, int nth, DWORD err)
{
    return std::string(Name(c)) + " #" + std::to_string(nth) + " " + (err ? Win32Message(err) : "short");
}

// The failure names the system's reason, or says another program holds the
// file, and says the file changed exactly when a byte was written.
void ExpectReported(const Failure& failure, DWORD err, bool wrote, const std::string& what)
{
    const std::string message = FailureMessage(failure);
    if (err == ERROR_LOCK_VIOLATION || err == ERROR_SHARING_VIOLATION) {
        EXPECT_NE(message.find("another program"), std::string::npos) << what << "\n" << message;
    } else if (err) {
        EXPECT_NE(message.find(Win32Message(err)), std::string::npos) << what << "\n" << message;
    }
    EXPECT_EQ(failure.Changed, wrote) << what << "\n" << message;
    // A close that fails after the read-back: the change is whole, and the words say so.
    const bool verified = wrote && plan.call == Call::Close;
    EXPECT_EQ(failure.Verified, verified) << what << "\n" << message;
    const char* words = verified ? "written and read back" : wrote ? "may be damaged" : "has not been modified";
    EXPECT_NE(message.find(words), std::string::npos) << what << "\n" << message;
}

class Win32FaultTest : public ::testing::Test {
protected:
    Win32FaultTest()
    {
        header.AllocateHeaderBuf();
        fixtures::WriteFile(loaded, original);
        fixtures::WriteFile(other, original);
    }
    template <class Op> int ForEachFault(Op op)
    {
        int fired = 0;
        for (Call c : kCalls)
            for (DWORD err : {DWORD(ERROR_CRC), DWORD(ERROR_DISK_FULL), DWORD(ERROR_ACCESS_DENIED),
                              DWORD(ERROR_LOCK_VIOLATION), DWORD(0)}) {
                if (err == 0 && c != Call::Read && c != Call::Write)
                    continue;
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

    template <class Write> int ForEachWriteFault(Write write)
    {
        return ForEachFault([&](Call c, int nth, DWORD err, bool& firedNow) {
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

TEST_F(Win32FaultTest, AFailingOpenChangesNothing)
{
    const int fired = ForEachFault([&](Call c, int nth, DWORD err, bool& firedNow) {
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
            EXPECT_EQ(c, Call::Read) << what;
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

TEST_F(Win32FaultTest, AFailingApplyNeverSaysDone)
{
    const int fired = ForEachWriteFault([&] { return header.Apply("XVID", "XVID"); });
    EXPECT_GE(fired, 30);
    std::cout << "apply faults: " << fired << "\n";
}

TEST_F(Win32FaultTest, AFailingOneOpenPatchNeverSaysDone)
{
    CodeChange change;
    change.Used = change.Descr = FourCC{'X', 'V', 'I', 'D'};
    const int fired = ForEachWriteFault([&] { return Patch(loaded, change); });
    EXPECT_GE(fired, 20);
    std::cout << "one-open patch faults: " << fired << "\n";
}

} // namespace
