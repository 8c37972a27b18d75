#include "flows/Repair.h"

#include "Bytes.h"
#include "FourCC.h"
#include "Sentences.h"
#include "formats/Containers.h"
#include "header/HeaderSource.h"
#include "write/WriteSteps.h"

#include <algorithm>

namespace velmora {

namespace {

struct Read {
    HeaderImage Image;
    bool Sound = false; // the header opens as it is
};

// The file's first bytes in one read, and beyond them what the loader seeks;
// the usual loader, and only when it refuses the file, the container's
// loader that lets the checksums around the code fail.
Result<Read> ReadHeader(File& file)
{
    const auto region = ReadRegion(file);
    if (!region)
        return region.Error();
    const std::vector<std::uint8_t>& head = *region;
    PrefixedSource strict(file, head);
    auto image = LoadHeader(strict);
    if (image)
        return Read{std::move(*image), true};
    const Container& container = ContainerFor(head);
    if (!container.LoadForRepair)
        return image.Error();
    PrefixedSource lenient(file, head);
    std::vector<std::uint8_t> start;
    if (auto read = lenient.ReadUpTo(start, FormatTestLen); !read)
        return read.Error();
    auto repairable = container.LoadForRepair(lenient, std::move(start));
    if (!repairable)
        return repairable.Error();
    return Read{std::move(*repairable), false};
}

// What a refusal names: the page, or the CRC-32 element.
Sentence Around(const ChecksumField& sum)
{
    if (sum.Kind == ChecksumKind::OggPage)
        return Say(SentenceId::RepairOggPage, {Literal(std::to_string(sum.From))});
    return Say(SentenceId::RepairTrackHeader, {Literal(std::to_string(sum.Offset))});
}

// The mend a record or the user's code allows; without one, the refusal
// names the code the checksums fit, as a suggestion alone.
Result<Mend> Allowed(std::span<const std::uint8_t> header, const CodeFields& fields, const FileIdentity& identity,
                     const RepairBasis& basis, const ChecksumField& first)
{
    const auto record = basis.Record ? basis.Record(identity) : std::vector<RunChange>{};
    if (!record.empty())
        if (auto mend = MendTornChange(header, fields, record))
            return *mend;
    const auto fit = MendTornChange(header, fields);
    if (fit && basis.Code && fit->Code == *basis.Code)
        return *fit;
    const std::string shown = fit ? CodeToText(fit->Code) : std::string();
    if (!fit || shown.empty())
        return Fail(FailureKind::Damaged, Say(SentenceId::RepairNoRecord, {Around(first)}));
    return Fail(FailureKind::Damaged,
                Say(SentenceId::RepairNoRecordSuggest, {Around(first), Literal(shown), Literal(shown)}));
}

Result<RepairPlan> Plan(File& file, const RepairBasis& basis)
{
    auto read = ReadHeader(file);
    if (!read)
        return read.Error();
    const HeaderLayout& layout = read->Image.Layout;
    std::vector<std::uint8_t> bytes = read->Image.Read.front().Bytes; // the loader's prefix from offset 0
    // A header beyond that prefix has no torn write to mend only where no checksum covers it.
    if (WriteEnd(layout) > bytes.size() && !read->Sound && !layout.Checksums.empty())
        return Fail(FailureKind::UnknownFormat,
                    Say(SentenceId::RepairBeyondPrefix, {Literal(std::to_string(layout.Checksums.front().Offset))}));
    bytes.resize(std::min<std::size_t>(bytes.size(), std::size_t(WriteEnd(layout))));
    RepairPlan plan{layout.Format, false,  ChecksumKind::OggPage, 0, 0, 0, 0, file.Identity(),
                    bytes,         layout, MendKind::None,        {}};
    if (read->Sound || layout.Checksums.empty())
        return plan;
    auto mend = Allowed(plan.Header, {std::size_t(layout.Used->Offset), layout.Checksums}, plan.Identity, basis,
                        layout.Checksums.front());
    if (!mend)
        return mend.Error();
    plan.Mend = mend->Kind;
    plan.Mended = std::move(mend->Bytes);
    // The checksum shown: the first one the mend changes, else the innermost.
    const auto shown = std::find_if(layout.Checksums.begin(), layout.Checksums.end(), [&](const ChecksumField& sum) {
        return ReadLe32(plan.Header, std::size_t(sum.Offset)) != ReadLe32(plan.Mended, std::size_t(sum.Offset));
    });
    const ChecksumField& sum = shown != layout.Checksums.end() ? *shown : layout.Checksums.front();
    plan.Kind = sum.Kind;
    plan.PageOffset = sum.From;
    plan.ChecksumOffset = sum.Offset;
    plan.Stored = ReadLe32(plan.Header, std::size_t(sum.Offset));
    plan.Computed = ReadLe32(plan.Mended, std::size_t(sum.Offset));
    plan.Needed = plan.Mended != plan.Header;
    return plan;
}

Failure NotAsPlanned(const std::string& path)
{
    return During(Fail(FailureKind::Changed, Say(SentenceId::ChangedSinceLookedAt)), FailureStep::RepairCheck, path);
}

} // namespace

Result<RepairPlan> PlanRepair(const FilePlace& place, const RepairBasis& basis)
{
    const std::string& path = place.Shown;
    auto file = File::OpenAsIfForWriting(place);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    auto plan = Plan(*file, basis);
    if (!plan)
        return During(plan.Error(), FailureStep::Repair, path);
    return plan;
}

Status Repair(const FilePlace& place, const RepairPlan& plan, const RepairBasis& basis)
{
    const std::string& path = place.Shown;
    auto file = File::OpenExisting(place);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    auto now = Plan(*file, basis);
    // Planning accepted these bytes: damage found now is a change since.
    if (!now && now.Error().Kind == FailureKind::Damaged)
        return NotAsPlanned(path);
    if (!now)
        return During(now.Error(), FailureStep::Repair, path);
    const bool same = file->Identity().SameFileAs(plan.Identity) && file->Identity().Size == plan.Identity.Size &&
                      file->Identity().SameTimes(plan.Identity) && now->Header == plan.Header &&
                      now->Needed == plan.Needed && now->Mended == plan.Mended;
    if (!same)
        return NotAsPlanned(path);
    if (!plan.Needed)
        return Done{};
    // Only the code or only the checksum differs, so only those bytes are written.
    const Regions onDisk{Region{0, plan.Header}}, mended{Region{0, plan.Mended}};
    const auto written = WriteChanges(*file, onDisk, mended, plan.Layout, path);
    if (!written)
        return written.Error();
    return FinishWrite(*file, mended, *written, plan.Layout, path);
}

} // namespace velmora
