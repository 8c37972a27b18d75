#pragma once
// A four-character code as the code boxes show it. Texts are UTF-8; each byte
// of a code is one ISO-8859-1 character, so every byte value maps both ways.

#include "StreamKind.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

using FourCC = std::array<std::uint8_t, 4>;

FourCC CodeAt(std::span<const std::uint8_t> bytes, std::size_t at);

// The characters before the first zero byte.
std::string CodeToText(const FourCC& code);

// Characters 1-4 to the four bytes, zero-padded when shorter; characters
// beyond the fourth are not used. Empty when a character is outside
// ISO-8859-1 or the text is not valid UTF-8.
std::optional<FourCC> TextToCode(std::string_view text);

// What a code met in the wild usually names ("Xvid MPEG-4 Part 2"); nothing
// for a code not in the table. Letter case is ignored, as decoders ignore it.
// The all-zero code and the small numbers beside it are the bitmap
// compression values of uncompressed and run-length coded video.
std::optional<std::string_view> CodeMeaning(const FourCC& code);

// The bitstream family a known code names, with the same case rule; nothing
// for a code not in the table.
std::optional<StreamKind> FamilyOf(const FourCC& code);

// One row of the table of known codes, upper-cased as the table keeps them.
struct CodeRow {
    FourCC Code;
    std::string_view Meaning;
    std::optional<StreamKind> Family;
};

// Every row, in the table's order: what a list of the known codes shows.
std::span<const CodeRow> CodeTable();

} // namespace velmora
