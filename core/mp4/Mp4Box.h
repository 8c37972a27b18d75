#pragma once
// ISO base media (MP4, QuickTime) boxes: a 32-bit size and a type, then the
// payload; size 1 puts a 64-bit size after the type, size 0 (top level only)
// runs to the end of the file, and a `uuid` box names its own type in the 16
// bytes after the header. The reader walks box headers by seeking, never
// reading a payload it was not asked for, and logs every byte it reads.

#include "Bytes.h"
#include "FourCC.h"
#include "header/HeaderImage.h"
#include "header/HeaderSource.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora::mp4 {

// The box types the walk knows, each named once.
namespace type {
constexpr FourCC Tag(const char (&text)[5])
{
    return {std::uint8_t(text[0]), std::uint8_t(text[1]), std::uint8_t(text[2]), std::uint8_t(text[3])};
}
inline constexpr FourCC Ftyp = Tag("ftyp"), Moov = Tag("moov"), Mdat = Tag("mdat"), Free = Tag("free"),
                        Wide = Tag("wide"), Skip = Tag("skip"), Uuid = Tag("uuid"), Cmov = Tag("cmov"),
                        Mvex = Tag("mvex"), Trex = Tag("trex"), Moof = Tag("moof"), Traf = Tag("traf"),
                        Tfhd = Tag("tfhd"), Trun = Tag("trun"), Trak = Tag("trak"), Tkhd = Tag("tkhd"),
                        Mdia = Tag("mdia"), Hdlr = Tag("hdlr"), Minf = Tag("minf"), Vmhd = Tag("vmhd"),
                        Stbl = Tag("stbl"), Stsd = Tag("stsd"), Stss = Tag("stss"), Stsc = Tag("stsc"),
                        Stsz = Tag("stsz"), Stco = Tag("stco"), Co64 = Tag("co64"), Encv = Tag("encv"),
                        Sinf = Tag("sinf"), Frma = Tag("frma"), Schi = Tag("schi"), Avcc = Tag("avcC"),
                        Hvcc = Tag("hvcC"), Dvcc = Tag("dvcC"), Dvvc = Tag("dvvC"), Dvwc = Tag("dvwC");
// Handlers (hdlr) and the QuickTime brand.
inline constexpr FourCC Vide = Tag("vide"), Auxv = Tag("auxv"), Soun = Tag("soun"), QuickTimeBrand = Tag("qt  ");
} // namespace type

using Uuid = std::array<std::uint8_t, 16>;

inline constexpr std::size_t MaxHeaderLen = 32; // size, type, 64-bit size, uuid type

struct Box {
    FourCC Type{};
    std::uint64_t Offset = 0; // of its size field
    std::uint64_t Data = 0;   // of its payload
    std::uint64_t End = 0;    // just past it
    Uuid Extended{};          // the user type of a `uuid` box
    bool Is(const FourCC& type) const { return Type == type; }
    std::uint64_t Size() const { return End - Data; }
};

// A number as the words of a template's parameter.
Sentence Number(std::uint64_t n);
// A code or box type, quoted: "\"moov\"".
Sentence Quoted(const FourCC& code);

// "the "moov" box at offset 1160"
Sentence Describe(const Box& box);

// Refusal of a damaged box, in one wording: "Its MP4 header is damaged: <what>."
Failure Damaged(Sentence what);

// The box whose header begins at `at`, from `head`, the bytes read there
// (fewer than MaxHeaderLen where the parent ends first). The box must end
// within `parentEnd`; only at the top level may its size be 0.
Result<Box> ParseHeader(std::span<const std::uint8_t> head, std::uint64_t at, std::uint64_t parentEnd, bool topLevel);

// A short end of `parent` from `at`: the zero terminator some QuickTime
// writers leave, or damage.
Status ZeroTerminator(std::span<const std::uint8_t> rest, const Box& parent, std::uint64_t at);

// The one walk of a parent's children, from `from` to its end, in order:
// `boxAt(at)` gives the child whose header is at `at`, `rest(at)` the bytes
// of a short end; the first failure, of either or of `visit`, ends the walk.
// Each child ends past its start, so the walk ends within the parent.
template <class BoxAt, class Rest, class Visit>
Status WalkChildren(const Box& parent, std::uint64_t from, BoxAt boxAt, Rest rest, Visit visit)
{
    for (std::uint64_t at = from; at < parent.End;) {
        if (parent.End - at < 8) {
            const auto bytes = rest(at);
            if (!bytes)
                return bytes.Error();
            return ZeroTerminator(*bytes, parent, at);
        }
        const auto child = boxAt(at);
        if (!child)
            return child.Error();
        if (auto seen = visit(*child); !seen)
            return seen;
        at = child->End;
    }
    return Done{};
}

// Reads boxes anywhere in a file through its source, counting what it reads
// and refusing to read more than `cap` bytes in all. Where `source` reads
// ahead, `exact` is the file itself, for the reads the walk wants exact.
class Reader {
public:
    Reader(HeaderSource& source, std::uint64_t cap, HeaderSource* exact = nullptr)
        : source_(source), exact_(exact ? *exact : source), cap_(cap)
    {
    }

    // From now on, reads go to the file as they are asked, or again ahead.
    void Exact(bool on) { exactOn_ = on; }
    // A hint to the file that these bytes are read soon.
    void WillRead(std::uint64_t offset, std::uint64_t len) { exact_.WillRead(offset, len); }

    std::uint64_t FileSize() const { return source_.Size(); }

    // The box at `at` inside a parent ending at `parentEnd`.
    Result<Box> BoxAt(std::uint64_t at, std::uint64_t parentEnd, bool topLevel = false);

    // Exactly `len` bytes at `offset`, counted and logged.
    Result<std::vector<std::uint8_t>> Read(std::uint64_t offset, std::size_t len);

    // The first `len` bytes of the box's payload, or a failure saying it is smaller.
    Result<std::vector<std::uint8_t>> Payload(const Box& box, std::size_t len);

    // Visits each child of `parent`, from `from` (its payload's start when 0).
    template <class Visit> Status Children(const Box& parent, Visit visit, std::uint64_t from = 0)
    {
        return WalkChildren(
            parent, from ? from : parent.Data, [&](std::uint64_t at) { return BoxAt(at, parent.End); },
            [&](std::uint64_t at) { return Read(at, std::size_t(parent.End - at)); }, visit);
    }

    std::uint64_t BytesRead() const { return read_; }
    std::size_t Reads() const { return log_.size(); }

    // Every region read, in file order, overlapping and touching ones joined.
    velmora::Regions Regions() const { return Joined(log_); }

private:
    HeaderSource& source_;
    HeaderSource& exact_;
    bool exactOn_ = false;
    std::uint64_t cap_;
    std::uint64_t read_ = 0;
    std::vector<Region> log_;
    // Small reads by offset: a box's header or a table's entry count, which
    // the walk asks for again for each sample it places.
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> small_;
};

// A box inside bytes already read (`region`), checked as the reader checks one.
Result<Box> BoxIn(const Region& region, std::uint64_t at, std::uint64_t parentEnd);

// The bytes of `region` from `from` to `to`, file offsets it holds.
std::span<const std::uint8_t> Slice(const Region& region, std::uint64_t from, std::uint64_t to);

// As Reader::Children, over a parent that `region` holds whole.
template <class Visit> Status ChildrenIn(const Region& region, const Box& parent, std::uint64_t from, Visit visit)
{
    return WalkChildren(
        parent, from, [&](std::uint64_t at) { return BoxIn(region, at, parent.End); },
        [&](std::uint64_t at) { return Result<std::span<const std::uint8_t>>(Slice(region, at, parent.End)); }, visit);
}

} // namespace velmora::mp4
