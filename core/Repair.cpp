#include "Repair.h"

#include "Bytes.h"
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
    std::vector<std::uint8_t>& bytes = read->Image.Bytes;
    bytes.resize(std::size_t(read->Image.WriteLen));
    RepairPlan plan{layout.Format, false, 0, 0, 0, file.Identity(), bytes, layout};
    if (read->Sound)
        return plan;
    std::vector<std::uint8_t> mended = plan.Header;
    RepairOgmChecksum(mended, layout, mended.size());
    plan.ChecksumOffset = layout.PageOffset + ogg::ChecksumAt;
    plan.Stored = ReadLe32(plan.Header, plan.ChecksumOffset);
    plan.Computed = ReadLe32(mended, plan.ChecksumOffset);
    plan.Needed = plan.Stored != plan.Computed;
    return plan;
}

Failure NotAsPlanned(const std::string& path)
{
    return During(Fail(FailureKind::Changed, "Its header changed since it was looked at, so it was not repaired."),
                  FailureStep::RepairCheck, path);
}

} // namespace

Result<RepairPlan> PlanRepair(const FilePlace& place)
{
    const std::string& path = place.Shown;
    auto file = PosixFile::OpenAsIfForWriting(place);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    auto plan = Plan(*file);
    if (!plan)
        return During(plan.Error(), FailureStep::Repair, path);
    return plan;
}

Status Repair(const FilePlace& place, const RepairPlan& plan)
{
    const std::string& path = place.Shown;
    auto file = PosixFile::OpenExisting(place);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    auto now = Plan(*file);
    if (!now)
        return During(now.Error(), FailureStep::Repair, path);
    const bool same = file->Identity().SameFileAs(plan.Identity) && file->Identity().Size == plan.Identity.Size &&
                      file->Identity().SameTimes(plan.Identity) && now->Header == plan.Header && now->Needed == plan.Needed && now->Computed == plan.Computed;
    if (!same)
        return NotAsPlanned(path);
    if (!plan.Needed)
        return Done{};
    // The page as it must read afterwards: the header as loaded, four bytes apart.
    std::vector<std::uint8_t> mended = plan.Header;
    WriteLe32(mended, plan.ChecksumOffset, plan.Computed);
    // Only the checksum differs, so only its four bytes are written.
    const auto written = WriteChanges(*file, plan.Header, mended, plan.Layout, path);
    if (!written)
        return written.Error();
    return FinishWrite(*file, mended, *written, plan.Layout, path);
}

} // namespace velmora
