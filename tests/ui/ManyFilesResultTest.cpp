// The Result column after Apply: each track's own change, once each, and
// words of their own where no code changed.

#include "ManyFilesLogic.h"

#include <gtest/gtest.h>

namespace {

velmora::FourCC Code(const char* text) { return *velmora::TextToCode(text); }

velmora::HeaderCodes Codes(std::vector<const char*> each, const char* descr = nullptr)
{
    velmora::HeaderCodes codes;
    codes.Used = Code(each.front());
    for (const char* code : each)
        codes.UsedEach.push_back(Code(code));
    if (descr)
        codes.Descr = Code(descr);
    return codes;
}

TEST(ManyFilesResult, NamesEachTracksChangeAndSaysWhenNoCodeChanged)
{
    const struct {
        velmora::HeaderCodes before, after;
        bool package;
        const char* text;
    } cases[] = {
        {Codes({"hev1"}), Codes({"hvc1"}), false, "changed hev1 → hvc1"},
        {Codes({"hev1", "avc3"}), Codes({"hvc1", "avc1"}), false, "changed hev1 → hvc1, avc3 → avc1"},
        // Two tracks of one code: said once.
        {Codes({"hev1", "hev1", "avc3"}), Codes({"hvc1", "hvc1", "avc1"}), false, "changed hev1 → hvc1, avc3 → avc1"},
        // The first track right already, the second changed.
        {Codes({"hvc1", "avc3"}), Codes({"hvc1", "avc1"}), false, "changed avc3 → avc1"},
        {Codes({"hvc1"}), Codes({"hvc1"}), true, "changed the playlists' lines alone"},
        {Codes({"hvc1"}), Codes({"hvc1"}), false, "changed the header; the code stays hvc1"},
        {Codes({"FMP4"}, "FMP4"), Codes({"DX50"}, "divx"), false, "changed FMP4 → DX50, descr FMP4 → divx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangedText(c.before, c.after, c.package), c.text) << c.text;
}

} // namespace
