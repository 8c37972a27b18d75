/*
 * Serves the reads of a first-frame walk. Header answers from the cached block when that holds the
 * whole range, and otherwise fetches a new block and charges it to spent_. Frame bypasses both the
 * cache and the charge.
 */
#include "header/FirstFrameReads.h"

#include <algorithm>

namespace velmora::framewalk {

Failure NotFound(SentenceId sentence) { return Fail(FailureKind::Damaged, Say(sentence)); }

Failure CannotFind(SentenceId why, std::vector<Sentence> args)
{
    return Fail(FailureKind::Damaged, Say(SentenceId::FrameCannotBeFound, {Say(why, std::move(args))}));
}

Result<std::vector<std::uint8_t>> Reads::Header(std::uint64_t offset, std::size_t len)
{
    // Compared by subtraction, so a huge offset cannot wrap around and seem to lie in the block.
    if (offset >= blockAt_ && offset - blockAt_ <= block_.size() && len <= block_.size() - (offset - blockAt_)) {
        const auto from = block_.begin() + std::ptrdiff_t(offset - blockAt_);
        return std::vector<std::uint8_t>(from, from + std::ptrdiff_t(len));
    }
    // Cannot go below zero, as `take` is capped by the same remainder.
    if (len > FirstFrameWalkMaxLen - spent_)
        return NotFound(SentenceId::FrameBeyondReads);
    if (offset > source_.Size() || len > source_.Size() - offset)
        return NotFound(SentenceId::FrameNotBeforeEnd);
    // A whole block where the file and the bound leave room, else just what is asked.
    const std::size_t take = std::size_t(std::min<std::uint64_t>(
        {std::max(len, FirstFrameWalkBlock), source_.Size() - offset, FirstFrameWalkMaxLen - spent_}));
    auto read = ReadExactly(source_, offset, take, Say(SentenceId::PartFirstFrame));
    if (!read)
        return read.Error();
    // The whole block is charged, not `len`: an 8-byte header may cost 0x1000, but later ones
    // inside that block are free.
    spent_ += take;
    blockAt_ = offset;
    block_ = std::move(*read);
    return std::vector<std::uint8_t>(block_.begin(), block_.begin() + std::ptrdiff_t(len));
}

Result<std::vector<std::uint8_t>> Reads::Frame(std::uint64_t offset, std::uint64_t len)
{
    if (offset > source_.Size())
        return NotFound(SentenceId::FramePastEnd);
    const std::size_t take = std::size_t(std::min<std::uint64_t>({len, FirstFrameMaxLen, source_.Size() - offset}));
    return ReadExactly(source_, offset, take, Say(SentenceId::PartFirstFrame));
}

} // namespace velmora::framewalk
