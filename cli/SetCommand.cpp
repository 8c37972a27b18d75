// set: each file through the core's one-open patch, with its runs in the
// undo journal before its first byte changes, and a line that keeps the old
// codes, so that the change can be undone with the same command too.

#include "Commands.h"
#include "ForPlayer.h"
#include "Json.h"
#include "Sentences.h"
#include "Text.h"
#include "flows/JournalRecorder.h"
#include "flows/Patch.h"
#include "formats/Containers.h"

namespace velmora::cli {

namespace {

struct Field {
    const char* Name;
    std::optional<FourCC> Asked, Before, After;
};

// The codes asked for: the command's, or the player's plan for the file.
NewCodes AskedCodes(const Options& options, const PatchOutcome& outcome)
{
    if (outcome.Plan)
        return outcome.Plan->Codes;
    return {options.Used, options.Descr};
}

// The fields asked for that the file has, used first.
std::vector<Field> NamedFields(const Options& options, const PatchOutcome& outcome)
{
    const NewCodes asked = AskedCodes(options, outcome);
    std::vector<Field> fields;
    if (asked.Used && outcome.Before.Used)
        fields.push_back({"used", asked.Used, outcome.Before.Used, outcome.After.Used});
    if (asked.Descr && outcome.Before.Descr)
        fields.push_back({"descr", asked.Descr, outcome.Before.Descr, outcome.After.Descr});
    return fields;
}

// A field given that the file's container does not have: the words of the
// note on its line, or empty.
std::string NotApplied(const Options& options, const HeaderCodes& codes)
{
    const Container& row = ContainerOf(codes.Format);
    if (options.Descr && !row.HasDescr)
        return Render(Say(SentenceId::FieldNotThere, {Literal("descr"), Say(row.Fields)}));
    if (options.Used && !row.HasUsed)
        return Render(Say(SentenceId::FieldNotThere, {Literal("used"), Say(row.Fields)}));
    return "";
}

// "used DX50 -> XVID, descr already XVID"
std::string ChangeWords(const std::vector<Field>& fields)
{
    std::string words;
    for (const Field& f : fields) {
        words += words.empty() ? "" : ", ";
        words += *f.Before == *f.After ? std::string(f.Name) + " already " + ShowCode(*f.After)
                                       : std::string(f.Name) + " " + ShowCode(*f.Before) + " -> " + ShowCode(*f.After);
    }
    return words;
}

// "already XVID" when every field named holds the same code, else each by name.
std::string AlreadyWords(const std::vector<Field>& fields)
{
    bool same = true;
    for (const Field& f : fields)
        same = same && *f.After == *fields.front().After;
    if (same)
        return "already " + ShowCode(*fields.front().After);
    std::string words = "already";
    for (const Field& f : fields)
        words += std::string(words == "already" ? " " : ", ") + f.Name + " " + ShowCode(*f.After);
    return words;
}

// Why a condition did not hold: "used is DX50, not XVID".
std::string SkipWords(const Options& options, const PatchOutcome& outcome)
{
    if (outcome.Plan)
        return "needs " + Render(outcome.Plan->Reason);
    const HeaderCodes& codes = outcome.Before;
    const auto why = [](const char* name, const std::optional<FourCC>& want, const std::optional<FourCC>& have) {
        if (!have)
            return std::string("it has no ") + name + " code";
        return std::string(name) + " is " + ShowCode(*have) + ", not " + ShowCode(*want);
    };
    if (options.IfUsed && codes.Used != options.IfUsed)
        return why("used", options.IfUsed, codes.Used);
    return why("descr", options.IfDescr, codes.Descr);
}

// A field the file lacks that its container may have, as a note on its line.
std::string NoteMissing(const Options& options, const HeaderCodes& codes)
{
    if (options.Used && !codes.Used)
        return " (it has no used code)";
    if (options.Descr && !codes.Descr && ContainerOf(codes.Format).HasDescr)
        return " (it has no description code)";
    return "";
}

const char* ActionName(PatchAction action)
{
    switch (action) {
    case PatchAction::Changed:
        return "changed";
    case PatchAction::Unchanged:
        return "unchanged";
    case PatchAction::Skipped:
        return "skipped";
    case PatchAction::WouldChange:
        return "would change";
    }
    return "?";
}

std::string CodesJson(const HeaderCodes& codes)
{
    JsonObject object;
    object.Raw("used", JsonCode(codes.Used, false)).Raw("descr", JsonCode(codes.Descr, true));
    if (!SameCodes(codes.Tracks)) {
        std::string tracks;
        for (const FourCC& code : codes.Tracks)
            tracks += (tracks.empty() ? "[" : ",") + JsonCode(code, false);
        object.Raw("tracks", tracks + "]");
    }
    return object.Done();
}

std::string JsonLine(const Options& options, const std::string& path, const PatchOutcome& outcome,
                     const std::string& detail)
{
    JsonObject object;
    object.Text("path", path)
        .Text("format", FormatName(outcome.Before))
        .Text("action", ActionName(outcome.Action))
        .Raw("before", CodesJson(outcome.Before))
        .Raw("after", CodesJson(outcome.After));
    if (!detail.empty())
        object.Text("detail", detail);
    if (outcome.Links > 1)
        object.Number("names", outcome.Links);
    if (const std::string note = NotApplied(options, outcome.Before); !note.empty())
        object.Text("not_applied", note);
    if (options.For)
        object.Raw("for", ForJson(*options.For, ForOf(outcome)));
    return object.Done();
}

// " (the video tracks: hev1 avc3 -> hvc1 avc1)", where the tracks' codes differ.
std::string TracksWords(const PatchOutcome& outcome)
{
    const auto& before = outcome.Before.Tracks;
    const auto& after = outcome.After.Tracks;
    if (before == after || (SameCodes(before) && SameCodes(after)))
        return "";
    return " (the video tracks: " + CodesText(before) + " -> " + CodesText(after) + ")";
}

std::string TextLine(const Options& options, const PatchOutcome& outcome, const std::vector<Field>& fields)
{
    const std::string missing = NoteMissing(options, outcome.Before) + TracksWords(outcome);
    switch (outcome.Action) {
    case PatchAction::Changed:
        return ChangeWords(fields) + missing;
    case PatchAction::WouldChange:
        return "would change " + ChangeWords(fields) + missing;
    case PatchAction::Unchanged:
        return "unchanged (" + AlreadyWords(fields) + ")" + missing;
    case PatchAction::Skipped:
        return outcome.Plan ? "skipped" : "skipped (" + SkipWords(options, outcome) + ")";
    }
    return "?";
}

// A code of another bitstream than the stream's: the way to write it anyway.
Failure WithForceHint(Failure failure)
{
    if (failure.Kind != FailureKind::DoesNotFit)
        return failure;
    std::string reason = ReasonOf(failure);
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    failure.Reason = Literal(reason + "; --force writes it all the same.");
    return failure;
}

// A file of many names, found by a walk: the change would change it under
// the names that are not the walk's too, which may be another program's.
void LeaveLinked(const std::string& path, const PatchOutcome& outcome, Context& context)
{
    SkipFile(path,
             Fail(FailureKind::UnsupportedTrack, "it has " + std::to_string(outcome.Links) +
                                                     " names (hard links), and a change would change it under every "
                                                     "one; --links changes it all the same"),
             context);
}

} // namespace

std::string OtherNamesWords(const PatchOutcome& outcome, bool dryRun)
{
    return "It has " + std::to_string(outcome.Links) + " names (hard links): " +
           (dryRun ? "the change would show under every one" : "the change shows under every one");
}

// No byte of a file changes before its line in the journal is on the storage.
BeforeWrite Recorder(const std::string& path, const Context& context)
{
    if (!context.Log)
        return {};
    return RecordFirst(*context.Log, path, std::string(context.Folder), context.Opts.KeepTime);
}

void SetFile(const FilePlace& place, Context& context, bool walked)
{
    const std::string& path = place.Shown;
    const Options& options = context.Opts;
    CodeChange change;
    change.Used = options.Used;
    change.Descr = options.Descr;
    change.IfUsed = options.IfUsed;
    change.IfDescr = options.IfDescr;
    change.DryRun = options.DryRun;
    change.Force = options.Force;
    change.KeepTime = options.KeepTime;
    change.Thorough = options.Thorough;
    change.For = options.For;
    change.PassLinked = walked && !options.Links;
    change.Approve = Recorder(path, context);
    const auto outcome = Patch(place, change);
    if (!outcome && PassedOver(outcome.Error(), walked)) {
        SkipFile(path, outcome.Error(), context);
        return;
    }
    if (!outcome) {
        RefuseFile(path, WithForceHint(outcome.Error()), context);
        return;
    }
    if (outcome->LinkedLeft) {
        LeaveLinked(path, *outcome, context);
        return;
    }
    const auto fields = NamedFields(options, *outcome);
    if (fields.empty() && outcome->Action != PatchAction::Skipped) {
        const SentenceId fields = ContainerOf(outcome->Before.Format).Fields;
        context.Out.Failed(path, Fail(FailureKind::NoSuchField, Say(fields)), !options.DryRun);
        context.Counts.Add("refused");
        CountOutcome(context.Counts, PlayerOutcome::Refuse);
        return;
    }
    const std::string words = TextLine(options, *outcome, fields);
    const std::string detail =
        outcome->Action == PatchAction::Skipped ? SkipWords(options, *outcome) : RenderAll(outcome->AfterChange);
    std::string note = outcome->AfterChange.empty() ? "" : ". " + RenderAll(outcome->AfterChange);
    if (const std::string missing = NotApplied(options, outcome->Before); !missing.empty()) {
        note += ". " + missing;
        context.Counts.Add(kFieldNotApplied);
    }
    if (options.For)
        note += " (" + ForText(*options.For, ForOf(*outcome)) + ")";
    if (outcome->Links > 1 && outcome->Action != PatchAction::Skipped && outcome->Action != PatchAction::Unchanged)
        note += ". " + OtherNamesWords(*outcome, options.DryRun);
    context.Out.Good(ShowName(path) + ": " + words + note, JsonLine(options, path, *outcome, detail));
    context.Counts.Add(ActionName(outcome->Action));
    CountOutcome(context.Counts, ForOf(*outcome).Verdict, outcome->BytesToWrite, outcome->FileSize);
}

} // namespace velmora::cli
