#include "files/WideText.h"

#include <cstdint>

namespace velmora {

namespace {

bool IsHigh(std::uint32_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLow(std::uint32_t c) { return c >= 0xDC00 && c < 0xE000; }

// One code point from `text` at `at`, or nothing for a malformed sequence
// (overlong forms, beyond U+10FFFF, or a surrogate pair spelt as two halves,
// which would give two names for one).
std::optional<std::uint32_t> Next(std::string_view text, std::size_t& at)
{
    const auto lead = std::uint8_t(text[at]);
    const int more = lead < 0x80 ? 0 : lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
    if (more < 0 || at + std::size_t(more) >= text.size())
        return std::nullopt;
    std::uint32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 1; i <= more; ++i) {
        const auto b = std::uint8_t(text[at + std::size_t(i)]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[more] || c > 0x10FFFF)
        return std::nullopt;
    at += std::size_t(more) + 1;
    return c;
}

} // namespace

void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string FromUtf16(std::u16string_view wide)
{
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const std::uint32_t c = wide[i];
        if (IsHigh(c) && i + 1 < wide.size() && IsLow(wide[i + 1])) {
            AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00u));
            ++i;
        } else {
            AppendUtf8(out, c); // a lone surrogate, too
        }
    }
    return out;
}

std::optional<std::u16string> ToUtf16(std::string_view text)
{
    std::u16string out;
    bool lastWasHigh = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = Next(text, at);
        if (!c || (lastWasHigh && IsLow(*c)))
            return std::nullopt;
        lastWasHigh = IsHigh(*c);
        if (*c >= 0x10000) {
            out += char16_t(0xD800 + ((*c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((*c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(*c);
        }
    }
    return out;
}

} // namespace velmora
