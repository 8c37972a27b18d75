#pragma once
// Little- and big-endian fields assembled with shifts, independent of the host's byte order.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

inline std::uint32_t Le32(std::span<const std::uint8_t, 4> b)
{
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

inline void PutLe32(std::span<std::uint8_t, 4> b, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        b[i] = std::uint8_t(v >> (8 * i));
}

// The four bytes at `at`, which the caller has checked lie inside `b`.
inline std::uint32_t ReadLe32(std::span<const std::uint8_t> b, std::size_t at)
{
    return Le32(b.subspan(at).first<4>());
}

inline void WriteLe32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v)
{
    PutLe32(b.subspan(at).first<4>(), v);
}

// Big-endian fields at `at`, which the caller has checked lie inside `b`.
inline std::uint16_t ReadBe16(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}
inline std::uint32_t ReadBe32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
inline std::uint64_t ReadBe64(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint64_t(ReadBe32(b, at)) << 32 | ReadBe32(b, at + 4);
}

// True when the four bytes at `at` are the ASCII characters of `tag`.
inline bool HasTag(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag)
{
    for (std::size_t i = 0; i < 4; ++i)
        if (b[at + i] != std::uint8_t(tag[i]))
            return false;
    return true;
}

// Four bytes as a quoted text for messages; unprintable bytes as \xNN.
inline std::string DescribeTag(std::span<const std::uint8_t> b, std::size_t at)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t c = b[at + i];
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
