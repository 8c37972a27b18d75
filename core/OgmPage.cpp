#include "OgmPage.h"

#include "Bytes.h"
#include "OggCrc.h"

#include <algorithm>
#include <numeric>

namespace velmora {

namespace {

bool IsOgmVideoHeader(std::span<const std::uint8_t> packet)
{
    static constexpr std::uint8_t kVideo[8] = {'v', 'i', 'd', 'e', 'o', 0, 0, 0};
    return packet.size() >= OgmHeaderMinLen && packet[0] == 1 &&
           std::equal(std::begin(kVideo), std::end(kVideo), packet.begin() + 1);
}

// Length of the first packet's part on this page: lacing values up to and
// including the first one below 255.
std::size_t FirstPacketLen(std::span<const std::uint8_t> lacing)
{
    std::size_t len = 0;
    for (std::uint8_t value : lacing) {
        len += value;
        if (value < 255)
            break;
    }
    return len;
}

} // namespace

LoadResult LoadOgmHeader(HeaderSource& source, std::vector<std::uint8_t> bytes)
{
    if (bytes[4] != 0)
        return LoadResult::Refuse("Its first Ogg page has stream structure version " + std::to_string(bytes[4]) +
                                  "; only version 0 exists.");
    const std::size_t segments = bytes[OggSegmentCountOffset];
    if (segments == 0)
        return LoadResult::Refuse("Its first Ogg page has no segments, so it holds no stream header.");
    const std::size_t bodyOffset = OggSegmentTableOffset + segments;
    if (auto error = source.ReadUpTo(bytes, bodyOffset))
        return LoadResult::ReadFailed(*error);
    if (bytes.size() < bodyOffset)
        return LoadResult::Refuse(TooShort(bytes.size(), bodyOffset, "its first Ogg page"));
    const auto lacing = std::span(bytes).subspan(OggSegmentTableOffset, segments);
    const std::size_t pageLen = bodyOffset + std::accumulate(lacing.begin(), lacing.end(), std::size_t(0));
    const std::size_t packetLen = FirstPacketLen(lacing);
    if (auto error = source.ReadUpTo(bytes, pageLen))
        return LoadResult::ReadFailed(*error);
    if (bytes.size() < pageLen)
        return LoadResult::Refuse(TooShort(bytes.size(), pageLen, "its first Ogg page"));
    if (!OggPageChecksumValid(bytes))
        return LoadResult::Refuse("Its first Ogg page is damaged: the page checksum does not match.");
    if (!IsOgmVideoHeader(std::span(bytes).subspan(bodyOffset, packetLen)))
        return LoadResult::Refuse("Its first Ogg page does not hold an OGM video stream header.");
    HeaderImage image;
    image.IsOgm = true;
    image.WriteLen = std::int32_t(pageLen);
    image.Used = {bodyOffset + OgmSubtypeInPacket, CodeAt(bytes, bodyOffset + OgmSubtypeInPacket)};
    image.Bytes = std::move(bytes);
    return {std::move(image), {}};
}

void StoreOgmCode(std::span<std::uint8_t> headerBuf, const HeaderImage& image, const FourCC& used)
{
    std::copy(used.begin(), used.end(), headerBuf.begin() + std::ptrdiff_t(image.Used.Offset));
    OggPageUpdateChecksum(headerBuf.first(std::size_t(image.WriteLen)));
}

} // namespace velmora
