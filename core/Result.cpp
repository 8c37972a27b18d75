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

std::string Headline(const Failure& failure)
{
    const std::string file = "\"" + failure.Path + "\"";
    switch (failure.Step) {
    case FailureStep::None:
        return {};
    case FailureStep::Open:
        return "Could not open " + file + ".";
    case FailureStep::OpenAgain:
        return "Could not open " + file + " again to write it.";
    case FailureStep::Store:
        return "The codes were not applied to " + file + ".";
    case FailureStep::Check:
        return file + " changed since it was opened, so the codes were not applied.";
    case FailureStep::ReadAgain:
        return "Could not read " + file + " again.";
    case FailureStep::Write:
        return "Could not write " + file + ".";
    case FailureStep::ReadBack:
        return "Could not read back " + file + ".";
    case FailureStep::Repair:
        return "Could not repair " + file + ".";
    case FailureStep::RepairCheck:
        return file + " changed since it was looked at.";
    }
    return {};
}

std::string Message(const Failure& failure)
{
    std::string text = Headline(failure);
    if (!text.empty())
        text += "\n\n";
    text += ReasonSentence(failure);
    if (failure.Step == FailureStep::Check)
        text += " Open it again to see its codes.";
    return text + "\n\n" + (failure.Changed ? kMaybeDamaged : kUnchanged);
}

} // namespace velmora
