#include "Result.h"

namespace velmora {

namespace {
constexpr const char* kUnchanged = "The file has not been modified.";
constexpr const char* kMaybeDamaged = "The file may be damaged: it may hold only part of the new header.";
} // namespace

std::string ReasonSentence(const Failure& failure)
{
    return failure.FromSystem ? "The reason: " + failure.Reason + "." : failure.Reason;
}

std::string Message(const Failure& failure)
{
    std::string text;
    if (!failure.Headline.empty())
        text = failure.Headline + "\n\n";
    return text + ReasonSentence(failure) + "\n\n" + (failure.Changed ? kMaybeDamaged : kUnchanged);
}

} // namespace velmora
