// MPEG-4 Part 2 (ISO/IEC 14496-2): the visual object sequence header's
// profile and level, the video object layer header's flags, the user data
// that names the encoder, and the coding type of the VOPs in the frame.

#include "stream/BitReader.h"
#include "stream/Readers.h"

#include <algorithm>
#include <bit>

namespace velmora::stream {

namespace {

constexpr std::uint8_t kVosStart = 0xB0;
constexpr std::uint8_t kVosEnd = 0xB1;
constexpr std::uint8_t kUserData = 0xB2;
constexpr std::uint8_t kGovStart = 0xB3;
constexpr std::uint8_t kVisualObject = 0xB5;
constexpr std::uint8_t kVopStart = 0xB6;

constexpr std::uint32_t kRectangular = 0, kBinaryOnly = 2, kGrayscale = 3;
constexpr std::uint32_t kStaticSprite = 1, kGmcSprite = 2;
constexpr std::uint32_t kExtendedPar = 15;
constexpr std::size_t kVbvParameterBits = 79;
constexpr std::size_t kSpriteSizeBits = 4 * 14; // width, height, left, top, each with its marker
constexpr std::uint32_t kBVop = 2;

bool IsVideoObject(std::uint8_t code) { return code <= 0x1F; }
bool IsVol(std::uint8_t code) { return code >= 0x20 && code <= 0x2F; }

// Start codes that may come before the first VOL of a stream.
bool MayLeadVol(std::uint8_t code)
{
    return IsVideoObject(code) || code == kVosStart || code == kVosEnd || code == kUserData || code == kVisualObject ||
           code == kGovStart;
}

const char* ProfileName(std::uint8_t indication)
{
    struct Known {
        std::uint8_t Code;
        const char* Name;
    };
    static constexpr Known kProfiles[] = {
        {0x08, "Simple@L0"},
        {0x01, "Simple@L1"},
        {0x02, "Simple@L2"},
        {0x03, "Simple@L3"},
        {0x04, "Simple@L4a"},
        {0x05, "Simple@L5"},
        {0x06, "Simple@L6"},
        {0x10, "Simple Scalable@L0"},
        {0x11, "Simple Scalable@L1"},
        {0x12, "Simple Scalable@L2"},
        {0x21, "Core@L1"},
        {0x22, "Core@L2"},
        {0x32, "Main@L2"},
        {0x33, "Main@L3"},
        {0x34, "Main@L4"},
        {0x91, "Advanced Real Time Simple@L1"},
        {0x92, "Advanced Real Time Simple@L2"},
        {0x93, "Advanced Real Time Simple@L3"},
        {0x94, "Advanced Real Time Simple@L4"},
        {0xB1, "Advanced Coding Efficiency@L1"},
        {0xB2, "Advanced Coding Efficiency@L2"},
        {0xB3, "Advanced Coding Efficiency@L3"},
        {0xB4, "Advanced Coding Efficiency@L4"},
        {0xC1, "Advanced Core@L1"},
        {0xC2, "Advanced Core@L2"},
        {0xF0, "Advanced Simple@L0"},
        {0xF1, "Advanced Simple@L1"},
        {0xF2, "Advanced Simple@L2"},
        {0xF3, "Advanced Simple@L3"},
        {0xF4, "Advanced Simple@L4"},
        {0xF5, "Advanced Simple@L5"},
        {0xF7, "Advanced Simple@L3b"},
    };
    for (const Known& known : kProfiles)
        if (known.Code == indication)
            return known.Name;
    return nullptr;
}

// Without a visual object sequence header, the VOL's object type names the profile only.
const char* ObjectTypeName(std::uint32_t type)
{
    switch (type) {
    case 1:
        return "Simple";
    case 2:
        return "Simple Scalable";
    case 3:
        return "Core";
    case 4:
        return "Main";
    case 17:
        return "Advanced Simple";
    }
    return nullptr;
}

bool Marker(BitReader& bits) { return bits.Bit(); }

// The VOL header as far as quarter_sample. False when its fixed part does
// not hold: a marker bit clear, a zero time resolution, or too few bytes.
bool ReadVol(std::span<const std::uint8_t> body, StreamInfo& info, const char*& objectType)
{
    BitReader bits(body);
    bits.Skip(1); // random_accessible_vol
    objectType = ObjectTypeName(bits.Bits(8));
    std::uint32_t verid = 1;
    if (bits.Bit()) { // is_object_layer_identifier
        verid = bits.Bits(4);
        bits.Skip(3);
    }
    if (bits.Bits(4) == kExtendedPar)
        bits.Skip(16);
    if (bits.Bit()) { // vol_control_parameters
        bits.Skip(2);
        info.BFrames = !bits.Bit(); // low_delay clear: B-VOPs may follow
        if (bits.Bit())
            bits.Skip(kVbvParameterBits);
    }
    const std::uint32_t shape = bits.Bits(2);
    if (shape == kGrayscale && verid != 1)
        bits.Skip(4);
    if (!Marker(bits))
        return false;
    const std::uint32_t resolution = bits.Bits(16);
    if (resolution == 0 || !Marker(bits))
        return false;
    if (bits.Bit()) // fixed_vop_rate
        bits.Skip(std::max(1u, unsigned(std::bit_width(resolution - 1))));
    if (shape == kBinaryOnly)
        return !bits.Overrun();
    if (shape == kRectangular) {
        const bool markers = Marker(bits) && (bits.Skip(13), Marker(bits)) && (bits.Skip(13), Marker(bits));
        if (!markers)
            return false;
    }
    if (bits.Overrun())
        return false;
    info.Interlaced = bits.Bit();
    bits.Skip(1); // obmc_disable
    const std::uint32_t sprite = bits.Bits(verid == 1 ? 1 : 2);
    if (sprite == kStaticSprite || sprite == kGmcSprite) {
        if (sprite == kStaticSprite)
            bits.Skip(kSpriteSizeBits);
        bits.Skip(6 + 2 + 1); // warping points, accuracy, brightness change
        if (sprite == kStaticSprite)
            bits.Skip(1);
    }
    info.Gmc = sprite == kGmcSprite;
    if (verid != 1 && shape != kRectangular)
        bits.Skip(1); // sadct_disable
    if (bits.Bit())   // not_8_bit
        bits.Skip(8);
    if (shape == kGrayscale)
        return true;  // its extra fields are not read: quarter_sample stays unknown
    if (bits.Bit()) { // quant_type: MPEG matrices, each up to 64 values ending early with a zero
        for (int matrix = 0; matrix < 2; ++matrix)
            if (bits.Bit())
                for (int i = 0; i < 64 && bits.Bits(8) != 0 && !bits.Overrun(); ++i) {
                }
    }
    if (verid != 1)
        info.Qpel = bits.Bit() && !bits.Overrun();
    return true;
}

// DivX writes "DivX503b1393", with a "p" after it for a packed bitstream;
// Xvid writes "XviD0050", and a DivX string too when it packs, so Xvid's own wins.
void ReadUserData(std::span<const std::uint8_t> body, StreamInfo& info)
{
    std::string text;
    for (std::uint8_t c : body) {
        if (c < 0x20 || c > 0x7E)
            break;
        text += char(c);
    }
    if (text.empty())
        return;
    if (text.starts_with("DivX") && text.ends_with("p")) {
        info.Packed = true;
        text.pop_back();
    }
    if (info.Encoder.empty() || text.starts_with("XviD"))
        info.Encoder = text;
}

} // namespace

// Recognised when the frame begins with a start code and a VOL follows only
// such start codes as may lead one, or when it begins with a VOP.
std::optional<StreamInfo> ReadMpeg4Visual(std::span<const std::uint8_t> frame)
{
    const auto first = LeadingStartCode(frame);
    if (!first)
        return std::nullopt;
    StreamInfo info{StreamKind::Mpeg4Part2, {}, false, false, false, false, false, {}};
    const char* profile = nullptr;
    const char* objectType = nullptr;
    bool sawVol = false;
    for (auto at = first; at; at = NextStartCode(frame, *at + 1)) {
        const std::uint8_t code = frame[*at];
        const auto body = StartCodeBody(frame, *at);
        if (code == kVopStart) {
            if (!sawVol && at != first)
                return std::nullopt;
            info.BFrames = *info.BFrames || (!body.empty() && (body[0] >> 6) == kBVop);
            sawVol = true; // a VOP with no VOL before it: the layer was declared elsewhere
        } else if (IsVol(code) && !sawVol) {
            if (!ReadVol(body, info, objectType))
                return std::nullopt;
            sawVol = true;
        } else if (code == kVosStart && !body.empty()) {
            profile = ProfileName(body[0]);
        } else if (code == kUserData) {
            ReadUserData(body, info);
        } else if (!sawVol && !MayLeadVol(code)) {
            return std::nullopt;
        }
    }
    if (!sawVol)
        return std::nullopt;
    if (profile || objectType)
        info.Profile = profile ? profile : objectType;
    return info;
}

} // namespace velmora::stream
