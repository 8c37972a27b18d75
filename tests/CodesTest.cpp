// The code conversions between text and bytes.

#include "Fixtures.h"
#include "FourCC.h"

#include <gtest/gtest.h>

#include <random>

using namespace velmora;
using fixtures::Bytes;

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
