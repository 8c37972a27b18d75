#pragma once
// The CRC of the Ogg page checksum (RFC 3533): CRC-32 with polynomial 0x04C11DB7,
// most significant bit first, initial value 0, no reflection, no final xor.

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

namespace detail {
constexpr std::array<std::uint32_t, 256> MakeOggCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
        table[i] = r;
    }
    return table;
}
} // namespace detail

// Built by the compiler, so the program carries it as constant data.
inline constexpr std::array<std::uint32_t, 256> OggCrcTable = detail::MakeOggCrcTable();

constexpr std::uint32_t OggCrcStep(std::uint32_t crc, std::uint8_t byte)
{
    return OggCrcTable[((crc >> 24) ^ byte) & 0xFF] ^ (crc << 8);
}

} // namespace velmora
