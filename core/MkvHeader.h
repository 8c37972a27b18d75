#pragma once
// The code of a Matroska file's video track in "VfW compatibility" form
// (codec ID V_MS/VFW/FOURCC): the compression code of the bitmap header that
// the track keeps as its codec private data. A CRC-32 element of the Tracks
// element or of the track entry covers the code; each is checked at load and
// computed again when the code is stored.

#include "HeaderImage.h"
#include "HeaderSource.h"

#include <span>

namespace velmora {

// `bytes` holds the format test's bytes; reads up to the end of the Tracks element.
Result<HeaderImage> LoadMkvHeader(HeaderSource& source, std::vector<std::uint8_t> bytes);

// Stores the code and gives each CRC-32 element around it a new value.
void StoreMkvCode(std::span<std::uint8_t> headerBuf, const HeaderLayout& layout, const FourCC& used);

// True when every CRC-32 element around the code in `written` (the file's start) matches.
bool MkvCrcsValid(std::span<const std::uint8_t> written, const HeaderLayout& layout);

} // namespace velmora
