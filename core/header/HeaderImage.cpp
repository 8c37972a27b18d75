/*
 * Works on the regions a loader has read. Find gives both BytesAt overloads the one region that
 * holds a range, so a range split over two touching regions comes back empty unless Joined has
 * merged them first. WriteEnd works from the layout alone.
 */
#include "header/HeaderImage.h"

#include <algorithm>

namespace velmora {

namespace {

template <class R> auto Find(R& regions, std::uint64_t offset, std::size_t len) -> decltype(&regions.front())
{
    // The guard comes before the sum offset + len, which could otherwise wrap.
    for (auto& region : regions)
        if (len <= UINT64_MAX - offset && region.Holds(offset, offset + len))
            return &region;
    return nullptr;
}

} // namespace

std::span<const std::uint8_t> BytesAt(const Regions& regions, std::uint64_t offset, std::size_t len)
{
    const Region* region = Find(regions, offset, len);
    if (!region)
        return {};
    return std::span(region->Bytes).subspan(std::size_t(offset - region->Offset), len);
}

std::span<std::uint8_t> BytesAt(Regions& regions, std::uint64_t offset, std::size_t len)
{
    Region* region = Find(regions, offset, len);
    if (!region)
        return {};
    return std::span(region->Bytes).subspan(std::size_t(offset - region->Offset), len);
}

Regions Joined(Regions regions)
{
    std::sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) { return a.Offset < b.Offset; });
    Regions joined;
    for (Region& region : regions) {
        // Strictly greater, so touching regions merge: after [0, 4), a region [4, 8) extends it to
        // [0, 8). Sorting first means that only the last joined region can be reached.
        if (joined.empty() || region.Offset > joined.back().End()) {
            joined.push_back(std::move(region));
            continue;
        }
        Region& last = joined.back();
        if (region.End() > last.End()) // the same file's bytes: only what lies beyond is new
            last.Bytes.insert(last.Bytes.end(), region.Bytes.end() - std::ptrdiff_t(region.End() - last.End()),
                              region.Bytes.end());
    }
    return joined;
}

std::uint64_t WriteEnd(const HeaderLayout& layout)
{
    // Stays zero for a layout with no fields.
    std::uint64_t end = 0;
    for (const auto& field : {layout.Used, layout.Descr})
        if (field)
            end = std::max(end, field->Offset + 4);
    for (const CodeField& field : layout.UsedAlso)
        end = std::max(end, field.Offset + 4);
    for (const ChecksumField& sum : layout.Checksums)
        end = std::max({end, sum.Offset + 4, sum.To});
    return end;
}

} // namespace velmora
