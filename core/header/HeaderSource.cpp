/*
 * Reads file bytes for the loaders and keeps what a header walk has asked for. The sources fill a
 * buffer from a file, from memory, or from a prefix and then the file, and a short count at the
 * end is no failure until ReadExactly makes it one. In HeaderBytes, Need must come before At: it
 * grows the prefix or adds a piece, after Count has charged the bytes past FirstReadLen against
 * the bound. Keep ends the walk by moving the regions out.
 */
#include "header/HeaderSource.h"

#include "files/File.h"

#include <algorithm>

namespace velmora {

Status HeaderSource::ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size)
{
    const std::size_t have = bytes.size();
    if (size <= have)
        return Done{};
    bytes.resize(size);
    const auto got = ReadAt(have, std::span(bytes).subspan(have));
    // Cut back to what was really read, so after a failure `bytes` holds just what it held before.
    bytes.resize(have + (got ? *got : 0));
    if (!got)
        return got.Error();
    return Done{};
}

std::uint64_t FileSource::Size() const { return file_.Identity().Size; }

Result<std::size_t> FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf)
{
    return file_.ReadAt(offset, buf);
}

void FileSource::WillRead(std::uint64_t offset, std::uint64_t len) { file_.WillRead(offset, len); }

void PrefixedSource::WillRead(std::uint64_t offset, std::uint64_t len) { file_.WillRead(offset, len); }

Result<std::size_t> MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf)
{
    // At or past the end the count is zero, not a failure, and the subtraction below cannot wrap.
    if (offset >= data_.size())
        return std::size_t(0);
    const std::size_t n = std::min<std::uint64_t>(buf.size(), data_.size() - offset);
    std::copy_n(data_.begin() + std::ptrdiff_t(offset), n, buf.begin());
    return n;
}

std::uint64_t PrefixedSource::Size() const { return file_.Identity().Size; }

Result<std::size_t> PrefixedSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf)
{
    std::size_t done = 0;
    if (offset < prefix_.size()) {
        done = std::min<std::size_t>(buf.size(), prefix_.size() - std::size_t(offset));
        std::copy_n(prefix_.begin() + std::ptrdiff_t(offset), done, buf.begin());
    }
    // Where the prefix is the whole file, a read past its end is answered without going to the
    // file.
    if (done == buf.size() || prefix_.size() == Size())
        return done;
    const auto rest = file_.ReadAt(offset + done, buf.subspan(done));
    if (!rest)
        return rest.Error();
    return done + *rest;
}

Result<std::vector<std::uint8_t>> ReadExactly(HeaderSource& source, std::uint64_t offset, std::size_t len,
                                              const Sentence& part)
{
    std::vector<std::uint8_t> bytes(len);
    const auto got = source.ReadAt(offset, bytes);
    if (!got)
        return got.Error();
    // Both numbers are capped at SIZE_MAX before they are narrowed, so a 32-bit size_t shows a
    // capped size and not a wrapped one.
    if (*got < len)
        return TooShort(std::size_t(std::min<std::uint64_t>(source.Size(), SIZE_MAX)),
                        std::size_t(std::min<std::uint64_t>(offset + len, SIZE_MAX)), part);
    return bytes;
}

Result<std::vector<std::uint8_t>> ReadRegion(File& file)
{
    std::vector<std::uint8_t> head(std::min<std::uint64_t>(file.Identity().Size, FirstReadLen));
    const auto got = file.ReadAt(0, head);
    if (!got)
        return got.Error();
    // The file may give fewer bytes than its noted size promised.
    head.resize(*got);
    return head;
}

Failure TooShort(std::size_t have, std::size_t need, const Sentence& part)
{
    return Fail(FailureKind::TooShort,
                Say(SentenceId::TooShortForPart, {part, Literal(std::to_string(have)), Literal(std::to_string(need))}));
}

Status ReadCapped(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end)
{
    return source.ReadUpTo(bytes, std::min(end, FirstReadLen));
}

HeaderBytes::HeaderBytes(HeaderSource& source, std::vector<std::uint8_t> first, const Sentence& part,
                         std::uint64_t bound)
    : source_(source), prefix_(std::move(first)), part_(part), bound_(bound)
{
}

Status HeaderBytes::Need(std::uint64_t offset, std::uint64_t len)
{
    const std::uint64_t size = source_.Size();
    // Once this has passed, offset + len cannot overflow, and the code below relies on that.
    if (offset > size || len > size - offset)
        return TooShort(std::size_t(std::min<std::uint64_t>(size, SIZE_MAX)),
                        std::size_t(std::min<std::uint64_t>(offset + std::min(len, UINT64_MAX - offset), SIZE_MAX)),
                        part_);
    const std::uint64_t end = offset + len;
    if (len == 0 || end <= prefix_.size())
        return Done{};
    // Near the start the prefix grows, as a patch has those bytes in memory;
    // further on only what is asked for is read.
    if (end <= FirstReadLen || offset <= prefix_.size())
        return GrowPrefix(end);
    // One piece must hold the whole range. ReadPiece merges pieces that touch, so a range already
    // read is never split between two.
    for (const Region& piece : pieces_)
        if (piece.Holds(offset, end))
            return Done{};
    return ReadPiece(offset, end);
}

// The span points into prefix_ or a piece. A later Need can reallocate or replace those bytes, so
// call At again after it.
std::span<const std::uint8_t> HeaderBytes::At(std::uint64_t offset, std::size_t len) const
{
    if (offset <= prefix_.size() && len <= prefix_.size() - offset)
        return std::span(prefix_).subspan(std::size_t(offset), len);
    for (const Region& piece : pieces_)
        if (piece.Holds(offset, offset + len))
            return std::span(piece.Bytes).subspan(std::size_t(offset - piece.Offset), len);
    return {};
}

Status HeaderBytes::Count(std::uint64_t from, std::uint64_t to)
{
    // Only the part past FirstReadLen (0x10000) counts: from 0xF000 to 0x11000 gives 0x1000, and a
    // range that ends below the limit gives 0. Callers pass from <= to.
    const std::uint64_t beyond = to - std::max<std::uint64_t>(from, std::min<std::uint64_t>(to, FirstReadLen));
    if (beyond > bound_ - std::min(beyond_, bound_))
        return Fail(FailureKind::UnknownFormat,
                    Say(SentenceId::HeaderReadBound, {part_, Literal(std::to_string(bound_))}));
    beyond_ += beyond;
    return Done{};
}

Status HeaderBytes::GrowPrefix(std::uint64_t end)
{
    // Counted before the read, so a refused range costs no input. The count covers the whole
    // growth, including bytes that a piece in between already holds.
    if (auto counted = Count(prefix_.size(), end); !counted)
        return counted;
    if (auto read = source_.ReadUpTo(prefix_, std::size_t(end)); !read)
        return read;
    if (prefix_.size() < end)
        return TooShort(prefix_.size(), std::size_t(end), part_);
    AbsorbPieces();
    return Done{};
}

// A piece the prefix has reached becomes part of it.
void HeaderBytes::AbsorbPieces()
{
    // Pieces are sorted, so looking at the front one is enough. With a prefix of 100 bytes, a
    // piece [90, 120) adds its last 20, and a piece that ends within the prefix is just dropped.
    while (!pieces_.empty() && pieces_.front().Offset <= prefix_.size()) {
        const Region& piece = pieces_.front();
        if (piece.End() > prefix_.size())
            prefix_.insert(prefix_.end(), piece.Bytes.end() - std::ptrdiff_t(piece.End() - prefix_.size()),
                           piece.Bytes.end());
        pieces_.erase(pieces_.begin());
    }
}

// Reads [offset, end) and joins it with the pieces it overlaps or touches,
// so that each range needed lies in one piece.
Status HeaderBytes::ReadPiece(std::uint64_t offset, std::uint64_t end)
{
    if (auto counted = Count(offset, end); !counted)
        return counted;
    auto bytes = ReadExactly(source_, offset, std::size_t(end - offset), part_);
    if (!bytes)
        return bytes.Error();
    Region joined{offset, std::move(*bytes)};
    // The pieces from `first` up to `last` overlap or touch the new range. With [100, 110) and
    // [120, 130) held, reading [110, 120) takes in both and leaves one piece [100, 130).
    auto first = std::find_if(pieces_.begin(), pieces_.end(), [&](const Region& p) { return p.End() >= offset; });
    auto last = std::find_if(first, pieces_.end(), [&](const Region& p) { return p.Offset > end; });
    if (first != last) {
        const std::uint64_t from = std::min(offset, first->Offset), to = std::max(end, std::prev(last)->End());
        std::vector<std::uint8_t> all(std::size_t(to - from));
        for (auto p = first; p != last; ++p)
            std::copy(p->Bytes.begin(), p->Bytes.end(), all.begin() + std::ptrdiff_t(p->Offset - from));
        // Copied last, so the newly read bytes win where they overlap an older piece.
        std::copy(joined.Bytes.begin(), joined.Bytes.end(), all.begin() + std::ptrdiff_t(offset - from));
        joined = Region{from, std::move(all)};
    }
    // With nothing to join, the erase removes nothing and returns the place where the new piece
    // keeps the order.
    pieces_.insert(pieces_.erase(first, last), std::move(joined));
    return Done{};
}

// Moves the bytes out, so the object is spent afterwards. The prefix is kept whatever `keep` says,
// and a range that only touches a piece does not keep it.
Regions HeaderBytes::Keep(std::span<const std::pair<std::uint64_t, std::uint64_t>> keep) &&
{
    Regions kept{Region{0, std::move(prefix_)}};
    for (Region& piece : pieces_)
        if (std::any_of(keep.begin(), keep.end(),
                        [&](const auto& range) { return range.first < piece.End() && range.second > piece.Offset; }))
            kept.push_back(std::move(piece));
    return kept;
}

} // namespace velmora
