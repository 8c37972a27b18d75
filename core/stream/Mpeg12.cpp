// MPEG-1 and MPEG-2 video (ISO/IEC 11172-2, 13818-2): a sequence header
// first, and for MPEG-2 the sequence extension right after it.

#include "stream/BitReader.h"
#include "stream/Readers.h"

#include <string>

namespace velmora::stream {

namespace {

constexpr std::uint8_t kSequenceHeader = 0xB3;
constexpr std::uint8_t kExtension = 0xB5;
constexpr std::uint32_t kSequenceExtensionId = 1;
// A quantiser matrix is 64 values of 8 bits, 512 bits in all.
constexpr std::size_t kMatrixBits = 64 * 8;

// The fixed part of the sequence header holds: sizes, codes in range, the marker bit.
bool SequenceHeaderHolds(std::span<const std::uint8_t> body)
{
    BitReader bits(body);
    const std::uint32_t width = bits.Bits(12), height = bits.Bits(12);
    const std::uint32_t aspect = bits.Bits(4), rate = bits.Bits(4);
    bits.Skip(18); // bit_rate_value
    const bool marker = bits.Bit();
    bits.Skip(10 + 1); // vbv_buffer_size_value, constrained_parameters_flag
    // The second flag follows the first matrix if there is one, so its place depends on the first
    // flag. The body needs 8 bytes without matrices, 72 with one and 136 with both.
    for (int matrix = 0; matrix < 2; ++matrix)
        if (bits.Bit())
            bits.Skip(kMatrixBits);
    // BitReader returns zeros past the end and remembers it, so this one Overrun check covers all
    // the reads and skips above.
    return width > 0 && height > 0 && aspect > 0 && rate >= 1 && rate <= 8 && marker && !bits.Overrun();
}

std::string Mpeg2Profile(std::uint32_t indication)
{
    // These two values have the top bit set and must be matched before the test below, which gives
    // up on every other such value.
    if (indication == 0x82)
        return "4:2:2@HL";
    if (indication == 0x85)
        return "4:2:2@ML";
    if (indication & 0x80)
        return {};
    const char* profile = nullptr;
    // Bits 4 to 6 are the profile and the low four bits the level: 0x48 gives 4 and 8, "Main@ML".
    // If either half is unknown the whole name is left empty.
    switch ((indication >> 4) & 7) {
    case 1:
        profile = "High";
        break;
    case 2:
        profile = "Spatially Scalable";
        break;
    case 3:
        profile = "SNR Scalable";
        break;
    case 4:
        profile = "Main";
        break;
    case 5:
        profile = "Simple";
        break;
    }
    const char* level = nullptr;
    switch (indication & 15) {
    case 4:
        level = "HL";
        break;
    case 6:
        level = "H-14";
        break;
    case 8:
        level = "ML";
        break;
    case 10:
        level = "LL";
        break;
    }
    if (!profile || !level)
        return {};
    return std::string(profile) + "@" + level;
}

} // namespace

std::optional<StreamInfo> ReadMpegVideo(std::span<const std::uint8_t> frame)
{
    const auto first = LeadingStartCode(frame);
    if (!first || frame[*first] != kSequenceHeader || !SequenceHeaderHolds(StartCodeBody(frame, *first)))
        return std::nullopt;
    // The answer stays MPEG-1 until a whole sequence extension proves otherwise. Each early return
    // below hands back this value, with B-frames untold.
    StreamInfo info{StreamKind::Mpeg1Video, {}, std::nullopt, false, false, false, false, {}};
    const auto next = NextStartCode(frame, *first + 1);
    // Only the very next start code is looked at, and its body must open with the sequence
    // extension's id, as other extensions share the same start code.
    if (!next || frame[*next] != kExtension)
        return info;
    BitReader bits(StartCodeBody(frame, *next));
    if (bits.Bits(4) != kSequenceExtensionId)
        return info;
    const std::uint32_t indication = bits.Bits(8);
    const bool progressive = bits.Bit();
    // Checked before anything is written to info, so a cut-off extension cannot leave it half
    // changed.
    if (bits.Overrun())
        return info;
    info.Kind = StreamKind::Mpeg2Video;
    info.Profile = Mpeg2Profile(indication);
    info.Interlaced = !progressive;
    bits.Skip(2 + 2 + 2 + 12 + 1 + 8); // chroma format, size and bit rate extensions, marker, VBV buffer
    // If the data ends before this flag, the bit reads as zero and BFrames stays unset, meaning
    // unknown; a clear flag does the same.
    if (bits.Bit() && !bits.Overrun())
        info.BFrames = false; // low_delay: no B-pictures
    return info;
}

} // namespace velmora::stream
