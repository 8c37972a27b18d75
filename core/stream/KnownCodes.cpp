#include "stream/KnownCodes.h"

namespace velmora {

namespace {

constexpr FourCC Tag(const char (&t)[5])
{
    return {std::uint8_t(t[0]), std::uint8_t(t[1]), std::uint8_t(t[2]), std::uint8_t(t[3])};
}

// Codes upper-cased, but for those of MP4's sample entries, whose letter
// case counts there and which are shown as MP4 writes them; the ones found in
// AVI, OGM, Matroska and MP4 files of the last decades. A family is the bitstream a decoder expects behind the code:
// the Microsoft MPEG-4 versions are bitstreams of their own, not MPEG-4 Part 2.
constexpr CodeRow kKnown[] = {
    {{0, 0, 0, 0}, "uncompressed RGB", StreamKind::Uncompressed},
    {{1, 0, 0, 0}, "run-length coded 8-bit RGB", StreamKind::RunLength},
    {{2, 0, 0, 0}, "run-length coded 4-bit RGB", StreamKind::RunLength},
    {{3, 0, 0, 0}, "uncompressed RGB with bit masks", StreamKind::Uncompressed},
    {Tag("XVID"), "Xvid MPEG-4 Part 2", StreamKind::Mpeg4Part2},
    {Tag("DIVX"), "DivX 4 MPEG-4 Part 2", StreamKind::Mpeg4Part2},
    {Tag("DX50"), "DivX 5 MPEG-4 Part 2", StreamKind::Mpeg4Part2},
    {Tag("DIV3"), "DivX 3 (Microsoft MPEG-4 v3)", StreamKind::MsMpeg4v3},
    {Tag("DIV4"), "DivX 3 fast motion (Microsoft MPEG-4 v3)", StreamKind::MsMpeg4v3},
    {Tag("MP43"), "Microsoft MPEG-4 v3", StreamKind::MsMpeg4v3},
    {Tag("MP42"), "Microsoft MPEG-4 v2", StreamKind::MsMpeg4v2},
    {Tag("MPG4"), "Microsoft MPEG-4 v1", StreamKind::MsMpeg4v1},
    {Tag("MP4V"), "MPEG-4 Part 2", StreamKind::Mpeg4Part2},
    {Tag("FMP4"), "FFmpeg MPEG-4 Part 2", StreamKind::Mpeg4Part2},
    {Tag("M4S2"), "MPEG-4 Part 2", StreamKind::Mpeg4Part2},
    {Tag("MP4S"), "MPEG-4 Part 2", StreamKind::Mpeg4Part2},
    {Tag("3IV2"), "3ivx MPEG-4 Part 2", StreamKind::Mpeg4Part2},
    {Tag("H264"), "H.264 (AVC)", StreamKind::H264},
    {Tag("avc1"), "H.264 (AVC); in MP4, every parameter set in the configuration box", StreamKind::H264},
    {Tag("avc3"), "H.264 (AVC), parameter sets in the stream", StreamKind::H264},
    {Tag("X264"), "H.264 (AVC), made by x264", StreamKind::H264},
    {Tag("DAVC"), "H.264 (AVC)", StreamKind::H264},
    {Tag("HEVC"), "H.265 (HEVC)", StreamKind::Hevc},
    {Tag("H265"), "H.265 (HEVC)", StreamKind::Hevc},
    {Tag("X265"), "H.265 (HEVC), made by x265", StreamKind::Hevc},
    {Tag("hvc1"), "H.265 (HEVC); in MP4, every parameter set in the configuration box", StreamKind::Hevc},
    {Tag("hev1"), "H.265 (HEVC), parameter sets in the stream", StreamKind::Hevc},
    // Dolby Vision entries of MP4: the base layer's bitstream, with the
    // Dolby Vision record beside its configuration box.
    {Tag("dvh1"), "Dolby Vision over H.265 (HEVC), every parameter set in the configuration box", StreamKind::Hevc},
    {Tag("dvhe"), "Dolby Vision over H.265 (HEVC), parameter sets in the stream", StreamKind::Hevc},
    {Tag("dva1"), "Dolby Vision over H.264 (AVC), every parameter set in the configuration box", StreamKind::H264},
    {Tag("dvav"), "Dolby Vision over H.264 (AVC), parameter sets in the stream", StreamKind::H264},
    {Tag("MJPG"), "Motion JPEG", StreamKind::Mjpeg},
    {Tag("AVRN"), "Avid Motion JPEG", StreamKind::Mjpeg},
    {Tag("DMB1"), "Matrox Motion JPEG", StreamKind::Mjpeg},
    {Tag("MPG1"), "MPEG-1 video", StreamKind::Mpeg1Video},
    {Tag("PIM1"), "Pinnacle MPEG-1 video", StreamKind::Mpeg1Video},
    {Tag("MPG2"), "MPEG-2 video", StreamKind::Mpeg2Video},
    {Tag("MPEG"), "MPEG-2 video", StreamKind::Mpeg2Video},
    {Tag("MMES"), "Matrox MPEG-2 video", StreamKind::Mpeg2Video},
    {Tag("HFYU"), "Huffyuv lossless", StreamKind::Huffyuv},
    {Tag("FFVH"), "FFmpeg Huffyuv lossless", StreamKind::Huffyuv},
    {Tag("FFV1"), "FFV1 lossless", StreamKind::Ffv1},
    {Tag("DVSD"), "DV, standard definition", StreamKind::Dv},
    {Tag("DVSL"), "DV, long play", StreamKind::Dv},
    {Tag("DVHD"), "DV, high definition", StreamKind::Dv},
    {Tag("DV25"), "DVCPRO 25", StreamKind::Dv},
    {Tag("DV50"), "DVCPRO 50", StreamKind::Dv},
    {Tag("CDVC"), "Canopus DV", StreamKind::Dv},
    {Tag("IYUV"), "uncompressed YUV 4:2:0, planar", StreamKind::Uncompressed},
    {Tag("I420"), "uncompressed YUV 4:2:0, planar", StreamKind::Uncompressed},
    {Tag("YV12"), "uncompressed YUV 4:2:0, planar (V before U)", StreamKind::Uncompressed},
    {Tag("YUY2"), "uncompressed YUV 4:2:2, packed", StreamKind::Uncompressed},
    {Tag("UYVY"), "uncompressed YUV 4:2:2, packed", StreamKind::Uncompressed},
    {Tag("CVID"), "Cinepak", StreamKind::Cinepak},
    {Tag("IV32"), "Intel Indeo 3", StreamKind::Indeo3},
    {Tag("IV41"), "Intel Indeo 4", StreamKind::Indeo4},
    {Tag("IV50"), "Intel Indeo 5", StreamKind::Indeo5},
    {Tag("MSVC"), "Microsoft Video 1", StreamKind::MsVideo1},
    {Tag("CRAM"), "Microsoft Video 1", StreamKind::MsVideo1},
    {Tag("WMV1"), "Windows Media Video 7", StreamKind::Wmv1},
    {Tag("WMV2"), "Windows Media Video 8", StreamKind::Wmv2},
    {Tag("WMV3"), "Windows Media Video 9", StreamKind::Wmv3},
    {Tag("WVC1"), "VC-1", StreamKind::Vc1},
    {Tag("FLV1"), "Sorenson Spark (Flash video)", StreamKind::FlashVideo},
    {Tag("VP80"), "VP8", StreamKind::Vp8},
    {Tag("VP90"), "VP9", StreamKind::Vp9},
};

std::uint8_t Upper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? std::uint8_t(c - 'a' + 'A') : c; }

const CodeRow* RowOf(const FourCC& code)
{
    const auto upper = [](const FourCC& c) { return FourCC{Upper(c[0]), Upper(c[1]), Upper(c[2]), Upper(c[3])}; };
    for (const CodeRow& row : kKnown)
        if (upper(row.Code) == upper(code))
            return &row;
    return nullptr;
}

} // namespace

std::optional<std::string_view> CodeMeaning(const FourCC& code)
{
    if (const CodeRow* row = RowOf(code))
        return row->Meaning;
    return std::nullopt;
}

std::optional<StreamKind> KindOfCode(const FourCC& code)
{
    if (const CodeRow* row = RowOf(code))
        return row->Family;
    return std::nullopt;
}

std::span<const CodeRow> CodeTable() { return kKnown; }

} // namespace velmora
