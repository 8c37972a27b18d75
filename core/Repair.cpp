#include "Repair.h"

#include "Bytes.h"
#include "Checksums.h"
#include "HeaderSource.h"
#include "HeaderWrite.h"
#include "LoadHeader.h"
#include "OggPage.h"
#include "OgmPage.h"

#include <algorithm>

namespace velmora {

namespace {

struct Read {
    HeaderImage Image;
    bool Sound = false; // the header opens as it is
};

// The whole header region in one read; then the usual loader, and only when
// it refuses an Ogg file, the loader that lets the video page's checksum fail.
Result<Read> ReadHeader(PosixFile& file)
{
    const auto region = ReadRegion(file);
    if (!region)
        return region.Error();
    const std::vector<std::uint8_t>& head = *region;
    MemorySource strict(head);
    auto image = LoadHeader(strict);
    if (image)
        return Read{std::move(*image), true};
    if (!IsOggCapture(head))
        return image.Error();
    MemorySource lenient(head);
    std::vector<std::uint8_t> start;
    if (auto read = lenient.ReadUpTo(start, FormatTestLen); !read)
        return read.Error();
    auto repairable = LoadOgmHeaderForRepair(lenient, std::move(start));
    if (!repairable)
        return repairable.Error();
    return Read{std::move(*repairable), false};
}

Result<RepairPlan> Plan(PosixFile& file)
{
    auto read = ReadHeader(file);
    if (!read)
        return read.Error();
    const HeaderLayout& layout = read->Image.Layout;
    RepairPlan plan{layout.Format, false, 0, 0, 0, 0, file.Identity(), std::move(read->Image.Read), layout};
    if (read->Sound || layout.Checksums.empty())
        return plan;
    const ChecksumField& page = layout.Checksums.front();
    plan.PageOffset = page.From;
    plan.ChecksumOffset = page.Offset;
    plan.Stored = StoredChecksum(plan.Read, page).value_or(0);
    plan.Computed = ComputedChecksum(plan.Read, page).value_or(0);
    plan.Needed = plan.Stored != plan.Computed;
    return plan;
}

bool SameRegions(const Regions& a, const Regions& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Region& x, const Region& y) { return x.Offset == y.Offset && x.Bytes == y.Bytes; });
}

Failure NotAsPlanned(const std::string& path)
{
    return During(Fail(FailureKind::Changed, Say(WordsId::ChangedSinceLookedAt)), FailureStep::RepairCheck, path);
}

} // namespace

Result<RepairPlan> PlanRepair(const std::string& path)
{
    auto file = PosixFile::OpenForReading(path);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    auto plan = Plan(*file);
    if (!plan)
        return During(plan.Error(), FailureStep::Repair, path);
    return plan;
}

Status Repair(const std::string& path, const RepairPlan& plan)
{
    auto file = PosixFile::OpenExisting(path);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    auto now = Plan(*file);
    if (!now)
        return During(now.Error(), FailureStep::Repair, path);
    const bool same = file->Identity().SameFileAs(plan.Identity) && file->Identity().Size == plan.Identity.Size &&
                      file->Identity().SameTimes(plan.Identity) && SameRegions(now->Read, plan.Read) &&
                      now->Needed == plan.Needed && now->Computed == plan.Computed;
    if (!same)
        return NotAsPlanned(path);
    if (!plan.Needed)
        return Done{};
    // The page as it must read afterwards: the header as loaded, four bytes apart.
    Regions mended = plan.Read;
    WriteLe32(BytesAt(mended, plan.ChecksumOffset, 4), 0, plan.Computed);
    // Only the checksum differs, so only its four bytes are written.
    const auto written = WriteChanges(*file, plan.Read, mended, plan.Layout, path);
    if (!written)
        return written.Error();
    return FinishWrite(*file, mended, *written, plan.Layout, path);
}

} // namespace velmora
