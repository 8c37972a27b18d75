#pragma once
// Pieces of files read as one: an init segment (or the byte range of a
// larger file that holds it) followed by its first media segment, so that
// the MP4 row's walk finds the first fragment's sync sample as it would in
// one fragmented file. Only the first piece is ever written; the bytes read
// of each piece are counted.

#include "header/HeaderImage.h"
#include "header/HeaderSource.h"

#include <cstdint>
#include <vector>

namespace velmora {

class PieceSource final : public HeaderSource {
public:
    struct Piece {
        HeaderSource* From = nullptr;
        std::uint64_t Offset = 0, Length = 0; // of From's bytes
    };

    explicit PieceSource(std::vector<Piece> pieces);
    std::uint64_t Size() const override;
    Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf) override;

    // The bytes read from piece `i` so far.
    std::uint64_t ReadOf(std::size_t i) const { return read_[i]; }

private:
    std::vector<Piece> pieces_;
    std::vector<std::uint64_t> read_;
};

// The image of the first piece in the file's own offsets: the regions that
// lie in [0, length) moved by `offset`, and every field with them.
HeaderImage InFile(const HeaderImage& image, std::uint64_t offset, std::uint64_t length);
Regions InFile(const Regions& regions, std::uint64_t offset, std::uint64_t length);

} // namespace velmora
