#include "Patch.h"

#include "HeaderSource.h"
#include "HeaderWrite.h"
#include "LoadHeader.h"
#include "PosixFile.h"

#include <algorithm>

namespace velmora {

namespace {

std::optional<FourCC> Loaded(const std::optional<CodeField>& field)
{
    return field ? std::optional<FourCC>(field->Loaded) : std::nullopt;
}

HeaderCodes CodesIn(std::span<const std::uint8_t> bytes, const HeaderLayout& layout)
{
    HeaderCodes codes{layout.Format, std::nullopt, std::nullopt};
    if (layout.Used)
        codes.Used = CodeAt(bytes, layout.Used->Offset);
    if (layout.Descr)
        codes.Descr = CodeAt(bytes, layout.Descr->Offset);
    return codes;
}

bool Holds(const std::optional<FourCC>& wanted, const std::optional<FourCC>& have)
{
    return !wanted || (have && *have == *wanted);
}

// The whole header region in one read; the loader then works from memory.
Result<HeaderImage> ReadAndLoad(PosixFile& file)
{
    const auto head = ReadRegion(file);
    if (!head)
        return head.Error();
    MemorySource source(*head);
    return LoadHeader(source);
}

// The runs the write will make, with the bytes before and after each.
std::vector<RunChange> RunsToWrite(std::span<const std::uint8_t> onDisk, std::span<const std::uint8_t> header,
                                   const HeaderLayout& layout)
{
    std::vector<RunChange> runs;
    for (const ByteRun& run : PlannedRuns(onDisk, header, layout))
        runs.push_back({run.From, {onDisk.begin() + std::ptrdiff_t(run.From), onDisk.begin() + std::ptrdiff_t(run.To)},
                        {header.begin() + std::ptrdiff_t(run.From), header.begin() + std::ptrdiff_t(run.To)}});
    return runs;
}

} // namespace

Result<HeaderCodes> Inspect(const std::string& path)
{
    CodeChange look;
    look.DryRun = true;
    auto outcome = Patch(path, look);
    if (!outcome)
        return outcome.Error();
    return outcome->Before;
}

Result<PatchOutcome> Patch(const std::string& path, const CodeChange& change)
{
    auto file = change.DryRun ? PosixFile::OpenForReading(path) : PosixFile::OpenExisting(path);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    auto image = ReadAndLoad(*file);
    if (!image)
        return During(image.Error(), FailureStep::Open, path);
    const HeaderLayout& layout = image->Layout;
    PatchOutcome outcome{CodesIn(image->Bytes, layout), {}, PatchAction::Unchanged};
    outcome.After = outcome.Before;
    if (!Holds(change.IfUsed, outcome.Before.Used) || !Holds(change.IfDescr, outcome.Before.Descr)) {
        outcome.Action = PatchAction::Skipped;
        return outcome;
    }

    std::vector<std::uint8_t> header = image->Bytes;
    const std::size_t writeLen = std::size_t(image->WriteLen);
    PrepareLoaded(header, layout);
    StoreCodes(header, layout, writeLen,
               {change.Used && layout.Used ? change.Used : Loaded(layout.Used),
                change.Descr && layout.Descr ? change.Descr : Loaded(layout.Descr)});
    outcome.After = CodesIn(header, layout);
    const auto newHeader = std::span<const std::uint8_t>(header).first(writeLen);
    if (std::equal(newHeader.begin(), newHeader.end(), image->Bytes.begin()))
        return outcome;
    if (change.DryRun) {
        outcome.Action = PatchAction::WouldChange;
        return outcome;
    }
    // The bytes were read under the locks a moment ago: they are what is on disk.
    if (change.Approve)
        if (auto approved = change.Approve(file->Identity(), RunsToWrite(image->Bytes, newHeader, layout)); !approved)
            return During(approved.Error(), FailureStep::Write, path);
    const auto written = WriteChanges(*file, image->Bytes, newHeader, layout, path);
    if (!written)
        return written.Error();
    if (auto finished = FinishWrite(*file, newHeader, *written, layout, path); !finished)
        return finished.Error();
    outcome.Action = PatchAction::Changed;
    return outcome;
}

} // namespace velmora
