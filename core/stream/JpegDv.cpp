// Motion JPEG (ISO/IEC 10918-1: SOI, then marker segments to a frame
// header) and DV (IEC 61834: the header DIF block that opens each frame).

#include "stream/Readers.h"

namespace velmora::stream {

namespace {

constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kApp0 = 0xE0;

bool IsFrameHeader(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, with no length: none belongs before a frame header.
bool StandsAlone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9); }

const char* JpegProfile(std::uint8_t frameHeader)
{
    switch (frameHeader & 0x03) {
    case 0:
        return frameHeader == 0xC0 ? "Baseline" : "Extended sequential";
    case 1:
        return "Extended sequential";
    case 2:
        return "Progressive";
    }
    return "Lossless";
}

// The APP0 segment "AVI1" of Motion JPEG in AVI: a non-zero polarity means fields.
bool MarksFields(std::span<const std::uint8_t> segment)
{
    return segment.size() >= 7 && segment[2] == 'A' && segment[3] == 'V' && segment[4] == 'I' && segment[5] == '1' &&
           segment[6] != 0;
}

constexpr std::size_t kDifBlockLen = 80;
constexpr std::uint8_t kSectionHeader = 0, kSectionSubcode = 1, kSectionVaux = 2;

std::uint8_t Section(std::span<const std::uint8_t> frame, std::size_t block)
{
    return frame[block * kDifBlockLen] >> 5;
}

} // namespace

std::optional<StreamInfo> ReadJpeg(std::span<const std::uint8_t> frame)
{
    if (frame.size() < 4 || frame[0] != 0xFF || frame[1] != kSoi)
        return std::nullopt;
    bool fields = false;
    for (std::size_t at = 2; at + 4 <= frame.size();) {
        if (frame[at] != 0xFF)
            return std::nullopt;
        const std::uint8_t marker = frame[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (IsFrameHeader(marker))
            return StreamInfo{StreamKind::Mjpeg, JpegProfile(marker), false, false, false, fields, false, {}};
        if (StandsAlone(marker) || marker == kSos)
            return std::nullopt;
        const std::size_t len = std::size_t(frame[at + 2]) << 8 | frame[at + 3];
        if (len < 2)
            return std::nullopt;
        if (marker == kApp0)
            fields |= MarksFields(frame.subspan(at + 2, std::min(len, frame.size() - at - 2)));
        at += 2 + len;
    }
    return std::nullopt;
}

// The header block, then two subcode blocks, then a VAUX block: the fixed
// order in which every DIF sequence begins.
std::optional<StreamInfo> ReadDv(std::span<const std::uint8_t> frame)
{
    if (frame.size() < 4 * kDifBlockLen)
        return std::nullopt;
    const bool header = frame[0] == 0x1F && frame[1] == 0x07 && frame[2] == 0x00 && (frame[3] & 0x7F) == 0x3F;
    if (!header || Section(frame, 0) != kSectionHeader || Section(frame, 1) != kSectionSubcode ||
        Section(frame, 2) != kSectionSubcode || Section(frame, 3) != kSectionVaux)
        return std::nullopt;
    const bool lines625 = frame[3] & 0x80; // DSF: 625 lines at 50 fields, else 525 at 60
    return StreamInfo{StreamKind::Dv, lines625 ? "625/50" : "525/60", false, false, false, false, false, {}};
}

} // namespace velmora::stream
