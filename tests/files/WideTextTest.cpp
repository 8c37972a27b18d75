// Names from Windows to UTF-8 and back: every UTF-16 string comes back
// exactly, lone surrogates included; bytes no Windows name can give are refused.

#include "files/WideText.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

TEST(WideText, EveryNameComesBackExactly)
{
    const std::u16string names[] = {
        u"clip.avi",
        u"",
        u"\u00e9t\u00e9.avi",
        u"\u65e5\u672c.mkv",
        u"\U0001F3AC.avi",
        std::u16string(1, char16_t(0xD800)) + u"x",         // a lone high surrogate
        u"x" + std::u16string(1, char16_t(0xDFFF)),         // a lone low one
        std::u16string{char16_t(0xDC00), char16_t(0xD800)}, // the halves in the wrong order
    };
    for (const auto& name : names) {
        const auto back = ToUtf16(FromUtf16(name));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, name);
    }
    EXPECT_EQ(FromUtf16(u"\u00e9\U0001F3AC"), "\xc3\xa9\xf0\x9f\x8e\xac");
}

TEST(WideText, RefusesWhatNoWindowsNameGives)
{
    const std::string bad[] = {
        "\xff",
        "\xc0\xaf",                 // not UTF-8; an overlong slash
        "\xe0\x80\xaf",             // overlong
        "\xf4\x90\x80\x80",         // past U+10FFFF
        "\xed\xa0\x80\xed\xb0\x80", // a pair spelt as two halves: a second name for U+10000
        "\xc3",                     // cut short
    };
    for (const auto& text : bad)
        EXPECT_FALSE(ToUtf16(text).has_value()) << testing::PrintToString(text);
}

} // namespace
