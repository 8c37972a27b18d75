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

// A record in the other box of dvcC and dvvC than its profile calls for (a
// profile 8 one in dvcC, which some players reject): its box's type is
// mended, four bytes.
bool DolbyBoxWrong(const DolbyVision& dv)
{
    constexpr FourCC kDvcc{'d', 'v', 'c', 'C'}, kDvvc{'d', 'v', 'v', 'C'};
    const auto want = DolbyBoxFor(dv);
    return (dv.Box == kDvcc || dv.Box == kDvvc) && want && *want != dv.Box;
}

} // namespace

// Each entry of each video track by its own code and record; the file is
// refused or skipped whole when one of them cannot be made right.
PlayerPlan AppleDevices(const HeaderCodes& codes, const StreamInfo&)
{
    if (codes.Format != HeaderFormat::Mp4 || !codes.Used)
        return SkipFor(Say(SentenceId::NeedsRemuxTo, {Literal("MP4")}));
    const std::vector<FourCC> each = codes.UsedEach.empty() ? std::vector<FourCC>{*codes.Used} : codes.UsedEach;
    NewCodes wants;
    for (std::size_t i = 0; i < each.size(); ++i) {
        const FourCC& from = each[i];
        const auto& dv = i < codes.DolbyEach.size() ? codes.DolbyEach[i] : codes.Dolby;
        if (IsDolbyVisionCode(from) && !dv)
            return RefuseFor(Say(SentenceId::DolbyConfigMissing, {Literal(CodeToText(from))}));
        if (const auto wrong = dv ? DolbyVisionContradiction(*dv, from) : std::nullopt)
            return RefuseFor(*wrong);
        const auto want = Wanted(from, dv);
        if (!want)
            return SkipFor(Say(SentenceId::NeedsCodeChangeable, {Literal(CodeToText(from))}));
        // Right as it is only where the code is one its record allows.
        if (const auto refused = dv ? DolbyVisionRefusal(*dv, *want) : std::nullopt)
            return RefuseFor(*refused);
        wants.UsedEach.push_back(*want);
        wants.DolbyBoxes = wants.DolbyBoxes || (dv && DolbyBoxWrong(*dv));
    }
    wants.Used = wants.UsedEach.front();
    if (each.size() == 1)
        wants.UsedEach.clear();
    return ChangeTo(codes, wants);
}

} // namespace velmora::players
