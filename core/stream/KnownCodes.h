#pragma once
// The codes met in the wild, what each usually names and the bitstream
// family it claims.

#include "FourCC.h"
#include "stream/KnownCodes.h"
#include "stream/StreamKind.h"

#include <optional>
#include <span>
#include <string_view>

namespace velmora {

// What a code met in the wild usually names ("Xvid MPEG-4 Part 2"); nothing
// for a code not in the table. Letter case is ignored, as decoders ignore it.
// The all-zero code and the small numbers beside it are the bitmap
// compression values of uncompressed and run-length coded video.
std::optional<std::string_view> CodeMeaning(const FourCC& code);

// The bitstream family a known code names, with the same case rule; nothing
// for a code not in the table.
std::optional<StreamKind> KindOfCode(const FourCC& code);

// One row of the table of known codes, upper-cased as the table keeps them
// (MP4's sample entry codes as MP4 writes them).
struct CodeRow {
    FourCC Code;
    std::string_view Meaning;
    std::optional<StreamKind> Family;
};

// Every row, in the table's order: what a list of the known codes shows.
std::span<const CodeRow> CodeTable();

} // namespace velmora
