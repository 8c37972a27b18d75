/*
 * Turns a four-byte tag into text that can stand inside a message.
 */
#include "Bytes.h"

#include <cstdio>

namespace velmora {

std::string DescribeTag(std::span<const std::uint8_t> b, std::size_t at)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t c = b[at + i];
        // A quote or backslash is escaped too, so 0x22 becomes \x22.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

} // namespace velmora
