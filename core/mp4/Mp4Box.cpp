#include "mp4/Mp4Box.h"

#include "Bytes.h"

#include <algorithm>

namespace velmora::mp4 {

namespace {

constexpr std::uint32_t kLargeSize = 1;
constexpr std::uint32_t kToFileEnd = 0;

} // namespace

Sentence Number(std::uint64_t n) { return Literal(std::to_string(n)); }

Sentence Quoted(const FourCC& code) { return Literal(DescribeTag(code, 0)); }

Sentence Describe(const Box& box) { return Say(SentenceId::Mp4BoxAt, {Quoted(box.Type), Number(box.Offset)}); }

Failure Damaged(Sentence what) { return Fail(FailureKind::Damaged, Say(SentenceId::Mp4Damaged, {std::move(what)})); }

Result<Box> ParseHeader(std::span<const std::uint8_t> head, std::uint64_t at, std::uint64_t parentEnd, bool topLevel)
{
    const auto cut = [&] { return Damaged(Say(SentenceId::Mp4HeaderCut, {Number(at)})); };
    if (head.size() < 8)
        return cut();
    Box box;
    box.Type = CodeAt(head, 4);
    box.Offset = at;
    std::size_t headerLen = 8;
    std::uint64_t size = ReadBe32(head, 0);
    if (size == kLargeSize) {
        if (head.size() < 16)
            return cut();
        size = ReadBe64(head, 8);
        headerLen = 16;
    } else if (size == kToFileEnd) {
        if (!topLevel)
            return Damaged(Say(SentenceId::Mp4SizeZero, {Describe(box)}));
        size = parentEnd - at;
    }
    if (box.Is(type::Uuid)) {
        if (head.size() < headerLen + 16)
            return cut();
        std::copy_n(head.begin() + std::ptrdiff_t(headerLen), 16, box.Extended.begin());
        headerLen += 16;
    }
    if (size < headerLen)
        return Damaged(Say(SentenceId::Mp4SizeBelowHeader, {Describe(box), Number(size)}));
    if (size > parentEnd - at)
        return Damaged(Say(SentenceId::Mp4RunsPast, {Describe(box), Number(size), Number(parentEnd)}));
    box.Data = at + headerLen;
    box.End = at + size;
    return box;
}

Status ZeroTerminator(std::span<const std::uint8_t> rest, const Box& parent, std::uint64_t at)
{
    if (std::any_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b != 0; }))
        return Damaged(Say(SentenceId::Mp4ShortEnd, {Describe(parent), Number(rest.size()), Number(at)}));
    return Done{};
}

Result<Box> Reader::BoxAt(std::uint64_t at, std::uint64_t parentEnd, bool topLevel)
{
    if (at >= parentEnd)
        return Damaged(Say(SentenceId::Mp4HeaderPastParent, {Number(at)}));
    const auto len = std::size_t(std::min<std::uint64_t>(MaxHeaderLen, parentEnd - at));
    const auto head = Read(at, len);
    if (!head)
        return head.Error();
    return ParseHeader(*head, at, parentEnd, topLevel);
}

Result<std::vector<std::uint8_t>> Reader::Read(std::uint64_t offset, std::size_t len)
{
    constexpr std::size_t kSmall = 32;
    if (len <= kSmall)
        if (const auto seen = small_.find(offset); seen != small_.end() && seen->second.size() >= len)
            return std::vector<std::uint8_t>(seen->second.begin(), seen->second.begin() + std::ptrdiff_t(len));
    if (len > cap_ - std::min(read_, cap_))
        return Fail(FailureKind::UnsupportedTrack, Say(SentenceId::Mp4ReadCap, {Number(cap_), Number(offset)}));
    auto bytes = ReadExactly(exactOn_ ? exact_ : source_, offset, len, Say(SentenceId::PartMp4));
    if (!bytes)
        return bytes.Error();
    read_ += len;
    log_.push_back({offset, *bytes});
    if (len <= kSmall)
        small_[offset] = *bytes;
    return bytes;
}

Result<std::vector<std::uint8_t>> Reader::Payload(const Box& box, std::size_t len)
{
    if (box.Size() < len)
        return Damaged(Say(SentenceId::Mp4FewerBytes, {Describe(box), Number(box.Size()), Number(len)}));
    return Read(box.Data, len);
}

std::span<const std::uint8_t> Slice(const Region& region, std::uint64_t from, std::uint64_t to)
{
    return std::span(region.Bytes).subspan(std::size_t(from - region.Offset), std::size_t(to - from));
}

Result<Box> BoxIn(const Region& region, std::uint64_t at, std::uint64_t parentEnd)
{
    if (at >= parentEnd)
        return Damaged(Say(SentenceId::Mp4HeaderPastParent, {Number(at)}));
    const std::uint64_t end = std::min({parentEnd, at + MaxHeaderLen, region.End()});
    return ParseHeader(Slice(region, at, end), at, parentEnd, false);
}

} // namespace velmora::mp4
