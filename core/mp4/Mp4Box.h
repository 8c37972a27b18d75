#pragma once
// ISO base media (MP4, QuickTime) boxes: a 32-bit size and a type, then the
// payload; size 1 puts a 64-bit size after the type, size 0 (top level only)
// runs to the end of the file, and a `uuid` box names its own type in the 16
// bytes after the header. The reader walks box headers by seeking, never
// reading a payload it was not asked for, and logs every byte it reads.

#include "FourCC.h"
#include "HeaderSource.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Bytes as read at a file offset.
struct Mp4Region {
    std::uint64_t Offset = 0;
    std::vector<std::uint8_t> Bytes;
    std::uint64_t End() const { return Offset + Bytes.size(); }
};

} // namespace velmora

namespace velmora::mp4 {

using Uuid = std::array<std::uint8_t, 16>;

inline constexpr std::size_t MaxHeaderLen = 32; // size, type, 64-bit size, uuid type

// Big-endian fields at `at`, which the caller has checked lie inside `b`.
inline std::uint16_t Be16(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}
inline std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
inline std::uint64_t Be64(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint64_t(Be32(b, at)) << 32 | Be32(b, at + 4);
}

struct Box {
    FourCC Type{};
    std::uint64_t Offset = 0; // of its size field
    std::uint64_t Data = 0;   // of its payload
    std::uint64_t End = 0;    // just past it
    Uuid Extended{};          // the user type of a `uuid` box
    bool Is(std::string_view type) const;
    std::uint64_t Size() const { return End - Data; }
};

// "the 'moov' box at offset 1160"
std::string Describe(const Box& box);

// Refusal of a damaged box, in one wording: "Its MP4 header is damaged: <what>."
Failure Damaged(const std::string& what);

// The box whose header begins at `at`, from `head`, the bytes read there
// (fewer than MaxHeaderLen where the parent ends first). The box must end
// within `parentEnd`; only at the top level may its size be 0.
Result<Box> ParseHeader(std::span<const std::uint8_t> head, std::uint64_t at, std::uint64_t parentEnd, bool topLevel);

// Reads boxes anywhere in a file through its source, counting what it reads
// and refusing to read more than `cap` bytes in all.
class Reader {
public:
    Reader(HeaderSource& source, std::uint64_t cap) : source_(source), cap_(cap) {}

    std::uint64_t FileSize() const { return source_.Size(); }

    // The box at `at` inside a parent ending at `parentEnd`.
    Result<Box> BoxAt(std::uint64_t at, std::uint64_t parentEnd, bool topLevel = false);

    // Exactly `len` bytes at `offset`, counted and logged.
    Result<std::vector<std::uint8_t>> Read(std::uint64_t offset, std::size_t len, const std::string& what);

    // The first `len` bytes of the box's payload, or a failure saying it is smaller.
    Result<std::vector<std::uint8_t>> Payload(const Box& box, std::size_t len);

    // Visits each child of `parent`, from `from` (its payload's start when 0)
    // to its end, in order; the first failure, of the reader or of `visit`,
    // ends the walk. Fewer than 8 zero bytes at the end are the terminator
    // some QuickTime writers leave.
    template <class Visit> Status Children(const Box& parent, Visit visit, std::uint64_t from = 0)
    {
        for (std::uint64_t at = from ? from : parent.Data; at < parent.End;) {
            if (parent.End - at < 8)
                return Terminator(parent, at);
            const auto child = BoxAt(at, parent.End);
            if (!child)
                return child.Error();
            if (auto seen = visit(*child); !seen)
                return seen;
            at = child->End; // past at: a box has at least 8 bytes
        }
        return Done{};
    }

    std::uint64_t BytesRead() const { return read_; }

    // Every region read, in file order, overlapping and touching ones merged.
    std::vector<Mp4Region> Regions() const;

private:
    Status Terminator(const Box& parent, std::uint64_t at);

    HeaderSource& source_;
    std::uint64_t cap_;
    std::uint64_t read_ = 0;
    std::vector<Mp4Region> log_;
};

// A box inside bytes already read (`region`), checked as the reader checks one.
Result<Box> BoxIn(const Mp4Region& region, std::uint64_t at, std::uint64_t parentEnd);

// The bytes of `region` from `from` to `to`, file offsets it holds.
std::span<const std::uint8_t> Slice(const Mp4Region& region, std::uint64_t from, std::uint64_t to);

// A short end of `parent` from `at`, inside `region`: the zero terminator or damage.
Status TerminatorIn(const Mp4Region& region, const Box& parent, std::uint64_t at);

// As Reader::Children, over a parent that `region` holds whole.
template <class Visit> Status ChildrenIn(const Mp4Region& region, const Box& parent, std::uint64_t from, Visit visit)
{
    for (std::uint64_t at = from; at < parent.End;) {
        if (parent.End - at < 8)
            return TerminatorIn(region, parent, at);
        const auto child = BoxIn(region, at, parent.End);
        if (!child)
            return child.Error();
        if (auto seen = visit(*child); !seen)
            return seen;
        at = child->End;
    }
    return Done{};
}

} // namespace velmora::mp4
