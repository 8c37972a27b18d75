#pragma once
// Reads for the first-frame walks: at any offset, counted against one bound
// for the whole walk, so no file costs more than FirstFrameWalkMaxLen of
// headers however it is laid out. Headers are read a block at a time and
// what is bounded is the bytes read, so many small chunks cost what they
// span, not a read each.

#include "header/HeaderSource.h"
#include "stream/Bitstream.h"

#include <cstdint>
#include <vector>

namespace velmora {

// What a walk reads of container headers, besides the frame itself: more
// than a header walk takes in chunks (ten thousand of a few bytes each).
inline constexpr std::size_t FirstFrameWalkMaxLen = 0x40000;

// The block a header read fetches, so the headers after it come from memory.
inline constexpr std::size_t FirstFrameWalkBlock = 0x1000;

} // namespace velmora

namespace velmora::framewalk {

class Reads {
public:
    explicit Reads(HeaderSource& source) : source_(source) {}

    std::uint64_t Size() const { return source_.Size(); }

    // Exactly `len` header bytes at `offset`.
    Result<std::vector<std::uint8_t>> Header(std::uint64_t offset, std::size_t len);

    // The frame's first bytes at `offset`: `len`, never more than
    // FirstFrameMaxLen, and fewer where the file ends.
    Result<std::vector<std::uint8_t>> Frame(std::uint64_t offset, std::uint64_t len);

private:
    HeaderSource& source_;
    std::size_t spent_ = 0;
    std::uint64_t blockAt_ = 0;
    std::vector<std::uint8_t> block_; // the last block read, from blockAt_
};

// "Its first video frame lies past the end of the file.": a whole sentence.
Failure NotFound(SentenceId sentence);

// "Its first video frame cannot be found: ...", with `why` and its parameters.
Failure CannotFind(SentenceId why, std::vector<Sentence> args = {});

} // namespace velmora::framewalk
