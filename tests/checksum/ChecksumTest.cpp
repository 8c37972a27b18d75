// The two checksums the writes keep right: the Ogg page's CRC and
// Matroska's CRC-32, each against a bit-by-bit reference.

#include "Fixtures.h"
#include "MkvFixtures.h"
#include "checksum/Crc32.h"
#include "checksum/OggCrc.h"
#include "ogm/OggPage.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>

using namespace velmora;
using fixtures::Bytes;
using fixtures::mkv::ReferenceCrc32;

TEST(OggCrc, TableStartsWithTheKnownEntries)
{
    // Entry 1 is the polynomial 0x04C11DB7 itself, entry 2 is it shifted left by one, and entry 3
    // is the XOR of the two: 0x0D4326D9.
    const std::uint32_t first[] = {0x00000000, 0x04C11DB7, 0x09823B6E, 0x0D4326D9,
                                   0x130476DC, 0x17C56B6B, 0x1A864DB2, 0x1E475005};
    for (std::size_t i = 0; i < std::size(first); ++i)
        EXPECT_EQ(OggCrcTable[i], first[i]) << i;
}

TEST(OggCrc, MatchesBitByBitReference)
{
    EXPECT_EQ(OggPageChecksum({}), 0u);
    std::mt19937 random(7);
    // 65307 is the largest page Ogg allows: 27 header bytes, 255 segment sizes and 255 * 255 body
    // bytes.
    for (std::size_t len : {26u, 27u, 85u, 1000u, 65307u}) {
        Bytes page(len);
        for (auto& b : page)
            b = std::uint8_t(random());
        // Ogg computes the CRC with its own field, bytes 22 to 25, set to zero, so the random
        // bytes there are cleared before the comparison.
        for (std::size_t i = 22; i < 26 && i < len; ++i)
            page[i] = 0;
        EXPECT_EQ(OggPageChecksum(page), fixtures::ReferenceOggCrc(page)) << len;
    }
}

TEST(OggCrc, ValidatesAndUpdatesAPage)
{
    Bytes page = fixtures::MakeOgmPage("DIVX");
    EXPECT_TRUE(OggPageChecksumValid(page));
    page[40] ^= 1;
    EXPECT_FALSE(OggPageChecksumValid(page));
    OggPageUpdateChecksum(page);
    EXPECT_TRUE(OggPageChecksumValid(page));
    EXPECT_EQ(page, [&] {
        Bytes p = page;
        fixtures::SetReferenceChecksum(p);
        return p;
    }());
}

TEST(Crc32, MatchesTheCheckValueAndTheBitByBitReference)
{
    const std::string_view check = "123456789";
    EXPECT_EQ(Crc32(Bytes(check.begin(), check.end())), 0xCBF43926u);
    EXPECT_EQ(Crc32({}), 0u);
    Bytes data;
    for (std::size_t len = 0; len < 600; ++len) {
        EXPECT_EQ(Crc32(data), ReferenceCrc32(data)) << len;
        // Growing the data after the check makes the first round test empty input and each later
        // one a byte more.
        data.push_back(std::uint8_t(len * 151 + (len >> 3)));
    }
}
