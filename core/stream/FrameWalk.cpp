#include "stream/FrameWalk.h"

#include <algorithm>

namespace velmora::framewalk {

Failure NotFound(WordsId sentence) { return Fail(FailureKind::Damaged, Say(sentence)); }

Failure CannotFind(WordsId why, std::vector<Words> args)
{
    return Fail(FailureKind::Damaged, Say(WordsId::FrameCannotBeFound, {Say(why, std::move(args))}));
}

Result<std::vector<std::uint8_t>> Reads::Header(std::uint64_t offset, std::size_t len)
{
    if (len > FirstFrameWalkMaxLen - spent_)
        return NotFound(WordsId::FrameBeyondReads);
    spent_ += len;
    if (offset > source_.Size() || len > source_.Size() - offset)
        return NotFound(WordsId::FrameNotBeforeEnd);
    return ReadExactly(source_, offset, len, Say(WordsId::PartFirstFrame));
}

Result<std::vector<std::uint8_t>> Reads::Frame(std::uint64_t offset, std::uint64_t len)
{
    if (offset > source_.Size())
        return NotFound(WordsId::FramePastEnd);
    const std::size_t take = std::size_t(std::min<std::uint64_t>({len, FirstFrameMaxLen, source_.Size() - offset}));
    return ReadExactly(source_, offset, take, Say(WordsId::PartFirstFrame));
}

} // namespace velmora::framewalk
