#pragma once
// A four-character code as the code boxes show it. Texts are UTF-8; each byte
// of a code is one ISO-8859-1 character, so every byte value maps both ways.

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

} // namespace velmora
