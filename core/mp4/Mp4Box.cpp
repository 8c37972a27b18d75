#include "mp4/Mp4Box.h"

#include "Bytes.h"

#include <algorithm>

namespace velmora::mp4 {

namespace {

constexpr std::uint32_t kLargeSize = 1;
constexpr std::uint32_t kToFileEnd = 0;

std::string At(std::uint64_t offset) { return " at offset " + std::to_string(offset); }

std::string TypeText(const FourCC& type) { return DescribeTag(type, 0); }

} // namespace

bool Box::Is(std::string_view type) const { return HasTag(Type, 0, type); }

std::string Describe(const Box& box) { return "the " + TypeText(box.Type) + " box" + At(box.Offset); }

Failure Damaged(const std::string& what)
{
    return Fail(FailureKind::Damaged, "Its MP4 header is damaged: " + what + ".");
}

Result<Box> ParseHeader(std::span<const std::uint8_t> head, std::uint64_t at, std::uint64_t parentEnd, bool topLevel)
{
    const std::string where = "the box header" + At(at);
    const std::string limit = topLevel ? "the end of the file" : "the end of its parent";
    if (head.size() < 8)
        return Damaged(where + " is cut short by " + limit);
    Box box;
    box.Type = CodeAt(head, 4);
    box.Offset = at;
    std::size_t headerLen = 8;
    std::uint64_t size = Be32(head, 0);
    if (size == kLargeSize) {
        if (head.size() < 16)
            return Damaged(where + ", of a 64-bit size, is cut short by " + limit);
        size = Be64(head, 8);
        headerLen = 16;
    } else if (size == kToFileEnd) {
        if (!topLevel)
            return Damaged(Describe(box) + " has size 0, which only a top-level box may have");
        size = parentEnd - at;
    }
    if (box.Is("uuid")) {
        if (head.size() < headerLen + 16)
            return Damaged(where + ", of a uuid box, is cut short by " + limit);
        std::copy_n(head.begin() + std::ptrdiff_t(headerLen), 16, box.Extended.begin());
        headerLen += 16;
    }
    if (size < headerLen)
        return Damaged(Describe(box) + " gives its size as " + std::to_string(size) + " bytes, less than its header");
    if (size > parentEnd - at)
        return Damaged(Describe(box) + " of " + std::to_string(size) + " bytes runs past " + limit + " at offset " +
                       std::to_string(parentEnd));
    box.Data = at + headerLen;
    box.End = at + size;
    return box;
}

Result<Box> Reader::BoxAt(std::uint64_t at, std::uint64_t parentEnd, bool topLevel)
{
    if (at >= parentEnd)
        return Damaged("the box header" + At(at) + " lies past its parent's end");
    const auto len = std::size_t(std::min<std::uint64_t>(MaxHeaderLen, parentEnd - at));
    const auto head = Read(at, len, "a box header");
    if (!head)
        return head.Error();
    return ParseHeader(*head, at, parentEnd, topLevel);
}

Result<std::vector<std::uint8_t>> Reader::Read(std::uint64_t offset, std::size_t len, const std::string& what)
{
    if (len > cap_ - std::min(read_, cap_))
        return Fail(FailureKind::UnsupportedTrack, "Its MP4 header needs more than the " + std::to_string(cap_) +
                                                       " bytes that are read of it, to read " + what + At(offset) +
                                                       ".");
    auto bytes = ReadExactly(source_, offset, len, what);
    if (!bytes)
        return bytes.Error();
    read_ += len;
    log_.push_back({offset, *bytes});
    return bytes;
}

Result<std::vector<std::uint8_t>> Reader::Payload(const Box& box, std::size_t len)
{
    if (box.Size() < len)
        return Damaged(Describe(box) + " holds " + std::to_string(box.Size()) + " bytes, fewer than the " +
                       std::to_string(len) + " its fields need");
    return Read(box.Data, len, Describe(box));
}

namespace {

Status ZeroTerminator(std::span<const std::uint8_t> rest, const Box& parent, std::uint64_t at)
{
    if (std::any_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b != 0; }))
        return Damaged(Describe(parent) + " ends with " + std::to_string(rest.size()) + " bytes too few for a box" +
                       At(at));
    return Done{};
}

} // namespace

Status Reader::Terminator(const Box& parent, std::uint64_t at)
{
    const auto rest = Read(at, std::size_t(parent.End - at), "the end of " + Describe(parent));
    if (!rest)
        return rest.Error();
    return ZeroTerminator(*rest, parent, at);
}

Status TerminatorIn(const Mp4Region& region, const Box& parent, std::uint64_t at)
{
    return ZeroTerminator(Slice(region, at, parent.End), parent, at);
}

std::vector<Mp4Region> Reader::Regions() const
{
    std::vector<Mp4Region> sorted = log_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Mp4Region& a, const Mp4Region& b) { return a.Offset < b.Offset; });
    std::vector<Mp4Region> merged;
    for (Mp4Region& r : sorted) {
        if (!merged.empty() && r.Offset <= merged.back().End()) {
            Mp4Region& last = merged.back();
            if (r.End() > last.End())
                last.Bytes.insert(last.Bytes.end(), r.Bytes.end() - std::ptrdiff_t(r.End() - last.End()),
                                  r.Bytes.end());
            continue;
        }
        merged.push_back(std::move(r));
    }
    return merged;
}

std::span<const std::uint8_t> Slice(const Mp4Region& region, std::uint64_t from, std::uint64_t to)
{
    return std::span(region.Bytes).subspan(std::size_t(from - region.Offset), std::size_t(to - from));
}

Result<Box> BoxIn(const Mp4Region& region, std::uint64_t at, std::uint64_t parentEnd)
{
    if (at >= parentEnd)
        return Damaged("the box header" + At(at) + " lies past its parent's end");
    const std::uint64_t end = std::min({parentEnd, at + MaxHeaderLen, region.End()});
    return ParseHeader(Slice(region, at, end), at, parentEnd, false);
}

} // namespace velmora::mp4
