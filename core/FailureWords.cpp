/*
 * Turns a Failure into the text shown for it. FailureMessage joins a headline for the failed step,
 * the reason and a sentence on the file's state with blank lines between them, rendering each
 * through the same Wording; the parts are also available on their own.
 */
#include "FailureWords.h"

namespace velmora {

namespace {

WordsId HeadlineOf(FailureStep step)
{
    switch (step) {
    case FailureStep::None:
    case FailureStep::Open:
        return WordsId::HeadOpen;
    case FailureStep::OpenAgain:
        return WordsId::HeadOpenAgain;
    case FailureStep::Store:
        return WordsId::HeadStore;
    case FailureStep::Check:
        return WordsId::HeadCheck;
    case FailureStep::ReadAgain:
        return WordsId::HeadReadAgain;
    case FailureStep::Write:
        return WordsId::HeadWrite;
    case FailureStep::ReadBack:
        return WordsId::HeadReadBack;
    case FailureStep::Repair:
        return WordsId::HeadRepair;
    case FailureStep::RepairCheck:
        return WordsId::HeadRepairCheck;
    }
    return WordsId::HeadOpen;
}

} // namespace

std::optional<Words> HeadlineWords(const Failure& failure)
{
    if (failure.Step == FailureStep::None)
        return std::nullopt;
    return Say(HeadlineOf(failure.Step), {FileName(failure.Path)});
}

Words ReasonSentence(const Failure& failure)
{
    // A reason from the system is set into a sentence of its own; any other is used as it stands.
    return failure.FromSystem ? Say(WordsId::ReasonIs, {failure.Reason}) : failure.Reason;
}

Words ChangeSentence(const Failure& failure)
{
    // Tested first, because Changed alone leads to MaybeDamaged: after a verified write only the
    // closing failed.
    if (failure.Changed && failure.Verified)
        return Say(WordsId::WrittenThenCloseFailed);
    return Say(failure.Changed ? WordsId::MaybeDamaged : WordsId::Unchanged);
}

std::string ReasonOf(const Failure& failure, const Wording& wording) { return Render(failure.Reason, wording); }

std::string FailureMessage(const Failure& failure, const Wording& wording)
{
    std::string text;
    if (const auto headline = HeadlineWords(failure))
        text = Render(*headline, wording) + "\n\n";
    text += Render(ReasonSentence(failure), wording);
    // Added to the reason's paragraph, before the blank line that sets off the file's state.
    if (failure.Step == FailureStep::Check)
        text += " " + Render(Say(WordsId::OpenAgainToSee), wording);
    return text + "\n\n" + Render(ChangeSentence(failure), wording);
}

} // namespace velmora
