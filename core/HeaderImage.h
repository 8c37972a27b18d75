#pragma once
// What a loader makes of the start of a file, before anything is committed.

#include "FourCC.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

enum class HeaderFormat { Avi, Ogm, Mkv };

struct CodeField {
    std::size_t Offset = 0;
    FourCC Loaded{};
};

// Matroska: an EBML CRC-32 element's four stored bytes (least significant
// first) and the end of what they cover, which begins right after them.
struct CrcField {
    std::size_t Offset = 0;
    std::size_t CoveredEnd = 0;
};

// Where a format keeps its codes, and what must stay valid around them.
struct HeaderLayout {
    HeaderFormat Format = HeaderFormat::Avi;
    std::optional<CodeField> Used;
    std::optional<CodeField> Descr; // AVI only
    std::size_t PageOffset = 0;     // OGM: where the page with the code begins
    std::vector<CrcField> Crcs;     // Mkv: those around the code, innermost first
};

struct HeaderImage {
    std::vector<std::uint8_t> Bytes; // file bytes from offset 0, exactly as read
    std::int32_t WriteLen = 0;       // from offset 0, what apply writes back
    HeaderLayout Layout;
};

} // namespace velmora
