// Apple devices (QuickTime, Safari, the iOS, iPadOS, tvOS and macOS players):
// MP4 and QuickTime only; HEVC as hvc1 and H.264 as avc1, whose parameter
// sets are all in the configuration box; Dolby Vision by its profile.

#include "players/PlayerRows.h"

#include "stream/DolbyVision.h"

namespace velmora::players {

namespace {

constexpr FourCC kHvc1{'h', 'v', 'c', '1'}, kAvc1{'a', 'v', 'c', '1'}, kDvh1{'d', 'v', 'h', '1'};

bool OneOf(const FourCC& code, std::initializer_list<const char*> tags)
{
    for (const char* tag : tags)
        if (code == FourCC{std::uint8_t(tag[0]), std::uint8_t(tag[1]), std::uint8_t(tag[2]), std::uint8_t(tag[3])})
            return true;
    return false;
}

// The code Apple's players want for an entry coded `from`; none for an
// entry whose code is not one of the HEVC, H.264 or Dolby Vision ones.
std::optional<FourCC> Wanted(const FourCC& from, const std::optional<DolbyVision>& dv)
{
    const bool hevc = OneOf(from, {"hvc1", "hev1", "dvh1", "dvhe"});
    const bool avc = OneOf(from, {"avc1", "avc3", "dva1", "dvav"});
    if (!hevc && !avc)
        return std::nullopt;
    // Profile 5 has no base layer a plain decoder shows; 8 and 9 carry an
    // HDR10, SDR or HLG one, which is what every Apple player takes.
    if (dv && hevc && dv->Profile == 5)
        return kDvh1;
    return hevc ? kHvc1 : kAvc1;
}

} // namespace

PlayerPlan AppleDevices(const HeaderCodes& codes, const StreamInfo&)
{
    if (codes.Format != HeaderFormat::Mp4)
        return SkipFor(Say(WordsId::NeedsRemuxTo, {Literal("MP4")}));
    if (!codes.Used)
        return SkipFor(Say(WordsId::NeedsRemuxTo, {Literal("MP4")}));
    const FourCC& from = *codes.Used;
    if (IsDolbyVisionCode(from) && !codes.Dolby)
        return RefuseFor(Say(WordsId::DolbyConfigMissing, {Literal(CodeToText(from))}));
    const auto want = Wanted(from, codes.Dolby);
    if (!want)
        return SkipFor(Say(WordsId::NeedsCodeChangeable, {Literal(CodeToText(from))}));
    return ChangeTo(codes, {want, std::nullopt});
}

} // namespace velmora::players
