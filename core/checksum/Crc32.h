#pragma once
// The CRC-32 of IEEE 802.3, as zlib and EBML's CRC-32 element compute it:
// polynomial 0xEDB88320 taken least significant bit first (reflected),
// initial value 0xFFFFFFFF, final xor 0xFFFFFFFF.

#include <array>
#include <cstdint>
#include <span>

namespace velmora {

namespace detail {
constexpr std::array<std::uint32_t, 256> MakeCrc32Table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1u) ? (r >> 1) ^ 0xEDB88320u : (r >> 1);
        table[i] = r;
    }
    return table;
}
} // namespace detail

// Built by the compiler, so the program carries it as constant data.
inline constexpr std::array<std::uint32_t, 256> Crc32Table = detail::MakeCrc32Table();

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

} // namespace velmora
