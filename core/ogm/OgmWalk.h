#pragma once
// The code of an OGM file: the subtype of the video stream header, on the
// first Ogg page or on one of the beginning-of-stream pages after it. The
// page is read whole so its checksum can be redone.

#include "header/HeaderImage.h"
#include "header/HeaderSource.h"

#include <span>

namespace velmora {

// Within the stream header packet: type 1, then "video" in 8 bytes, then the subtype.
inline constexpr std::size_t OgmSubtypeInPacket = 9;
inline constexpr std::size_t OgmHeaderMinLen = 13;

// `bytes` holds the format test's bytes; reads the rest of the page.
Result<HeaderImage> LoadOgmHeader(HeaderSource& source, std::vector<std::uint8_t> bytes);

// For repair: as LoadOgmHeader, but the page holding the video stream header
// may fail its checksum. Every other check of that page stays, and every
// page before it must still match its checksum.
Result<HeaderImage> LoadOgmHeaderForRepair(HeaderSource& source, std::vector<std::uint8_t> bytes);

// The format test: "OggS", case-sensitive, and nothing else: not the name, not "RIFF".
bool IsOggCapture(std::span<const std::uint8_t> bytes);

// OGM: the first data packet of the video stream, without its type and length bytes.
Result<std::vector<std::uint8_t>> OgmFirstFrame(HeaderSource& source);

} // namespace velmora
