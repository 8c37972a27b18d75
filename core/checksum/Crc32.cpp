#include "checksum/Crc32.h"

namespace velmora {

static_assert(Crc32Table[0] == 0 && Crc32Table[1] == 0x77073096u && Crc32Table[2] == 0xEE0E612Cu &&
              Crc32Table[255] == 0x2D02EF8Du);

std::uint32_t Crc32(std::span<const std::uint8_t> bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes)
        crc = Crc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

} // namespace velmora
