/*
 * Computes, checks and rewrites an Ogg page's checksum, with the four stored checksum bytes
 * counted as zero when checking and rewriting alike.
 */
#include "ogm/OggPage.h"

#include "Bytes.h"
#include "checksum/OggCrc.h"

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
    if (page.size() < ogg::HeaderLen)
        return false;
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // Bytes 22 to 25 enter as zero, so a read-only page is checked without a copy.
        const bool inField = i >= ogg::ChecksumAt && i < ogg::ChecksumAt + 4;
        crc = OggCrcStep(crc, inField ? 0 : page[i]);
    }
    return crc == ogg::Checksum(page);
}

void OggPageUpdateChecksum(std::span<std::uint8_t> page)
{
    // Must come first, or the old checksum would enter the new one.
    WriteLe32(page, ogg::ChecksumAt, 0);
    WriteLe32(page, ogg::ChecksumAt, OggPageChecksum(page));
}

} // namespace velmora
