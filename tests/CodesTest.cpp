// The code conversions and the Ogg page checksum.

#include "Fixtures.h"
#include "FourCC.h"
#include "checksum/OggCrc.h"
#include "ogm/OggPage.h"

#include <gtest/gtest.h>

#include <random>

using namespace velmora;
using fixtures::Bytes;

TEST(OggCrc, TableStartsWithTheKnownEntries)
{
    const std::uint32_t first[] = {0x00000000, 0x04C11DB7, 0x09823B6E, 0x0D4326D9,
                                   0x130476DC, 0x17C56B6B, 0x1A864DB2, 0x1E475005};
    for (std::size_t i = 0; i < std::size(first); ++i)
        EXPECT_EQ(OggCrcTable[i], first[i]) << i;
}

TEST(OggCrc, MatchesBitByBitReference)
{
    EXPECT_EQ(OggPageChecksum({}), 0u);
    std::mt19937 random(7);
    for (std::size_t len : {26u, 27u, 85u, 1000u, 65307u}) {
        Bytes page(len);
        for (auto& b : page)
            b = std::uint8_t(random());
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

TEST(FourCC, BytesToText)
{
    const struct {
        FourCC code;
        std::string text;
    } cases[] = {
        {{'D', 'I', 'V', 'X'}, "DIVX"},
        {{'D', 'I', 'V', 0}, "DIV"},
        {{'A', 0, 'B', 'C'}, "A"},
        {{0, 0, 0, 0}, ""},
        {{0xE9, 'x', 0xFF, 0x80}, "\xC3\xA9x\xC3\xBF\xC2\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeToText(c.code), c.text);
}

TEST(FourCC, TextToBytes)
{
    const struct {
        std::string text;
        std::optional<FourCC> code;
    } cases[] = {
        {"XVID", FourCC{'X', 'V', 'I', 'D'}},
        {"DIV", FourCC{'D', 'I', 'V', 0}},
        {"", FourCC{0, 0, 0, 0}},
        {"XVIDS", std::nullopt}, // a fifth character is refused, never dropped
        {"\xC3\xA9t\xC3\xA9", FourCC{0xE9, 't', 0xE9, 0}},
        {"\xE2\x82\xAC", std::nullopt}, // the euro sign is not ISO-8859-1
        {"AB\xC3", std::nullopt},       // cut UTF-8
        {"\xC3(", std::nullopt},        // bad continuation byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToCode(c.text), c.code) << c.text;
}

TEST(FourCC, EveryByteValueSurvivesTheRoundTrip)
{
    for (int v = 1; v < 256; ++v) {
        const FourCC code{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
        EXPECT_EQ(TextToCode(CodeToText(code)), code) << v;
    }
}
