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
#include <variant>
#include <vector>

namespace velmora {

using FourCC = std::array<std::uint8_t, 4>;

FourCC CodeAt(std::span<const std::uint8_t> bytes, std::size_t at);

// The characters before the first zero byte.
std::string CodeToText(const FourCC& code);

// Bytes in the UTF-8 sequence at `at`; 0 when the bytes there are not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// Why a text is no code: the one parser behind the code boxes and velmora-cli.
struct CodeTextError {
    enum { NotUtf8, NotLatin1, TooLong } Kind;
    std::size_t Characters = 0; // for TooLong
};

// Up to four ISO-8859-1 characters to the four bytes, zero-padded when
// shorter. A fifth character is refused, never dropped: what is typed is
// what is written.
std::variant<FourCC, CodeTextError> ParseCodeText(std::string_view text);

// The same, when the reason does not matter.
std::optional<FourCC> TextToCode(std::string_view text);

} // namespace velmora
