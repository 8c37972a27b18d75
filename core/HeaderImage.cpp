#include "HeaderImage.h"

#include <algorithm>

namespace velmora {

namespace {

template <class R> auto Find(R& regions, std::uint64_t offset, std::size_t len) -> decltype(&regions.front())
{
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

std::uint64_t WriteEnd(const HeaderLayout& layout)
{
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
