#pragma once
// The two codes of an AVI file whose first stream is the video stream:
// the stream header's handler (description) and the bitmap's compression (used).

#include "HeaderImage.h"

#include <optional>
#include <span>
#include <string>

namespace velmora {

inline constexpr std::size_t AviReadLen = 193;
inline constexpr std::int32_t AviWriteLen = 192;
inline constexpr std::size_t AviDescrOffset = 112; // strh fccHandler
inline constexpr std::size_t AviUsedOffset = 188;  // strf biCompression

// Why `bytes` (at least AviReadLen of them) are not the usual header layout;
// empty when they are.
std::optional<std::string> CheckAviLayout(std::span<const std::uint8_t> bytes);

// `bytes` holds the format test's bytes; reads the rest of the header.
LoadResult LoadAviHeader(HeaderSource& source, std::vector<std::uint8_t> bytes);

void StoreAviCodes(std::span<std::uint8_t> headerBuf, const HeaderImage& image, const FourCC& used,
                   const FourCC& descr);

} // namespace velmora
