#pragma once
// The code of a Matroska file's video track in "VfW compatibility" form
// (codec ID V_MS/VFW/FOURCC): the compression code of the bitmap header that
// the track keeps as its codec private data. A CRC-32 element of the Tracks
// element or of the track entry covers the code; each is checked at load and
// computed again when the code is stored.

#include "header/HeaderImage.h"
#include "header/HeaderSource.h"

#include <span>

namespace velmora {

// `bytes` holds the format test's bytes; reads up to the end of the Tracks element.
Result<HeaderImage> LoadMkvHeader(HeaderSource& source, std::vector<std::uint8_t> bytes);

// For repair: as LoadMkvHeader, but the CRC-32 elements around the code may
// fail; every other check stays.
Result<HeaderImage> LoadMkvHeaderForRepair(HeaderSource& source, std::vector<std::uint8_t> bytes);

// The format test: the EBML magic 1A 45 DF A3 that Matroska and WebM files
// begin with; the loader then tells them apart by the EBML header's document type.
bool IsEbmlMagic(std::span<const std::uint8_t> bytes);

// Matroska: the first SimpleBlock or Block of the first video track, in the
// first Clusters.
Result<std::vector<std::uint8_t>> MkvFirstFrame(HeaderSource& source);

} // namespace velmora
