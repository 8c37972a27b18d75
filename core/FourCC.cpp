#include "FourCC.h"

namespace velmora {

FourCC CodeAt(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

std::string CodeToText(const FourCC& code)
{
    std::string text;
    for (std::uint8_t c : code) {
        if (c == 0)
            break;
        if (c < 0x80) {
            text += char(c);
        } else {
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return std::uint8_t(text[at + k]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t len = 0;
    std::uint8_t low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() - at < len || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < len; ++k)
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    return len;
}

std::variant<FourCC, CodeTextError> ParseCodeText(std::string_view text)
{
    FourCC code{};
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const auto lead = std::uint8_t(text[i]);
        const std::size_t len = Utf8SequenceLength(text, i);
        if (len == 0)
            return CodeTextError{CodeTextError::NotUtf8};
        // Only the two-byte forms of U+0080..U+00FF are single-byte characters.
        if (len > 2 || (len == 2 && lead > 0xC3))
            return CodeTextError{CodeTextError::NotLatin1};
        if (characters < code.size())
            code[characters] = len == 1 ? lead : std::uint8_t((lead & 0x03) << 6 | (std::uint8_t(text[i + 1]) & 0x3F));
        i += len;
    }
    if (characters > code.size())
        return CodeTextError{CodeTextError::TooLong, characters};
    return code;
}

std::optional<FourCC> TextToCode(std::string_view text)
{
    const auto parsed = ParseCodeText(text);
    if (const auto* code = std::get_if<FourCC>(&parsed))
        return *code;
    return std::nullopt;
}

} // namespace velmora
