#pragma once
// The codes of an AVI file's first video stream: the stream header's handler
// (description) and, for a "vids" stream, the bitmap's compression (used).
// A type-1 DV stream ("iavs") has a handler but no compression code.

#include "header/HeaderImage.h"
#include "header/HeaderSource.h"

#include <span>

namespace velmora {

// The bytes the usual layout needs: up to and including the byte after the
// bitmap's compression code.
inline constexpr std::size_t AviReadLen = 193;

// `bytes` holds the format test's bytes; reads the rest of the header.
Result<HeaderImage> LoadAviHeader(HeaderSource& source, std::vector<std::uint8_t> bytes);

// AVI and OpenDML: the first "NNdc" or "NNdb" chunk ("NN__" for type-1 DV),
// in LIST movi, of the first video stream of the strl lists.
Result<std::vector<std::uint8_t>> AviFirstFrame(HeaderSource& source);

} // namespace velmora
