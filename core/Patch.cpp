#include "Patch.h"

#include "HeaderSource.h"
#include "HeaderWrite.h"
#include "LoadHeader.h"
#include "PosixFile.h"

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

// The file's first bytes in one read; the loader then works from memory,
// and reads further only where its container keeps codes beyond them.
Result<HeaderImage> ReadAndLoad(PosixFile& file)
{
    auto head = ReadRegion(file);
    if (!head)
        return head.Error();
    PrefixedSource source(file, std::move(*head));
    return LoadHeader(source);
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
    auto file = !change.DryRun    ? PosixFile::OpenExisting(place)
                : change.JustLook ? PosixFile::OpenForReading(place)
                                  : PosixFile::OpenAsIfForWriting(place);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    auto image = ReadAndLoad(*file);
    if (!image)
        return During(image.Error(), FailureStep::Open, path);
    const HeaderLayout& layout = image->Layout;
    PatchOutcome outcome{CodesIn(image->Read, layout), {}, PatchAction::Unchanged};
    outcome.After = outcome.Before;
    if (!Holds(change.IfUsed, outcome.Before.Used) || !Holds(change.IfDescr, outcome.Before.Descr)) {
        outcome.Action = PatchAction::Skipped;
        return outcome;
    }

    const auto wanted = StoreCodes(*image, {change.Used && layout.Used ? change.Used : Loaded(layout.Used),
                                            change.Descr && layout.Descr ? change.Descr : Loaded(layout.Descr)});
    if (!wanted)
        return During(wanted.Error(), FailureStep::Store, path);
    outcome.After = CodesIn(*wanted, layout);
    if (SameBytes(*wanted, image->Read))
        return outcome;
    if (change.DryRun) {
        outcome.Action = PatchAction::WouldChange;
        return outcome;
    }
    // The bytes were read under the locks a moment ago: they are what is on disk.
    const auto written = WriteChanges(*file, image->Read, *wanted, layout, path);
    if (!written)
        return written.Error();
    if (auto finished = FinishWrite(*file, *wanted, *written, layout, path); !finished)
        return finished.Error();
    outcome.Action = PatchAction::Changed;
    return outcome;
}

} // namespace velmora
