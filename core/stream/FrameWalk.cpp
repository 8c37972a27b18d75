#include "stream/FrameWalk.h"

#include <algorithm>

namespace velmora::framewalk {

Failure NotFound(const std::string& why) { return Fail(FailureKind::Damaged, "Its first video frame " + why + "."); }

Result<std::vector<std::uint8_t>> Reads::Header(std::uint64_t offset, std::size_t len)
{
    if (len > FirstFrameWalkMaxLen - spent_)
        return NotFound("lies beyond the headers that are read to find it");
    spent_ += len;
    if (offset > source_.Size() || len > source_.Size() - offset)
        return NotFound("is not found before the file ends");
    return ReadExactly(source_, offset, len, "first video frame");
}

Result<std::vector<std::uint8_t>> Reads::Frame(std::uint64_t offset, std::uint64_t len)
{
    if (offset > source_.Size())
        return NotFound("lies past the end of the file");
    const std::size_t take = std::size_t(std::min<std::uint64_t>({len, FirstFrameMaxLen, source_.Size() - offset}));
    return ReadExactly(source_, offset, take, "first video frame");
}

} // namespace velmora::framewalk
