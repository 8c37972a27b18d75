#pragma once
// The fault loop both systems share: every call of the file layer made to
// fail in turn, the nth of its kind for each n the operation reaches, over an
// image of each container. A failure must name the system's reason, never be
// a success, leave the file untouched unless a byte went out (and then say it
// may be damaged), and never touch another file.
//
// Each system gives a small table, `Faults`:
//   Call, Error            its calls and its error codes
//   kCalls, kErrors        the calls to fail and the errors to fail them with
//                          (an Error of 0: a transfer of half the bytes, then none)
//   Transfers(call)        whether the call moves bytes (the short faults)
//   Tried(call, err)       whether the fault is one to try
//   Name(call), Words(err) for the messages; Words(0) is "short"
//   ReadsFrame, Closes     the call that reads the first frame; the close
//   MaySucceed(call, err)  whether the write may still succeed, as a clean
//                          run would, once this fault fired (a read that
//                          asked for more than it needs)
//   ExpectReason(failure, call, err, what)  the system's words for the error
//   Install(), Restore()   puts the faulty calls in the file layer's table,
//                          and the real ones back

#include "Fixtures.h"
#include "MkvFixtures.h"
#include "Mp4Fixtures.h"
#include "Sentences.h"
#include "flows/LoadedHeader.h"
#include "flows/Patch.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <string>

namespace velmora::faults {

// The fault armed, and what came of it.
template <class Call, class Error> struct Plan {
    Call call{};
    int nth = 1;
    Error err{};
    int seen = 0;
    bool fired = false;
    bool shortFired = false;
    bool wrote = false; // a write transferred bytes
};

// True when the plan's fault hits this call (and every later transfer of
// its kind, once a short transfer has fired).
template <class P, class Call> bool Hits(P& plan, Call c)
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

// The fault armed while it lives.
template <class Faults> struct Arm {
    Arm(typename Faults::Call c, int nth, typename Faults::Error err)
    {
        Faults::plan = {c, nth, err};
        Faults::Install();
    }
    Arm(const Arm&) = delete;
    Arm& operator=(const Arm&) = delete;
    ~Arm() { Faults::Restore(); }
};

// One container's image and the change to make in it.
struct Image {
    const char* name;
    const char* extension;
    fixtures::Bytes bytes;
    const char* used;
    const char* descr; // "" where the container has no second code
};

inline std::vector<Image> Images()
{
    namespace mkv = fixtures::mkv;
    namespace mp4 = fixtures::mp4;
    mp4::Mp4Options twoEntries;
    twoEntries.Entries = {mp4::HevcEntry("hev1"), mp4::HevcEntry("hev1")};
    twoEntries.MoovFirst = true;
    return {
        {"AVI", "avi", fixtures::MakeAvi("DIVX", "DX50"), "XVID", "XVID"},
        {"OGM", "ogm", fixtures::MakeOgmPage("DIVX"), "XVID", ""},
        // Tracks under a CRC-32, written with the code.
        {"Matroska", "mkv", mkv::MakeMkv(mkv::MasterWithCrc(mkv::TracksId, {mkv::VfwTrack("DIVX")})), "XVID", ""},
        // Two sample entries: the codes and their completeness bits lie apart.
        {"MP4", "mp4", mp4::MakeMp4(twoEntries), "hvc1", ""},
    };
}

inline void PrintTo(const Image& image, std::ostream* os) { *os << image.name; }

template <class Faults> class FaultLoop : public ::testing::TestWithParam<Image> {
protected:
    using Call = typename Faults::Call;
    using Error = typename Faults::Error;

    FaultLoop()
    {
        header.AllocateHeaderBuf();
        fixtures::WriteFile(loaded, original);
        fixtures::WriteFile(other, original);
    }

    std::string Describe(Call c, int nth, Error err) const
    {
        return std::string(GetParam().name) + ": " + Faults::Name(c) + " #" + std::to_string(nth) + " " +
               Faults::Words(err);
    }

    // The system's reason, and the file changed exactly when a byte was written.
    void ExpectReported(const Failure& failure, Call c, Error err, bool wrote, const std::string& what) const
    {
        const std::string message = FailureMessage(failure);
        Faults::ExpectReason(failure, c, err, what);
        EXPECT_EQ(failure.Changed, wrote) << what << "\n" << message;
        // A close that fails after the read-back: the change is whole, and the words say so.
        const bool verified = wrote && c == Faults::Closes;
        EXPECT_EQ(failure.Verified, verified) << what << "\n" << message;
        const char* words = verified ? "written and read back" : wrote ? "may be damaged" : "has not been modified";
        EXPECT_NE(message.find(words), std::string::npos) << what << "\n" << message;
    }

    // Runs `op` with the nth call of each kind failing, for each nth the op
    // reaches; counts the faults that fired, by call.
    template <class Op> void ForEachFault(Op op)
    {
        for (Call c : Faults::kCalls)
            for (Error err : Faults::kErrors) {
                if ((err == Error{} && !Faults::Transfers(c)) || !Faults::Tried(c, err))
                    continue;
                for (int nth = 1;; ++nth) {
                    fixtures::WriteFile(loaded, original);
                    ASSERT_TRUE(header.Open(loaded).Ok()) << GetParam().name;
                    bool firedNow = false;
                    op(c, nth, err, firedNow);
                    if (!firedNow)
                        break;
                    ++fired[Faults::Name(c)];
                }
            }
    }

    // Runs `write`, which writes `loaded`, under each fault.
    template <class Write> void ForEachWriteFault(Write write)
    {
        ForEachFault([&](Call c, int nth, Error err, bool& firedNow) {
            const std::string what = Describe(c, nth, err);
            std::optional<decltype(write())> written;
            bool wrote = false;
            {
                const Arm<Faults> arm(c, nth, err);
                written = write();
                firedNow = Faults::plan.fired;
                wrote = Faults::plan.wrote;
            }
            if (!firedNow)
                return;
            if (written->Ok() && Faults::MaySucceed(c, err)) {
                EXPECT_EQ(fixtures::ReadFile(loaded), Changed()) << what;
                return;
            }
            ASSERT_FALSE(written->Ok()) << what;
            ExpectReported(written->Error(), c, err, wrote, what);
            if (!wrote) {
                EXPECT_EQ(fixtures::ReadFile(loaded), original) << what;
            }
            EXPECT_EQ(fixtures::ReadFile(other), original) << what;
        });
        // The loop reached the writes and what follows them.
        for (const char* call : Faults::kReachedByWrites)
            EXPECT_GT(fired[call], 0) << GetParam().name << ": no " << call << " failed";
        Report("write");
    }

    void Report(const char* what) const
    {
        int total = 0;
        for (const auto& [call, count] : fired)
            total += count;
        std::cout << GetParam().name << " " << what << " faults: " << total << "\n";
    }

    void OpenChangesNothing()
    {
        LoadedHeader unfaulted;
        unfaulted.AllocateHeaderBuf();
        const auto opened = unfaulted.Open(other);
        ASSERT_TRUE(opened.Ok()) << FailureMessage(opened.Error());
        const HeaderCodes clean = *opened;
        ForEachFault([&](Call c, int nth, Error err, bool& firedNow) {
            const std::string what = Describe(c, nth, err);
            std::optional<Result<HeaderCodes>> result;
            {
                const Arm<Faults> arm(c, nth, err);
                result = header.Open(other);
                firedNow = Faults::plan.fired;
            }
            if (!firedNow)
                return;
            if (result->Ok()) {
                // Only a read of the first frame may fail and leave the open
                // whole: the codes are read all the same, and the stream is
                // told only where the header alone tells it (MP4's
                // configuration box).
                EXPECT_EQ(c, Faults::ReadsFrame) << what;
                EXPECT_EQ((*result)->Used, clean.Used) << what;
                EXPECT_EQ((*result)->Descr, clean.Descr) << what;
                if (clean.Format != HeaderFormat::Mp4) {
                    EXPECT_EQ((*result)->Stream.Kind, StreamKind::NotRecognised) << what;
                }
                return;
            }
            ExpectReported(result->Error(), c, err, false, what);
            EXPECT_EQ(header.FilePath, loaded) << what;
            EXPECT_EQ(fixtures::ReadFile(other), original) << what;
        });
        EXPECT_GE(fired.size(), 3u) << GetParam().name << ": faults reached too few kinds of call";
        Report("open");
    }

    void ApplyNeverSaysDone()
    {
        ForEachWriteFault([&] { return header.Apply(GetParam().used, GetParam().descr); });
    }

    void PatchNeverSaysDone()
    {
        const CodeChange change = Change();
        ForEachWriteFault([&] { return Patch(loaded, change); });
    }

    CodeChange Change() const
    {
        const auto code = [](const char* text) {
            return FourCC{std::uint8_t(text[0]), std::uint8_t(text[1]), std::uint8_t(text[2]), std::uint8_t(text[3])};
        };
        CodeChange change;
        change.Used = code(GetParam().used);
        if (*GetParam().descr)
            change.Descr = code(GetParam().descr);
        return change;
    }

    // The image as the change makes it, with no fault.
    fixtures::Bytes Changed()
    {
        const std::string clean = dir.File(std::string("clean.") + GetParam().extension);
        fixtures::WriteFile(clean, original);
        const auto patched = Patch(clean, Change());
        EXPECT_TRUE(patched.Ok()) << FailureMessage(patched.Error());
        return fixtures::ReadFile(clean);
    }

    fixtures::TempDir dir;
    LoadedHeader header;
    const fixtures::Bytes original = GetParam().bytes;
    const std::string loaded = dir.File(std::string("loaded.") + GetParam().extension);
    const std::string other = dir.File(std::string("other.") + GetParam().extension);
    std::map<std::string, int> fired;
};

} // namespace velmora::faults

// The loop's three tests for a system's table, over every container's image.
#define VELMORA_FAULT_TESTS(Suite, Faults)                                                                             \
    using Suite = velmora::faults::FaultLoop<Faults>;                                                                  \
    TEST_P(Suite, AFailingOpenChangesNothing) { OpenChangesNothing(); }                                                \
    TEST_P(Suite, AFailingApplyNeverSaysDone) { ApplyNeverSaysDone(); }                                                \
    TEST_P(Suite, AFailingOneOpenPatchNeverSaysDone) { PatchNeverSaysDone(); }                                         \
    INSTANTIATE_TEST_SUITE_P(Containers, Suite, ::testing::ValuesIn(velmora::faults::Images()),                        \
                             [](const auto& info) { return std::string(info.param.name); })
