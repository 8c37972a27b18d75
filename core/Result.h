#pragma once
// One shape for every outcome in the core: a value or a Failure, never both.
// A failure is made where it is found, with its kind and the words of its
// reason; Sentences.h makes the sentences the front ends show.

#include "Sentences.h"

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace velmora {

enum class FailureKind {
    UnknownFormat,    // no container of ours, or one whose layout cannot be patched
    TooShort,         // the file ends before the header does
    Damaged,          // a size, tag or checksum that cannot be trusted
    NoVideoStream,    // a sound header, but no video stream in it
    UnsupportedTrack, // a video stream whose code cannot be changed in place, or that carries none
    BadCode,          // a code text that cannot be stored, or a code the file cannot take
    NoSuchField,      // the file has none of the fields named
    DoesNotFit,       // the code names another bitstream than the stream's own
    NotLoaded,        // apply with no file open
    Missing,          // no such file
    NoAccess,         // permission denied, read-only mark, attributes
    NotRegularFile,   // folder, FIFO, device
    Locked,           // another program holds a lock or lease on it
    Changed,          // not the file, or not the header, that was opened
    IoError,          // the system said no while reading, writing or syncing
};

// What was being done to which file when a failure was met ("Could not open ...").
enum class FailureStep {
    None,
    Open,        // reading the header at open
    OpenAgain,   // opening the file again to write it
    Store,       // putting the codes into the header
    Check,       // finding the file changed since it was opened
    ReadAgain,   // reading the header again before writing
    Write,       // writing, syncing, closing
    ReadBack,    // reading the written bytes back
    Repair,      // looking at a page to repair
    RepairCheck, // finding the file changed since it was looked at
};

struct Failure {
    FailureKind Kind = FailureKind::IoError;
    Sentence Reason;         // a template of Sentences.h, or a free text for a rare, specific reason
    bool Changed = false;    // the file may have been changed before the failure
    bool Verified = false;   // with Changed: the change was written and read back whole before the failure
    bool FromSystem = false; // Reason is a phrase of the system's kind ("Permission denied"), not a sentence
    FailureStep Step = FailureStep::None;
    std::string Path; // the file the step was done to
};

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : v_(std::in_place_index<1>, std::move(failure)) {}

    bool Ok() const { return v_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value()
    {
        assert(Ok());
        return std::get<0>(v_);
    }
    const T& Value() const
    {
        assert(Ok());
        return std::get<0>(v_);
    }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }

    const Failure& Error() const
    {
        assert(!Ok());
        return std::get<1>(v_);
    }
    Failure& Error()
    {
        assert(!Ok());
        return std::get<1>(v_);
    }

private:
    std::variant<T, Failure> v_;
};

// The value of an operation that gives nothing back but success.
struct Done {};
using Status = Result<Done>;

inline Failure Fail(FailureKind kind, Sentence reason, bool changed = false)
{
    return Failure{kind, std::move(reason), changed, false, false, FailureStep::None, {}};
}

// A reason no template holds, in English only.
inline Failure Fail(FailureKind kind, std::string reason, bool changed = false)
{
    return Fail(kind, Literal(std::move(reason)), changed);
}

inline Failure SystemFail(FailureKind kind, Sentence phrase, bool changed = false)
{
    return Failure{kind, std::move(phrase), changed, false, true, FailureStep::None, {}};
}

// The same failure as reported by the step of an operation on `path`.
inline Failure During(Failure failure, FailureStep step, std::string path)
{
    failure.Step = step;
    failure.Path = std::move(path);
    return failure;
}

} // namespace velmora
