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

std::optional<FourCC> TextToCode(std::string_view text)
{
    FourCC code{};
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size() && used < code.size(); ++used) {
        const auto lead = std::uint8_t(text[i]);
        if (lead < 0x80) {
            code[used] = lead;
            i += 1;
            continue;
        }
        // Only the two-byte forms of U+0080..U+00FF are single-byte characters.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= text.size())
            return std::nullopt;
        const auto trail = std::uint8_t(text[i + 1]);
        if ((trail & 0xC0) != 0x80)
            return std::nullopt;
        code[used] = std::uint8_t((lead & 0x03) << 6 | (trail & 0x3F));
        i += 2;
    }
    return code;
}

} // namespace velmora
