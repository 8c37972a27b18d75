#pragma once
// The kinds of video bitstream: what a stream's own bytes show it to be, and
// the family each known code names. Codes of one family name one bitstream.

#include <string_view>

namespace velmora {

enum class StreamKind {
    NotRecognised,
    // Told from a first frame's bytes.
    Mpeg4Part2,
    H264,
    Hevc,
    Mjpeg,
    Mpeg1Video,
    Mpeg2Video,
    Dv,
    // Known only as the families of codes: their bitstreams are not told.
    MsMpeg4v1,
    MsMpeg4v2,
    MsMpeg4v3,
    Uncompressed,
    RunLength,
    Huffyuv,
    Ffv1,
    Cinepak,
    Indeo3,
    Indeo4,
    Indeo5,
    MsVideo1,
    Wmv1,
    Wmv2,
    Wmv3,
    Vc1,
    FlashVideo,
    Vp8,
    Vp9,
};

// "MPEG-4 Part 2", "H.264"; "not recognised" for NotRecognised.
std::string_view KindName(StreamKind kind);

} // namespace velmora
