#pragma once
// Windows names are UTF-16, and may hold lone surrogates that no UTF-8 can
// say. They travel through Velmora as WTF-8: UTF-8, with a lone surrogate
// as its own three bytes, so every name comes back exactly as it was given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The bytes of one code point, a lone surrogate too (as its three bytes).
void AppendUtf8(std::string& out, std::uint32_t c);

std::string FromUtf16(std::u16string_view wide);

// Nothing for bytes that are not WTF-8 (a name of no Windows file).
std::optional<std::u16string> ToUtf16(std::string_view text);

} // namespace velmora
