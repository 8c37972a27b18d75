#pragma once
// The start of the first frame of a file's video stream, found by walks of
// their own that only read: chunk, element and page headers by seeking, and
// at most FirstFrameMaxLen bytes of the frame. A failure only means the
// frame was not found; callers then leave the stream not recognised.

#include "HeaderSource.h"
#include "Stream.h"

#include <cstdint>
#include <vector>

namespace velmora {

// What a walk reads of container headers, besides the frame itself.
inline constexpr std::size_t FirstFrameWalkMaxLen = 0x8000;

// AVI and OpenDML: the first "NNdc" or "NNdb" chunk ("NN__" for type-1 DV),
// in LIST movi, of the first video stream of the strl lists.
Result<std::vector<std::uint8_t>> AviFirstFrame(HeaderSource& source);

// Matroska: the first SimpleBlock or Block of the first video track, in the
// first Clusters.
Result<std::vector<std::uint8_t>> MkvFirstFrame(HeaderSource& source);

// OGM: the first data packet of the video stream, without its type and length bytes.
Result<std::vector<std::uint8_t>> OgmFirstFrame(HeaderSource& source);

} // namespace velmora
