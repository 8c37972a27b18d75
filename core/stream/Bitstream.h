#pragma once
// What a video stream is, told from the bytes at the start of its first
// frame rather than from its code: the code is only a claim about them.

#include "FourCC.h"
#include "Sentences.h"
#include "stream/StreamKind.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velmora {

// The most of a first frame that is read and looked at: every header that
// tells a stream lies at the frame's start.
inline constexpr std::size_t FirstFrameMaxLen = 0x8000;

struct StreamInfo {
    StreamKind Kind = StreamKind::NotRecognised;
    std::string Profile; // "Advanced Simple@L5", "High@L3.1"; empty when not told
    // The stream says it has B-frames (frames out of display order), or one
    // was seen; false only where the stream rules them out; none where the
    // first frame cannot tell.
    std::optional<bool> BFrames;
    bool Qpel = false;       // MPEG-4 Part 2 quarter-pixel motion
    bool Gmc = false;        // MPEG-4 Part 2 global motion compensation
    bool Interlaced = false; // coded as fields
    bool Packed = false;     // a DivX packed bitstream
    std::string Encoder;     // the encoder's own words: "XviD0050", "DivX503b1393"
    // Why the first frame could not be read, where it could not: the stream
    // is then not known at all, which is not the same as a frame read and
    // not recognised.
    std::optional<Sentence> Unread = std::nullopt;
    // The SPS's transfer_characteristics (H.264, HEVC): 16 for SMPTE ST 2084
    // (PQ), 18 for ARIB STD-B67 (HLG); 0 where the stream does not say.
    std::uint8_t Transfer = 0;
    // What a codecs string says of the stream after its code (H.264, HEVC):
    // "64001f" for High@L3.1, "1.6.L93.B0" for HEVC Main@L3.1.
    std::string CodecsTail = {};
};

// How the H.264 or HEVC units of a frame are delimited.
struct FrameLayout {
    // Each unit preceded by its length in this many bytes (1, 2 or 4), as MP4
    // keeps them; none for start codes (Annex B), as AVI and Matroska VfW do.
    std::optional<std::size_t> NalLengthSize;
};

// Tells the bitstream from the start of a first frame; only its first
// FirstFrameMaxLen bytes are looked at. Anything not shown by the bytes
// themselves is not recognised.
StreamInfo ReadStream(std::span<const std::uint8_t> frame, FrameLayout layout = {});

// "MPEG-4 Part 2, Advanced Simple@L5, B-frames, packed bitstream"; "not recognised".
std::string DescribeStream(const StreamInfo& stream);

// True when many hardware players refuse the stream whatever its code says:
// a packed bitstream, quarter-pixel motion or global motion compensation.
bool HardwarePlayersMayRefuse(const StreamInfo& stream);

// The one sentence said when HardwarePlayersMayRefuse holds.
std::string_view HardwarePlayersSentence();

// The words of refusal when `newCode` names a known family of bitstreams that
// is not the recognised stream's; nothing for an unknown code, a stream not
// recognised, or a code of the stream's own family. The all-zero code is
// uncompressed video here; in an AVI stream header's handler it names no
// handler, so a caller does not ask about it there. Where the first frame
// could not be read, `claimed` (the code the file holds) stands for the
// stream: a code of another family than its, or any known family where it
// names none, is refused, as it would be were the frame read.
std::optional<Sentence> CodeDoesNotFit(const StreamInfo& stream, const FourCC& newCode,
                                       const std::optional<FourCC>& claimed = std::nullopt);

} // namespace velmora
