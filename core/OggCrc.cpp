#include "OggCrc.h"

#include "Bytes.h"

namespace velmora {

static_assert(OggCrcTable[1] == 0x04C11DB7u && OggCrcTable[7] == 0x1E475005u);

std::uint32_t OggPageChecksum(std::span<const std::uint8_t> page)
{
    std::uint32_t crc = 0;
    for (std::uint8_t byte : page)
        crc = OggCrcStep(crc, byte);
    return crc;
}

bool OggPageChecksumValid(std::span<const std::uint8_t> page)
{
    if (page.size() < OggChecksumOffset + 4)
        return false;
    const std::uint32_t stored = ReadLe32(page, OggChecksumOffset);
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const bool inField = i >= OggChecksumOffset && i < OggChecksumOffset + 4;
        crc = OggCrcStep(crc, inField ? 0 : page[i]);
    }
    return crc == stored;
}

void OggPageUpdateChecksum(std::span<std::uint8_t> page)
{
    WriteLe32(page, OggChecksumOffset, 0);
    WriteLe32(page, OggChecksumOffset, OggPageChecksum(page));
}

} // namespace velmora
