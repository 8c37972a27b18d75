#pragma once
// The code of an OGM file: the subtype of the video stream header that the
// first Ogg page carries. The page is read whole so its checksum can be redone.

#include "HeaderImage.h"

namespace velmora {

inline constexpr std::size_t OggSegmentCountOffset = 26;
inline constexpr std::size_t OggSegmentTableOffset = 27;
// Within the stream header packet: type 1, then "video" in 8 bytes, then the subtype.
inline constexpr std::size_t OgmSubtypeInPacket = 9;
inline constexpr std::size_t OgmHeaderMinLen = 13;

// `bytes` holds the format test's bytes; reads the rest of the first page.
LoadResult LoadOgmHeader(HeaderSource& source, std::vector<std::uint8_t> bytes);

void StoreOgmCode(std::span<std::uint8_t> headerBuf, const HeaderImage& image, const FourCC& used);

} // namespace velmora
