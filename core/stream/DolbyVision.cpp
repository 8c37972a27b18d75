#include "stream/DolbyVision.h"

#include "Bytes.h"
#include "Sentences.h"
#include "stream/KnownCodes.h"

namespace velmora {

namespace {

// dv_version_major, dv_version_minor, then 7 bits of profile, 6 of level, the
// three flags and 4 bits of compatibility id.
constexpr std::size_t kFieldsLen = 5;
constexpr int kNoBaseLayerProfile = 5;
constexpr int kHdr10 = 1, kHlg = 4;
constexpr int kHighestCompatibility = 6;
constexpr int kAvcProfile = 9;
constexpr FourCC kDvcc{'d', 'v', 'c', 'C'}, kDvvc{'d', 'v', 'v', 'C'};

// The bitstream of the base layer a profile has, where it names one.
std::optional<StreamKind> BaseOfProfile(int profile)
{
    if (profile == kAvcProfile)
        return StreamKind::H264;
    if (profile >= 4 && profile <= 8)
        return StreamKind::Hevc;
    return std::nullopt;
}

// The bitstream an entry's code names: a Dolby Vision code its base layer's.
std::optional<StreamKind> KindOfEntry(const FourCC& code)
{
    if (HasTag(code, 0, "dvh1") || HasTag(code, 0, "dvhe"))
        return StreamKind::Hevc;
    if (HasTag(code, 0, "dva1") || HasTag(code, 0, "dvav"))
        return StreamKind::H264;
    const auto kind = KindOfCode(code);
    return kind && (*kind == StreamKind::Hevc || *kind == StreamKind::H264) ? kind : std::nullopt;
}

bool IsBaseLayerCode(const FourCC& to)
{
    const auto kind = KindOfCode(to);
    return !IsDolbyVisionCode(to) && kind && (*kind == StreamKind::Hevc || *kind == StreamKind::H264);
}

Sentence Code(const FourCC& code) { return Literal(CodeToText(code)); }

} // namespace

std::optional<DolbyVision> ReadDolbyVision(std::span<const std::uint8_t> payload)
{
    if (payload.size() < kFieldsLen)
        return std::nullopt;
    DolbyVision dv;
    dv.Profile = payload[2] >> 1;
    dv.Level = ((payload[2] & 1) << 5) | (payload[3] >> 3);
    dv.Rpu = payload[3] & 4;
    dv.El = payload[3] & 2;
    dv.Bl = payload[3] & 1;
    dv.Compatibility = payload[4] >> 4;
    return dv;
}

std::string DescribeDolbyVision(const DolbyVision& dv)
{
    std::string words = "Dolby Vision " + std::to_string(dv.Profile);
    if (dv.Compatibility != 0)
        words += "." + std::to_string(dv.Compatibility);
    return words + ", level " + std::to_string(dv.Level);
}

bool IsDolbyVisionCode(const FourCC& code)
{
    return HasTag(code, 0, "dvh1") || HasTag(code, 0, "dvhe") || HasTag(code, 0, "dva1") || HasTag(code, 0, "dvav");
}

std::optional<Sentence> DolbyVisionRefusal(const DolbyVision& dv, const FourCC& to)
{
    if (IsBaseLayerCode(to) && (dv.Profile == kNoBaseLayerProfile || dv.Compatibility == 0))
        return Say(SentenceId::DolbyNoBaseLayer, {Literal(DescribeDolbyVision(dv)), Code(to)});
    if (IsDolbyVisionCode(to) && dv.Profile == 8 && dv.Compatibility == kHlg)
        return Say(SentenceId::DolbyRefusedBySafari, {Literal(DescribeDolbyVision(dv)), Code(to)});
    return std::nullopt;
}

std::optional<Sentence> DolbyVisionContradiction(const DolbyVision& dv, const FourCC& entry)
{
    const Sentence profile = Literal(std::to_string(dv.Profile));
    if (dv.Profile == 8 && !dv.Bl)
        return Say(SentenceId::DolbyNoBaseLayerFlag, {profile});
    if (dv.Compatibility > kHighestCompatibility)
        return Say(SentenceId::DolbyUnknownCompatibility, {Literal(std::to_string(dv.Compatibility))});
    const auto base = BaseOfProfile(dv.Profile), coded = KindOfEntry(entry);
    if (base && coded && base != coded)
        return Say(SentenceId::DolbyOtherBase, {profile, Literal(std::string(KindName(*base))), Code(entry),
                                                Literal(std::string(KindName(*coded)))});
    return std::nullopt;
}

std::optional<FourCC> DolbyBoxFor(const DolbyVision& dv)
{
    if (dv.Profile <= 7)
        return kDvcc;
    if (dv.Profile <= 10)
        return kDvvc;
    return std::nullopt;
}

std::optional<Sentence> DolbyVisionNote(const DolbyVision& dv, const FourCC& to)
{
    if (IsDolbyVisionCode(to) && dv.Profile == 8 && dv.Compatibility == kHdr10)
        return Say(SentenceId::DolbyLosesHdr10, {Literal(DescribeDolbyVision(dv)), Code(to)});
    return std::nullopt;
}

} // namespace velmora
