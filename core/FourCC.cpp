#include "FourCC.h"

namespace velmora {

FourCC CodeAt(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

std::string CodeToText(const FourCC& code)
{
    std::string text;
    for (std::uint8_t c : code) {
        if (c == 0)
            break;
        if (c < 0x80) {
            text += char(c);
        } else {
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::optional<FourCC> TextToCode(std::string_view text)
{
    FourCC code{};
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size() && used < code.size(); ++used) {
        const auto lead = std::uint8_t(text[i]);
        if (lead < 0x80) {
            code[used] = lead;
            i += 1;
            continue;
        }
        // Only the two-byte forms of U+0080..U+00FF are single-byte characters.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= text.size())
            return std::nullopt;
        const auto trail = std::uint8_t(text[i + 1]);
        if ((trail & 0xC0) != 0x80)
            return std::nullopt;
        code[used] = std::uint8_t((lead & 0x03) << 6 | (trail & 0x3F));
        i += 2;
    }
    return code;
}

} // namespace velmora

namespace velmora {

namespace {

struct KnownCode {
    FourCC Code;
    std::string_view Meaning;
};

constexpr FourCC Tag(const char (&t)[5]) { return {std::uint8_t(t[0]), std::uint8_t(t[1]), std::uint8_t(t[2]), std::uint8_t(t[3])}; }

// Codes upper-cased; the ones found in AVI and OGM files of the last decades.
constexpr KnownCode kKnown[] = {
    {{0, 0, 0, 0}, "uncompressed RGB"},
    {{1, 0, 0, 0}, "run-length coded 8-bit RGB"},
    {{2, 0, 0, 0}, "run-length coded 4-bit RGB"},
    {{3, 0, 0, 0}, "uncompressed RGB with bit masks"},
    {Tag("XVID"), "Xvid MPEG-4 Part 2"},
    {Tag("DIVX"), "DivX 4 MPEG-4 Part 2"},
    {Tag("DX50"), "DivX 5 MPEG-4 Part 2"},
    {Tag("DIV3"), "DivX 3 (Microsoft MPEG-4 v3)"},
    {Tag("DIV4"), "DivX 3 fast motion (Microsoft MPEG-4 v3)"},
    {Tag("MP43"), "Microsoft MPEG-4 v3"},
    {Tag("MP42"), "Microsoft MPEG-4 v2"},
    {Tag("MPG4"), "Microsoft MPEG-4 v1"},
    {Tag("MP4V"), "MPEG-4 Part 2"},
    {Tag("FMP4"), "FFmpeg MPEG-4 Part 2"},
    {Tag("M4S2"), "MPEG-4 Part 2"},
    {Tag("3IV2"), "3ivx MPEG-4 Part 2"},
    {Tag("H264"), "H.264 (AVC)"},
    {Tag("AVC1"), "H.264 (AVC)"},
    {Tag("X264"), "H.264 (AVC), made by x264"},
    {Tag("HEVC"), "H.265 (HEVC)"},
    {Tag("MJPG"), "Motion JPEG"},
    {Tag("HFYU"), "Huffyuv lossless"},
    {Tag("FFVH"), "FFmpeg Huffyuv lossless"},
    {Tag("FFV1"), "FFV1 lossless"},
    {Tag("DVSD"), "DV, standard definition"},
    {Tag("DV25"), "DVCPRO 25"},
    {Tag("DV50"), "DVCPRO 50"},
    {Tag("IYUV"), "uncompressed YUV 4:2:0, planar"},
    {Tag("I420"), "uncompressed YUV 4:2:0, planar"},
    {Tag("YV12"), "uncompressed YUV 4:2:0, planar (V before U)"},
    {Tag("YUY2"), "uncompressed YUV 4:2:2, packed"},
    {Tag("UYVY"), "uncompressed YUV 4:2:2, packed"},
    {Tag("CVID"), "Cinepak"},
    {Tag("IV32"), "Intel Indeo 3"},
    {Tag("IV41"), "Intel Indeo 4"},
    {Tag("IV50"), "Intel Indeo 5"},
    {Tag("MSVC"), "Microsoft Video 1"},
    {Tag("CRAM"), "Microsoft Video 1"},
    {Tag("WMV1"), "Windows Media Video 7"},
    {Tag("WMV2"), "Windows Media Video 8"},
    {Tag("WMV3"), "Windows Media Video 9"},
    {Tag("WVC1"), "VC-1"},
    {Tag("FLV1"), "Sorenson Spark (Flash video)"},
    {Tag("VP80"), "VP8"},
    {Tag("VP90"), "VP9"},
};

std::uint8_t Upper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? std::uint8_t(c - 'a' + 'A') : c; }

} // namespace

std::optional<std::string_view> CodeMeaning(const FourCC& code)
{
    const FourCC upper{Upper(code[0]), Upper(code[1]), Upper(code[2]), Upper(code[3])};
    for (const KnownCode& known : kKnown)
        if (known.Code == upper)
            return known.Meaning;
    return std::nullopt;
}

std::vector<std::pair<FourCC, std::string_view>> KnownCodes()
{
    std::vector<std::pair<FourCC, std::string_view>> rows;
    for (const KnownCode& known : kKnown)
        rows.emplace_back(known.Code, known.Meaning);
    return rows;
}

} // namespace velmora
