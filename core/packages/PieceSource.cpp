#include "packages/PieceSource.h"

#include "header/HeaderImage.h"

#include <algorithm>

namespace velmora {

PieceSource::PieceSource(std::vector<Piece> pieces) : pieces_(std::move(pieces)), read_(pieces_.size(), 0) {}

std::uint64_t PieceSource::Size() const
{
    std::uint64_t size = 0;
    for (const Piece& piece : pieces_)
        size += piece.Length;
    return size;
}

Result<std::size_t> PieceSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf)
{
    std::size_t done = 0;
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < pieces_.size() && done < buf.size(); start += pieces_[i].Length, ++i) {
        const Piece& piece = pieces_[i];
        const std::uint64_t at = offset + done;
        if (at >= start + piece.Length)
            continue;
        const std::size_t want = std::size_t(std::min<std::uint64_t>(buf.size() - done, start + piece.Length - at));
        const auto got = piece.From->ReadAt(piece.Offset + (at - start), buf.subspan(done, want));
        if (!got)
            return got.Error();
        read_[i] += *got;
        done += *got;
        if (*got < want)
            break;
    }
    return done;
}

Regions InFile(const Regions& regions, std::uint64_t offset, std::uint64_t length)
{
    Regions moved;
    for (const Region& region : regions) {
        if (region.Offset >= length)
            continue;
        const std::size_t keep = std::size_t(std::min<std::uint64_t>(region.Bytes.size(), length - region.Offset));
        moved.push_back({region.Offset + offset, {region.Bytes.begin(), region.Bytes.begin() + std::ptrdiff_t(keep)}});
    }
    return moved;
}

HeaderImage InFile(const HeaderImage& image, std::uint64_t offset, std::uint64_t length)
{
    HeaderImage moved{InFile(image.Read, offset, length), image.Layout};
    HeaderLayout& layout = moved.Layout;
    layout.Detail.reset(); // its offsets are the pieces', and the write steps never read it
    for (std::optional<CodeField>* field : {&layout.Used, &layout.Descr})
        if (*field)
            (*field)->Offset += offset;
    for (CodeField& field : layout.UsedAlso)
        field.Offset += offset;
    for (ChecksumField& sum : layout.Checksums) {
        sum.Offset += offset;
        sum.From += offset;
        sum.To += offset;
    }
    return moved;
}

} // namespace velmora
