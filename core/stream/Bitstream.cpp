#include "stream/Bitstream.h"
#include "stream/KnownCodes.h"

#include "stream/Readers.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace stream {

std::optional<std::size_t> NextStartCode(std::span<const std::uint8_t> bytes, std::size_t from)
{
    for (std::size_t i = from; i + 3 < bytes.size(); ++i)
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1)
            return i + 3;
    return std::nullopt;
}

std::span<const std::uint8_t> StartCodeBody(std::span<const std::uint8_t> bytes, std::size_t code)
{
    const auto next = NextStartCode(bytes, code + 1);
    const std::size_t end = next ? *next - 3 : bytes.size();
    return bytes.subspan(code + 1, end - (code + 1));
}

std::optional<std::size_t> LeadingStartCode(std::span<const std::uint8_t> bytes)
{
    std::size_t zeros = 0;
    while (zeros < bytes.size() && bytes[zeros] == 0)
        ++zeros;
    if (zeros < 2 || zeros >= bytes.size() - 1 || bytes[zeros] != 1)
        return std::nullopt;
    return zeros + 1;
}

} // namespace stream

std::string_view KindName(StreamKind kind)
{
    switch (kind) {
    case StreamKind::NotRecognised:
        return "not recognised";
    case StreamKind::Mpeg4Part2:
        return "MPEG-4 Part 2";
    case StreamKind::H264:
        return "H.264";
    case StreamKind::Hevc:
        return "HEVC";
    case StreamKind::Mjpeg:
        return "Motion JPEG";
    case StreamKind::Mpeg1Video:
        return "MPEG-1 video";
    case StreamKind::Mpeg2Video:
        return "MPEG-2 video";
    case StreamKind::Dv:
        return "DV";
    case StreamKind::MsMpeg4v1:
        return "Microsoft MPEG-4 v1";
    case StreamKind::MsMpeg4v2:
        return "Microsoft MPEG-4 v2";
    case StreamKind::MsMpeg4v3:
        return "Microsoft MPEG-4 v3";
    case StreamKind::Uncompressed:
        return "uncompressed video";
    case StreamKind::RunLength:
        return "run-length coded RGB";
    case StreamKind::Huffyuv:
        return "Huffyuv";
    case StreamKind::Ffv1:
        return "FFV1";
    case StreamKind::Cinepak:
        return "Cinepak";
    case StreamKind::Indeo3:
        return "Intel Indeo 3";
    case StreamKind::Indeo4:
        return "Intel Indeo 4";
    case StreamKind::Indeo5:
        return "Intel Indeo 5";
    case StreamKind::MsVideo1:
        return "Microsoft Video 1";
    case StreamKind::Wmv1:
        return "Windows Media Video 7";
    case StreamKind::Wmv2:
        return "Windows Media Video 8";
    case StreamKind::Wmv3:
        return "Windows Media Video 9";
    case StreamKind::Vc1:
        return "VC-1";
    case StreamKind::FlashVideo:
        return "Sorenson Spark";
    case StreamKind::Vp8:
        return "VP8";
    case StreamKind::Vp9:
        return "VP9";
    }
    return "not recognised";
}

StreamInfo ReadStream(std::span<const std::uint8_t> frame, FrameLayout layout)
{
    frame = frame.first(std::min(frame.size(), FirstFrameMaxLen));
    if (layout.NalLengthSize)
        return stream::ReadNalStream(frame, layout).value_or(StreamInfo{});
    if (auto found = stream::ReadJpeg(frame))
        return *found;
    if (auto found = stream::ReadDv(frame))
        return *found;
    // The start-code streams share start code values (an H.264 unit of
    // reference level 1 may look like an MPEG-4 VOL): one reading only counts.
    const std::optional<StreamInfo> readings[] = {stream::ReadMpeg4Visual(frame), stream::ReadMpegVideo(frame),
                                                  stream::ReadNalStream(frame, layout)};
    std::optional<StreamInfo> only;
    for (const auto& reading : readings)
        if (reading) {
            if (only)
                return StreamInfo{};
            only = reading;
        }
    return only.value_or(StreamInfo{});
}

std::string DescribeStream(const StreamInfo& stream)
{
    std::string words(KindName(stream.Kind));
    if (stream.Kind == StreamKind::NotRecognised)
        return words;
    if (!stream.Profile.empty())
        words += ", " + stream.Profile;
    const std::pair<bool, const char*> flags[] = {{stream.BFrames.value_or(false), "B-frames"},
                                                  {stream.Qpel, "quarter-pixel motion"},
                                                  {stream.Gmc, "global motion compensation"},
                                                  {stream.Interlaced, "interlaced"},
                                                  {stream.Packed, "packed bitstream"}};
    for (const auto& [on, name] : flags)
        if (on)
            words += std::string(", ") + name;
    return words;
}

bool HardwarePlayersMayRefuse(const StreamInfo& stream) { return stream.Packed || stream.Qpel || stream.Gmc; }

std::string_view HardwarePlayersSentence()
{
    return "Many hardware players refuse a stream with a packed bitstream, quarter-pixel motion or global motion "
           "compensation; changing the code does not change that.";
}

namespace {

// An MPEG-2 decoder reads MPEG-1 video too, so an MPEG-2 code suits it.
bool Fits(StreamKind stream, StreamKind family)
{
    return stream == family || (stream == StreamKind::Mpeg1Video && family == StreamKind::Mpeg2Video);
}

} // namespace

std::optional<Sentence> CodeDoesNotFit(const StreamInfo& stream, const FourCC& newCode,
                                       const std::optional<FourCC>& claimed)
{
    const auto family = KindOfCode(newCode);
    if (!family)
        return std::nullopt;
    if (stream.Unread) {
        const auto claimedFamily = claimed ? KindOfCode(*claimed) : std::nullopt;
        if (claimedFamily && Fits(*claimedFamily, *family))
            return std::nullopt;
        return Say(SentenceId::CodeDoesNotFitUnread,
                   {*stream.Unread, Literal(CodeToText(newCode)), Literal(std::string(KindName(*family)))});
    }
    if (stream.Kind == StreamKind::NotRecognised || Fits(stream.Kind, *family))
        return std::nullopt;
    return Literal("The code " + CodeToText(newCode) + " names " + std::string(KindName(*family)) +
                   ", but the stream is " + std::string(KindName(stream.Kind)) + ": players would not decode it.");
}

} // namespace velmora
