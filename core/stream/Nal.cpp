// H.264 (ISO/IEC 14496-10) and HEVC (ISO/IEC 23008-2) frames as units with
// start codes (Annex B) or length prefixes: the profile and level of the
// first parameter set that names them (an SPS; for HEVC a VPS too), and
// from the SPS whether frames may come out of display order.

#include "stream/BitReader.h"
#include "stream/Readers.h"

#include <algorithm>
#include <cstdio>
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

// An unsigned Exp-Golomb number; a run of zeros too long for 32 bits marks an overrun.
std::uint32_t Ue(BitReader& bits)
{
    unsigned zeros = 0;
    while (!bits.Bit()) {
        if (++zeros > 31 || bits.Overrun()) {
            bits.MarkOverrun();
            return 0;
        }
    }
    return zeros == 0 ? 0 : (std::uint32_t(1) << zeros) - 1 + bits.Bits(zeros);
}

void SkipUe(BitReader& bits, unsigned count = 1)
{
    for (unsigned i = 0; i < count; ++i)
        Ue(bits);
}

// The profiles whose SPS carries chroma format, bit depths and scaling lists.
bool H264HasChromaInfo(unsigned profile)
{
    for (unsigned high : {100u, 110u, 122u, 244u, 44u, 83u, 86u, 118u, 128u, 138u, 139u, 134u, 135u})
        if (profile == high)
            return true;
    return false;
}

void SkipScalingLists(BitReader& bits, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        if (!bits.Bit())
            continue;
        const unsigned size = i < 6 ? 16 : 64;
        for (unsigned j = 0, last = 8, next = 8; j < size && next != 0 && !bits.Overrun(); ++j) {
            const std::uint32_t code = Ue(bits); // delta_scale, signed
            const int delta = code & 1 ? int((code + 1) / 2) : -int(code / 2);
            next = unsigned((int(last) + delta + 256) % 256);
            last = next == 0 ? last : next;
        }
    }
}

void SkipHrd(BitReader& bits)
{
    const std::uint32_t count = Ue(bits) + 1;
    bits.Skip(4 + 4);
    for (std::uint32_t i = 0; i < count && i < 32 && !bits.Overrun(); ++i) {
        SkipUe(bits, 2);
        bits.Skip(1);
    }
    bits.Skip(5 + 5 + 5 + 5);
}

// max_num_reorder_frames of the VUI's bitstream restriction, where the SPS has one.
// Also gives the colour description's transfer characteristics, where the VUI has one.
std::optional<std::uint32_t> H264ReorderFrames(BitReader& bits, unsigned profile, std::uint8_t& transfer)
{
    SkipUe(bits); // seq_parameter_set_id
    if (H264HasChromaInfo(profile)) {
        const std::uint32_t chroma = Ue(bits);
        if (chroma == 3)
            bits.Skip(1); // separate_colour_plane_flag
        SkipUe(bits, 2);  // bit depths
        bits.Skip(1);     // qpprime_y_zero_transform_bypass_flag
        if (bits.Bit())
            SkipScalingLists(bits, chroma == 3 ? 12 : 8);
    }
    SkipUe(bits); // log2_max_frame_num_minus4
    const std::uint32_t pocType = Ue(bits);
    if (pocType == 0)
        SkipUe(bits);
    else if (pocType == 1) {
        bits.Skip(1);
        SkipUe(bits, 2);
        const std::uint32_t cycle = Ue(bits);
        for (std::uint32_t i = 0; i < cycle && i < 256 && !bits.Overrun(); ++i)
            SkipUe(bits);
    }
    SkipUe(bits);    // max_num_ref_frames
    bits.Skip(1);    // gaps_in_frame_num_value_allowed_flag
    SkipUe(bits, 2); // the width and height in macroblocks
    if (!bits.Bit()) // frame_mbs_only_flag
        bits.Skip(1);
    bits.Skip(1); // direct_8x8_inference_flag
    if (bits.Bit())
        SkipUe(bits, 4); // the frame cropping offsets
    if (!bits.Bit())     // vui_parameters_present_flag
        return std::nullopt;
    if (bits.Bit() && bits.Bits(8) == 255) // aspect ratio, extended
        bits.Skip(32);
    if (bits.Bit())
        bits.Skip(1);                               // overscan_appropriate_flag
    if (bits.Bit() && (bits.Skip(4), bits.Bit())) { // video format, range, colour description
        bits.Skip(8);
        transfer = std::uint8_t(bits.Bits(8));
        bits.Skip(8);
    }
    if (bits.Bit())
        SkipUe(bits, 2); // chroma sample locations
    if (bits.Bit())
        bits.Skip(32 + 32 + 1); // timing
    const bool nalHrd = bits.Bit();
    if (nalHrd)
        SkipHrd(bits);
    const bool vclHrd = bits.Bit();
    if (vclHrd)
        SkipHrd(bits);
    if (nalHrd || vclHrd)
        bits.Skip(1); // low_delay_hrd_flag
    bits.Skip(1);     // pic_struct_present_flag
    if (!bits.Bit())  // bitstream_restriction_flag
        return std::nullopt;
    bits.Skip(1);
    SkipUe(bits, 4); // bytes per picture, bits per macroblock, motion vector lengths
    const std::uint32_t reorder = Ue(bits);
    if (bits.Overrun())
        return std::nullopt;
    return reorder;
}

// Without a bitstream restriction, only the profile can tell: Baseline has
// no B slices, and the intra profiles no inter prediction at all.
std::optional<bool> H264BFrames(std::span<const std::uint8_t> unit, std::uint8_t& transfer)
{
    const auto payload = Unescaped(unit.subspan(1), unit.size());
    BitReader bits(payload);
    const unsigned profile = bits.Bits(8), constraints = bits.Bits(8);
    bits.Skip(8);
    const auto reorder = H264ReorderFrames(bits, profile, transfer);
    if (bits.Overrun())
        transfer = 0;
    if (reorder)
        return *reorder > 0;
    const bool intra = (constraints & 0x10) && (profile == 110 || profile == 122 || profile == 244);
    if (profile == 66 || profile == 44 || intra)
        return false;
    return std::nullopt;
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
    std::uint8_t transfer = 0;
    StreamInfo info{StreamKind::H264, {}, H264BFrames(unit, transfer), false, false, false, false, {}};
    info.Transfer = transfer;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 1; i <= 3; ++i)
        info.CodecsTail += {kHex[unit[std::size_t(i)] >> 4], kHex[unit[std::size_t(i)] & 15]};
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

// The profile space, profile, its compatibility flags in reverse order, the
// tier and level, and the constraint bytes up to the last that is not zero.
std::string HevcCodecsTail(std::span<const std::uint8_t> ptl)
{
    if (ptl.size() < 12)
        return {};
    const unsigned space = ptl[0] >> 6;
    std::uint32_t flags = 0, reversed = 0;
    for (int i = 1; i <= 4; ++i)
        flags = flags << 8 | ptl[std::size_t(i)];
    for (int bit = 0; bit < 32; ++bit)
        reversed |= ((flags >> (31 - bit)) & 1u) << bit;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", unsigned(reversed));
    std::string tail = (space ? std::string(1, char('A' + space - 1)) : "") + std::to_string(ptl[0] & 0x1F) + "." +
                       hex + "." + ((ptl[0] & 0x20) ? "H" : "L") + std::to_string(ptl[11]);
    std::size_t last = 10;
    while (last > 5 && ptl[last] == 0)
        --last;
    for (std::size_t i = 5; i <= last; ++i) {
        std::snprintf(hex, sizeof hex, "%X", unsigned(ptl[i]));
        tail += std::string(".") + hex;
    }
    return tail;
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
    StreamInfo info{StreamKind::Hevc, {}, std::nullopt, false, false, interlaced, false, {}};
    if (profile && level > 0 && !bits.Overrun())
        info.Profile = std::string(profile) + "@L" + Level(level, 30) + (highTier ? " High tier" : "");
    info.CodecsTail = HevcCodecsTail(ptl);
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

bool IsHevcSps(std::span<const std::uint8_t> unit)
{
    return unit.size() >= 3 && !(unit[0] & 0x81) && unit[1] == 0x01 && ((unit[0] >> 1) & 0x3F) == kHevcSps;
}

void SkipHevcScalingLists(BitReader& bits)
{
    for (unsigned size = 0; size < 4; ++size)
        for (unsigned matrix = 0; matrix < 6; matrix += size == 3 ? 3 : 1) {
            if (!bits.Bit()) { // scaling_list_pred_mode_flag
                SkipUe(bits);
                continue;
            }
            SkipUe(bits, std::min(64u, 1u << (4 + (size << 1))) + (size > 1 ? 1 : 0));
        }
}

// st_ref_pic_set(index) of an SPS; gives its NumDeltaPocs, which a later set
// predicted from it needs.
std::uint32_t SkipShortTermSet(BitReader& bits, std::size_t index, const std::vector<std::uint32_t>& deltas)
{
    if (index > 0 && bits.Bit()) { // inter_ref_pic_set_prediction_flag
        bits.Skip(1);              // delta_rps_sign
        SkipUe(bits);              // abs_delta_rps_minus1
        std::uint32_t count = 0;
        for (std::uint32_t j = 0; j <= deltas[index - 1] && !bits.Overrun(); ++j)
            if (bits.Bit() || bits.Bit()) // used_by_curr_pic_flag, else use_delta_flag
                ++count;
        return count;
    }
    const std::uint32_t negative = Ue(bits), positive = Ue(bits);
    if (negative > 16 || positive > 16) {
        bits.MarkOverrun();
        return 0;
    }
    for (std::uint32_t i = 0; i < negative + positive; ++i) {
        SkipUe(bits);
        bits.Skip(1);
    }
    return negative + positive;
}

struct HevcSpsFacts {
    std::optional<bool> BFrames;
    std::uint8_t Transfer = 0;
};

// The VUI's transfer characteristics, read on from the SPS's sub-layer
// ordering information.
std::uint8_t HevcTransfer(BitReader& bits, unsigned pocLsbBits)
{
    SkipUe(bits, 6);              // the coding and transform block sizes and depths
    if (bits.Bit() && bits.Bit()) // scaling_list_enabled_flag, sps_scaling_list_data_present_flag
        SkipHevcScalingLists(bits);
    bits.Skip(2);     // amp_enabled_flag, sample_adaptive_offset_enabled_flag
    if (bits.Bit()) { // pcm_enabled_flag
        bits.Skip(8);
        SkipUe(bits, 2);
        bits.Skip(1);
    }
    const std::uint32_t sets = Ue(bits);
    if (sets > 64)
        return 0;
    std::vector<std::uint32_t> deltas;
    for (std::size_t i = 0; i < sets && !bits.Overrun(); ++i)
        deltas.push_back(SkipShortTermSet(bits, i, deltas));
    if (bits.Bit()) { // long_term_ref_pics_present_flag
        const std::uint32_t count = Ue(bits);
        for (std::uint32_t i = 0; i < count && i < 33 && !bits.Overrun(); ++i)
            bits.Skip(pocLsbBits + 1);
    }
    bits.Skip(2);    // sps_temporal_mvp_enabled_flag, strong_intra_smoothing_enabled_flag
    if (!bits.Bit()) // vui_parameters_present_flag
        return 0;
    if (bits.Bit() && bits.Bits(8) == 255) // aspect ratio, extended
        bits.Skip(32);
    if (bits.Bit())
        bits.Skip(1); // overscan_appropriate_flag
    if (!bits.Bit() || (bits.Skip(4), !bits.Bit()))
        return 0; // no video signal type, or no colour description
    bits.Skip(8);
    const auto transfer = std::uint8_t(bits.Bits(8));
    return bits.Overrun() ? 0 : transfer;
}

// sps_max_num_reorder_pics of the highest sub-layer: frames may come out of
// display order when it is above zero.
HevcSpsFacts HevcSps(std::span<const std::uint8_t> unit)
{
    const auto payload = Unescaped(unit.subspan(2), unit.size());
    BitReader bits(payload);
    bits.Skip(4);
    const unsigned subLayers = bits.Bits(3);
    bits.Skip(1 + 96); // temporal_id_nesting, the general profile, tier and level
    unsigned profiles = 0, levels = 0;
    for (unsigned i = 0; i < subLayers; ++i) {
        profiles += bits.Bit();
        levels += bits.Bit();
    }
    if (subLayers > 0)
        bits.Skip(2 * (8 - subLayers));
    bits.Skip(88 * profiles + 8 * levels);
    SkipUe(bits); // sps_seq_parameter_set_id
    if (Ue(bits) == 3)
        bits.Skip(1); // separate_colour_plane_flag
    SkipUe(bits, 2);  // the picture's width and height
    if (bits.Bit())
        SkipUe(bits, 4); // the conformance window
    SkipUe(bits, 2);     // bit depths
    const unsigned pocLsbBits = std::min<std::uint32_t>(Ue(bits), 12) + 4;
    const bool eachSubLayer = bits.Bit();
    std::uint32_t reorder = 0;
    for (unsigned i = eachSubLayer ? 0 : subLayers; i <= subLayers; ++i) {
        SkipUe(bits); // sps_max_dec_pic_buffering_minus1
        reorder = Ue(bits);
        SkipUe(bits); // sps_max_latency_increase_plus1
    }
    if (bits.Overrun())
        return {};
    return {reorder > 0, HevcTransfer(bits, pocLsbBits)};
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
        if (auto hevc = HevcFromParameterSet(unit)) {
            // The profile may come from the VPS; the SPS says more.
            for (const auto sps : *units)
                if (IsHevcSps(sps)) {
                    const HevcSpsFacts facts = HevcSps(sps);
                    hevc->BFrames = facts.BFrames;
                    hevc->Transfer = facts.Transfer;
                    break;
                }
            return hevc;
        }
    }
    return std::nullopt;
}

} // namespace velmora::stream
