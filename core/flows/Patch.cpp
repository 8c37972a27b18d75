#include "flows/Patch.h"
#include "stream/KnownCodes.h"

#include "files/File.h"
#include "formats/Containers.h"
#include "header/HeaderSource.h"
#include "write/WriteSteps.h"

namespace velmora {

namespace {

std::optional<FourCC> Loaded(const std::optional<CodeField>& field)
{
    return field ? std::optional<FourCC>(field->Loaded) : std::nullopt;
}

bool Holds(const std::optional<FourCC>& wanted, const std::optional<FourCC>& have)
{
    return !wanted || (have && *have == *wanted);
}

// A code whose family differs from the one it replaces may not fit the
// stream: only then is the first frame read, so that a change within a
// family costs no read beyond the header.
bool MayNotFit(const std::optional<FourCC>& code, const std::optional<FourCC>& had)
{
    return code && had && *code != *had && KindOfCode(*code) && KindOfCode(*code) != KindOfCode(*had);
}

Result<std::vector<std::uint8_t>> ReadHead(File& file)
{
    // A file no longer than the first read is asked for whole, so that the
    // storage sends it in one request however its reads come after.
    if (file.Identity().Size <= FirstReadLen)
        file.WillRead(0, file.Identity().Size);
    std::vector<std::uint8_t> head(std::min<std::uint64_t>(file.Identity().Size, FormatTestLen));
    const auto got = file.ReadAt(0, head);
    if (!got)
        return got.Error();
    head.resize(*got);
    if (head.size() < FormatTestLen || !ContainerFor(head).HeaderAtStart)
        return head;
    head.resize(std::min<std::uint64_t>(file.Identity().Size, FirstReadLen));
    const auto rest = file.ReadAt(FormatTestLen, std::span(head).subspan(FormatTestLen));
    if (!rest)
        return rest.Error();
    head.resize(FormatTestLen + *rest);
    return head;
}

bool SameBytes(const Regions& a, const Regions& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Bytes != b[i].Bytes)
            return false;
    return true;
}

// The codes to store: those asked for, or the player's plan for the file,
// which may skip it (Skipped) or refuse it.
Result<NewCodes> Asked(const CodeChange& change, const HeaderLayout& layout, HeaderSource& source,
                       PatchOutcome& outcome)
{
    // A used code not asked for is kept as it is, not stored again: an MP4
    // whose video tracks differ in code has no one code to store in them all.
    if (!change.For)
        return NewCodes{change.Used && layout.Used ? change.Used : std::nullopt,
                        change.Descr && layout.Descr ? change.Descr : Loaded(layout.Descr),
                        change.Used ? change.UsedEach : std::vector<FourCC>{}, change.DolbyBoxes};
    // An MP4 entry's code already says its bitstream: the sample is read only where the plan asks.
    if (change.For->ReadsStream)
        outcome.Before.Stream = StreamIn(source, layout);
    const PlayerPlan& plan = outcome.Plan.emplace(change.For->Plan(outcome.Before, outcome.Before.Stream));
    if (plan.Verdict == PlayerOutcome::Refuse)
        return Fail(FailureKind::BadCode, plan.Reason);
    if (plan.Verdict == PlayerOutcome::Skip)
        outcome.Action = PatchAction::Skipped;
    return NewCodes{plan.Codes.Used && layout.Used ? plan.Codes.Used : std::nullopt,
                    plan.Codes.Descr && layout.Descr ? plan.Codes.Descr : Loaded(layout.Descr),
                    plan.Codes.Used ? plan.Codes.UsedEach : std::vector<FourCC>{}, plan.Codes.DolbyBoxes};
}

// A file the player would skip whatever its code, though its header cannot be read.
std::optional<PatchOutcome> SkippedUnread(const Player& player, HeaderSource& source, const Failure& failure)
{
    std::vector<std::uint8_t> first(FormatTestLen);
    const auto got = source.ReadAt(0, first);
    if (!got || *got < FormatTestLen)
        return std::nullopt;
    auto plan = SkipUnread(player, failure, ContainerFor(first).Format);
    if (!plan)
        return std::nullopt;
    PatchOutcome outcome{{}, {}, PatchAction::Skipped, {}, std::move(plan), 0, source.Size()};
    outcome.Before.Format = outcome.After.Format = ContainerFor(first).Format;
    outcome.Before.Name = outcome.After.Name = ContainerFor(first).Name;
    return outcome;
}

// What the user should know of a change beside its codes: what a new code
// costs, a record's box mended, or that no code changes and only the flags
// the code promises are set.
std::vector<Sentence> ChangeNotes(const HeaderCodes& before, const HeaderCodes& after, const NewCodes& codes)
{
    std::vector<Sentence> notes;
    if (const auto note = before.Dolby && codes.Used && codes.Used != before.Used
                              ? DolbyVisionNote(*before.Dolby, *codes.Used)
                              : std::nullopt)
        notes.push_back(*note);
    bool mended = false;
    const std::size_t places = std::max<std::size_t>(1, before.DolbyEach.size());
    for (std::size_t i = 0; i < places && codes.DolbyBoxes; ++i) {
        const auto& dv = i < before.DolbyEach.size() ? before.DolbyEach[i] : before.Dolby;
        const auto box = dv ? DolbyBoxFor(*dv) : std::nullopt;
        if (!box || *box == dv->Box)
            continue;
        mended = true;
        notes.push_back(Say(SentenceId::DolbyBoxMended, {Literal(DescribeDolbyVision(*dv)),
                                                         Literal(CodeToText(dv->Box)), Literal(CodeToText(*box))}));
    }
    if (!mended && after.Used == before.Used && after.UsedEach == before.UsedEach && after.Used)
        notes.push_back(Say(SentenceId::OnlyMarkedComplete, {Literal(CodeToText(*after.Used))}));
    return notes;
}

// The codes the file's used field can take, each tried by the store and the
// check a change makes; and whether its own codes, stored again, mend a byte.
void TryTargets(const HeaderImage& image, HeaderCodes& codes)
{
    const auto takes = [&](const FourCC& to) {
        const NewCodes one{to, Loaded(image.Layout.Descr)};
        const auto stored = StoreCodes(image, one);
        return stored && CheckFits(codes, one, false);
    };
    std::vector<FourCC> writable;
    for (const FourCC& to : TargetsOf(codes))
        if (takes(to))
            writable.push_back(to);
    codes.Writable = std::move(writable);
    if (codes.Used) {
        const auto again = StoreCodes(image, {codes.Used, Loaded(image.Layout.Descr), codes.UsedEach});
        codes.MendsAsIs = again && !SameBytes(*again, image.Read);
    }
}

} // namespace

Result<HeaderCodes> Inspect(const FilePlace& place)
{
    CodeChange look;
    look.DryRun = look.JustLook = true;
    auto outcome = Patch(place, look);
    if (!outcome)
        return outcome.Error();
    return outcome->Before;
}

Result<PatchOutcome> Patch(const FilePlace& place, const CodeChange& change)
{
    const std::string& path = place.Shown;
    auto file = !change.DryRun    ? File::OpenExisting(place)
                : change.JustLook ? File::OpenForReading(place)
                                  : File::OpenAsIfForWriting(place);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    if (change.SameAs)
        if (auto same = SameAsRead(file->Identity(), *change.SameAs, path); !same)
            return same.Error();
    // Where the container keeps its header at the start, the file's first
    // bytes in one read more; the loader then works from memory. Elsewhere it
    // reads the few regions it needs.
    auto head = ReadHead(*file);
    if (!head)
        return During(head.Error(), FailureStep::Open, path);
    PrefixedSource source(*file, std::move(*head));
    auto image = LoadHeader(source, {change.Thorough});
    if (!image && change.For)
        if (auto skipped = SkippedUnread(*change.For, source, image.Error()))
            return *skipped;
    if (!image)
        return During(image.Error(), FailureStep::Open, path);
    const HeaderLayout& layout = image->Layout;
    PatchOutcome outcome{CodesIn(image->Read, layout), {}, PatchAction::Unchanged, {}, {}, 0, file->Identity().Size,
                         file->Identity().Links};
    outcome.Before.Identity = file->Identity();
    outcome.Before.Links = file->Identity().Links;
    outcome.After = outcome.Before;
    if (!Holds(change.IfUsed, outcome.Before.Used) || !Holds(change.IfDescr, outcome.Before.Descr)) {
        outcome.Action = PatchAction::Skipped;
        return outcome;
    }

    const auto asked = Asked(change, layout, source, outcome);
    if (!asked)
        return During(asked.Error(), FailureStep::Store, path);
    if (outcome.Action == PatchAction::Skipped)
        return outcome;
    const NewCodes& codes = *asked;
    const bool force = change.Force || (outcome.Plan && outcome.Plan->Force);
    if (change.JustLook ||
        (!force && (MayNotFit(codes.Used, outcome.Before.Used) || MayNotFit(codes.Descr, outcome.Before.Descr))))
        outcome.Before.Stream = StreamIn(source, layout);
    if (change.JustLook)
        TryTargets(*image, outcome.Before);
    // The container's own refusal first: no force writes a code it cannot take.
    const auto wanted = StoreCodes(*image, codes);
    if (!wanted)
        return During(wanted.Error(), FailureStep::Store, path);
    if (auto fits = CheckFits(outcome.Before, codes, force); !fits)
        return During(fits.Error(), FailureStep::Store, path);
    outcome.After = CodesIn(*wanted, layout);
    if (SameBytes(*wanted, image->Read))
        return outcome;
    outcome.AfterChange = layout.AfterChange;
    for (const Sentence& note : ChangeNotes(outcome.Before, outcome.After, codes))
        outcome.AfterChange.push_back(note);
    // Another name of the file may be another program's (a torrent client
    // seeding it), whose copy the change would change too.
    if (change.PassLinked && outcome.Links > 1) {
        outcome.Action = PatchAction::Skipped;
        outcome.LinkedLeft = true;
        return outcome;
    }
    const auto runs = ChangedRuns(image->Read, *wanted, layout);
    for (const RunChange& run : runs)
        outcome.BytesToWrite += run.New.size();
    if (change.DryRun) {
        outcome.Action = PatchAction::WouldChange;
        return outcome;
    }
    // The bytes were read under the locks a moment ago; another program that
    // takes none may still write before ours, so they are looked at again last.
    if (change.Approve)
        if (auto approved = change.Approve(file->Identity(), runs); !approved)
            return During(approved.Error(), FailureStep::Write, path);
    const FileIdentity read = file->Identity();
    if (auto still = StillAsRead(*file, read, runs, path); !still)
        return still.Error();
    const FileTime modified = read.Modified;
    const auto written = WriteChanges(*file, image->Read, *wanted, layout, path);
    if (!written)
        return written.Error();
    // Before the sync, so the time is on the storage with the bytes; the
    // change stands if the time cannot be kept, and the user is told.
    if (change.KeepTime && !file->SetModified(modified))
        outcome.AfterChange.push_back(Say(SentenceId::TimeNotKept));
    // The file as this write leaves it, so that a later change of the same
    // row finds it the one it read.
    outcome.After.Identity = written->Identity;
    if (change.KeepTime && file->Restat())
        outcome.After.Identity = file->Identity();
    if (auto finished = FinishWrite(*file, *wanted, *written, layout, path); !finished)
        return finished.Error();
    outcome.Action = PatchAction::Changed;
    return outcome;
}

} // namespace velmora
