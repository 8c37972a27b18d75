#pragma once
// The Ogg page header (RFC 3533) in one place: offsets within a page and
// small accessors that assemble its fields byte by byte.

#include "Bytes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmora::ogg {

inline constexpr std::size_t VersionAt = 4;
inline constexpr std::size_t HeaderTypeAt = 5;
inline constexpr std::size_t SerialAt = 14;
inline constexpr std::size_t ChecksumAt = 22; // least significant byte first
inline constexpr std::size_t SegmentCountAt = 26;
inline constexpr std::size_t LacingAt = 27; // the segment table
inline constexpr std::size_t HeaderLen = 27;

inline constexpr std::uint8_t Continued = 0x01;
inline constexpr std::uint8_t BeginningOfStream = 0x02;

// Each takes the page from its capture pattern on, at least HeaderLen bytes.
inline std::uint8_t Version(std::span<const std::uint8_t> page) { return page[VersionAt]; }
inline std::uint8_t HeaderType(std::span<const std::uint8_t> page) { return page[HeaderTypeAt]; }
inline bool IsBeginningOfStream(std::span<const std::uint8_t> page) { return HeaderType(page) & BeginningOfStream; }
inline std::uint32_t Serial(std::span<const std::uint8_t> page) { return ReadLe32(page, SerialAt); }
inline std::uint32_t Checksum(std::span<const std::uint8_t> page) { return ReadLe32(page, ChecksumAt); }
inline std::size_t SegmentCount(std::span<const std::uint8_t> page) { return page[SegmentCountAt]; }
// Needs the segment table too: HeaderLen + SegmentCount bytes.
inline std::span<const std::uint8_t> Lacing(std::span<const std::uint8_t> page)
{
    return page.subspan(LacingAt, SegmentCount(page));
}

} // namespace velmora::ogg

namespace velmora {

// Checksum of a whole page; the caller zeroes the checksum field first.
std::uint32_t OggPageChecksum(std::span<const std::uint8_t> page);

// True when the checksum stored in the page matches its bytes.
bool OggPageChecksumValid(std::span<const std::uint8_t> page);

// Zeroes the checksum field, computes the checksum and stores it.
void OggPageUpdateChecksum(std::span<std::uint8_t> page);

} // namespace velmora
