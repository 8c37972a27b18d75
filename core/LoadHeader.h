#pragma once
// The format test: which loader reads this file.

#include "HeaderImage.h"
#include "HeaderSource.h"

#include <span>

namespace velmora {

// Enough for the format test and the fixed part of an Ogg page header.
inline constexpr std::size_t FormatTestLen = 27;

// "OggS", case-sensitive, and nothing else: not the name, not "RIFF".
bool IsOggCapture(std::span<const std::uint8_t> bytes);

// The EBML magic 1A 45 DF A3 that Matroska and WebM files begin with; the
// Matroska loader then tells them apart by the EBML header's document type.
bool IsEbmlMagic(std::span<const std::uint8_t> bytes);

// Reads the format test's bytes and hands them to the loader the test picks.
Result<HeaderImage> LoadHeader(HeaderSource& source);

} // namespace velmora
