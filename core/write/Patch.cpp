#include "write/Patch.h"
#include "stream/KnownCodes.h"

#include "Containers.h"
#include "HeaderSource.h"
#include "files/File.h"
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
    // Where the container keeps its header at the start, the file's first
    // bytes in one read more; the loader then works from memory. Elsewhere it
    // reads the few regions it needs.
    auto head = ReadHead(*file);
    if (!head)
        return During(head.Error(), FailureStep::Open, path);
    PrefixedSource source(*file, std::move(*head));
    auto image = LoadHeader(source);
    if (!image)
        return During(image.Error(), FailureStep::Open, path);
    const HeaderLayout& layout = image->Layout;
    PatchOutcome outcome{CodesIn(image->Read, layout), {}, PatchAction::Unchanged, {}};
    outcome.After = outcome.Before;
    if (!Holds(change.IfUsed, outcome.Before.Used) || !Holds(change.IfDescr, outcome.Before.Descr)) {
        outcome.Action = PatchAction::Skipped;
        return outcome;
    }

    const NewCodes codes{change.Used && layout.Used ? change.Used : Loaded(layout.Used),
                         change.Descr && layout.Descr ? change.Descr : Loaded(layout.Descr)};
    if (change.JustLook ||
        (!change.Force && (MayNotFit(codes.Used, outcome.Before.Used) || MayNotFit(codes.Descr, outcome.Before.Descr))))
        outcome.Before.Stream = StreamIn(source, layout);
    // The container's own refusal first: no force writes a code it cannot take.
    const auto wanted = StoreCodes(*image, codes);
    if (!wanted)
        return During(wanted.Error(), FailureStep::Store, path);
    if (auto fits = CheckFits(outcome.Before, codes, change.Force); !fits)
        return During(fits.Error(), FailureStep::Store, path);
    outcome.After = CodesIn(*wanted, layout);
    if (SameBytes(*wanted, image->Read))
        return outcome;
    outcome.AfterChange = layout.AfterChange;
    if (change.DryRun) {
        outcome.Action = PatchAction::WouldChange;
        return outcome;
    }
    // The bytes were read under the locks a moment ago: they are what is on disk.
    if (change.Approve)
        if (auto approved = change.Approve(file->Identity(), ChangedRuns(image->Read, *wanted, layout)); !approved)
            return During(approved.Error(), FailureStep::Write, path);
    const auto written = WriteChanges(*file, image->Read, *wanted, layout, path);
    if (!written)
        return written.Error();
    if (auto finished = FinishWrite(*file, *wanted, *written, layout, path); !finished)
        return finished.Error();
    outcome.Action = PatchAction::Changed;
    return outcome;
}

} // namespace velmora
