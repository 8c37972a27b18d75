// H.264 (ISO/IEC 14496-10) and HEVC (ISO/IEC 23008-2) frames as units with
// start codes (Annex B) or length prefixes: the profile and level of the
// first parameter set that names them (an SPS; for HEVC a VPS too).

#include "stream/BitReader.h"
#include "stream/StreamReaders.h"

#include <string>
#include <vector>

namespace velmora::stream {

namespace {

constexpr std::uint8_t kH264Sps = 7;
constexpr std::uint8_t kHevcVps = 32, kHevcSps = 33;

// The units of a frame, each from its header byte on. A unit cut by the end
// of the bytes read is kept as far as it goes.
std::optional<std::vector<std::span<const std::uint8_t>>> Units(std::span<const std::uint8_t> frame,
                                                                const FrameLayout& layout)
{
    std::vector<std::span<const std::uint8_t>> units;
    if (!layout.NalLengthSize) {
        const auto first = LeadingStartCode(frame);
        if (!first)
            return std::nullopt;
        for (auto at = first; at;) {
            const auto next = NextStartCode(frame, *at);
            const std::size_t end = next ? *next - 3 : frame.size();
            units.push_back(frame.subspan(*at, end - *at));
            at = next;
        }
        return units;
    }
    const std::size_t lenSize = *layout.NalLengthSize;
    if (lenSize != 1 && lenSize != 2 && lenSize != 4)
        return std::nullopt;
    for (std::size_t at = 0; at + lenSize < frame.size();) {
        std::size_t len = 0;
        for (std::size_t i = 0; i < lenSize; ++i)
            len = len << 8 | frame[at + i];
        at += lenSize;
        if (len == 0)
            return std::nullopt;
        units.push_back(frame.subspan(at, std::min(len, frame.size() - at)));
        at += std::min(len, frame.size() - at);
    }
    return units;
}

// The unit's payload without its emulation prevention bytes (00 00 03), as
// far as `len` bytes: enough for the fields before the first variable-length one.
std::vector<std::uint8_t> Unescaped(std::span<const std::uint8_t> unit, std::size_t len)
{
    std::vector<std::uint8_t> out;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < unit.size() && out.size() < len; ++i) {
        if (zeros >= 2 && unit[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = unit[i] == 0 ? zeros + 1 : 0;
        out.push_back(unit[i]);
    }
    return out;
}

const char* H264ProfileName(std::uint8_t idc, std::uint8_t constraints)
{
    const bool set1 = constraints & 0x40, set3 = constraints & 0x10;
    switch (idc) {
    case 66:
        return set1 ? "Constrained Baseline" : "Baseline";
    case 77:
        return "Main";
    case 88:
        return "Extended";
    case 100:
        return "High";
    case 110:
        return set3 ? "High 10 Intra" : "High 10";
    case 122:
        return set3 ? "High 4:2:2 Intra" : "High 4:2:2";
    case 244:
        return set3 ? "High 4:4:4 Intra" : "High 4:4:4 Predictive";
    case 44:
        return "CAVLC 4:4:4 Intra";
    case 118:
        return "Multiview High";
    case 128:
        return "Stereo High";
    }
    return nullptr;
}

std::string Level(unsigned idc, unsigned per)
{
    const std::string major = std::to_string(idc / per);
    return idc % per == 0 ? major : major + "." + std::to_string(idc % per / (per / 10));
}

// An SPS: header byte 0x67 and the like, then profile_idc, the constraint flags, level_idc.
std::optional<StreamInfo> H264FromSps(std::span<const std::uint8_t> unit)
{
    if (unit.size() < 4 || (unit[0] & 0x80) || (unit[0] & 0x1F) != kH264Sps || (unit[0] & 0x60) == 0)
        return std::nullopt;
    const char* profile = H264ProfileName(unit[1], unit[2]);
    const std::uint8_t level = unit[3];
    if (!profile || level == 0)
        return std::nullopt;
    const bool level1b = level == 9 || (level == 11 && (unit[2] & 0x10) && (unit[1] == 66 || unit[1] == 77));
    StreamInfo info{StreamKind::H264, {}, false, false, false, false, false, {}};
    info.Profile = std::string(profile) + "@L" + (level1b ? "1b" : Level(level, 10));
    return info;
}

const char* HevcProfileName(unsigned idc)
{
    switch (idc) {
    case 1:
        return "Main";
    case 2:
        return "Main 10";
    case 3:
        return "Main Still Picture";
    case 4:
        return "Rext";
    case 5:
        return "High Throughput";
    case 9:
        return "Screen Content";
    }
    return nullptr;
}

// The general part of profile_tier_level, from its first byte on.
StreamInfo HevcFromTierLevel(std::span<const std::uint8_t> ptl)
{
    BitReader bits(ptl);
    bits.Skip(2); // general_profile_space
    const bool highTier = bits.Bit();
    const char* profile = HevcProfileName(bits.Bits(5));
    bits.Skip(32 + 1); // compatibility flags, progressive_source
    const bool interlaced = bits.Bit();
    bits.Skip(46);
    const unsigned level = bits.Bits(8);
    StreamInfo info{StreamKind::Hevc, {}, false, false, false, interlaced, false, {}};
    if (profile && level > 0 && !bits.Overrun())
        info.Profile = std::string(profile) + "@L" + Level(level, 30) + (highTier ? " High tier" : "");
    return info;
}

// A VPS or SPS of the base layer: a two-byte header whose layer is 0 and
// whose temporal ID is 1; a VPS has its reserved 0xFFFF too.
std::optional<StreamInfo> HevcFromParameterSet(std::span<const std::uint8_t> unit)
{
    constexpr std::size_t kPtlLen = 12;
    if (unit.size() < 3 || (unit[0] & 0x81) || unit[1] != 0x01)
        return std::nullopt;
    const unsigned type = (unit[0] >> 1) & 0x3F;
    if (type == kHevcVps) {
        const auto payload = Unescaped(unit.subspan(2), 4 + kPtlLen);
        if (payload.size() < 4 || payload[2] != 0xFF || payload[3] != 0xFF)
            return std::nullopt;
        return HevcFromTierLevel(std::span(payload).subspan(4));
    }
    if (type == kHevcSps) {
        const auto payload = Unescaped(unit.subspan(2), 1 + kPtlLen);
        if (payload.empty() || ((payload[0] >> 1) & 7) > 6)
            return std::nullopt;
        return HevcFromTierLevel(std::span(payload).subspan(1));
    }
    return std::nullopt;
}

} // namespace

std::optional<StreamInfo> ReadNalStream(std::span<const std::uint8_t> frame, const FrameLayout& layout)
{
    const auto units = Units(frame, layout);
    if (!units)
        return std::nullopt;
    for (const auto unit : *units) {
        if (auto h264 = H264FromSps(unit))
            return h264;
        if (auto hevc = HevcFromParameterSet(unit))
            return hevc;
    }
    return std::nullopt;
}

} // namespace velmora::stream
