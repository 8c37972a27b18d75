/*
 * Names a file's format from its first bytes. RecogniseContent sends bytes that begin with "OggS"
 * to Ogg, which gathers the kind of each opening stream through ReadOggStreams and OggStreamOf and
 * picks a sentence from the mix. Other bytes run through the kKinds table in order, and the first
 * test that holds decides. The tests share no state and compare lengths before they index, so
 * empty or short input matches nothing.
 */
#include "formats/Recognise.h"

#include "ogm/OggPage.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <string_view>
#include <vector>

namespace velmora {

namespace {

using Bytes = std::span<const std::uint8_t>;

// The length test comes first, so the iterator at `at` is only formed inside the bytes. A magic
// that contains a zero byte must be passed as a string_view with its length, because a plain
// literal would end at that zero.
bool StartsWith(Bytes b, std::size_t at, std::string_view magic)
{
    return b.size() >= at + magic.size() && std::equal(magic.begin(), magic.end(), b.begin() + std::ptrdiff_t(at),
                                                       [](char m, std::uint8_t c) { return std::uint8_t(m) == c; });
}

// A transport stream packet that starts a table (PID 0 to 31: PAT, SDT, ...)
// with a section header, or error-free packets one packet apart.
bool TransportStreamAt(Bytes b, std::size_t at, std::size_t packet)
{
    // Reads i + 1 as well, which is why the test below asks for one byte beyond the second sync
    // byte: 190 bytes for 188-byte packets at 0.
    const auto sync = [&](std::size_t i) { return b[i] == 0x47 && !(b[i + 1] & 0x80); };
    if (b.size() > at + packet + 1)
        return sync(at) && sync(at + packet);
    // With one packet only, its header has to be stricter: mask 0xDF ignores the priority bit but
    // wants payload start set and no error, then come a payload without adaptation field, a zero
    // pointer field and the fixed bits of a long section header.
    return b.size() >= at + 7 && b[at] == 0x47 && (b[at + 1] & 0xDF) == 0x40 && b[at + 2] < 0x20 &&
           (b[at + 3] & 0xF0) == 0x10 && b[at + 4] == 0 && (b[at + 6] & 0xB0) == 0xB0;
}

bool TransportStream(Bytes b) { return TransportStreamAt(b, 0, 188) || TransportStreamAt(b, 4, 192); }

// Annex B: a start code, then a NAL unit header of a parameter set, SEI or
// access unit delimiter, the first units an encoder writes.
bool RawH264(Bytes b)
{
    // Zero stands for no start code, since a real one puts the NAL unit header at 3 or 4.
    const std::size_t at = StartsWith(b, 0, std::string_view("\0\0\0\1", 4)) ? 4
                           : StartsWith(b, 0, std::string_view("\0\0\1", 3)) ? 3
                                                                             : 0;
    if (at == 0 || at >= b.size() || (b[at] & 0x80))
        return false;
    // The low five bits are the unit type: 0x67 gives 7, a sequence parameter set.
    const int type = b[at] & 0x1F;
    return type == 6 || type == 7 || type == 9;
}

// An MPEG audio frame header of layer III, or an ID3v2 tag before one.
bool Mp3(Bytes b)
{
    if (StartsWith(b, 0, "ID3") && b.size() >= 4 && b[3] >= 2 && b[3] <= 4)
        return true;
    if (b.size() < 3 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return false;
    // For FF FB 90 the version bits are 3 and the layer bits 1 (layer III), then bitrate index 9
    // and rate index 0, so it passes. Reserved versions and rates, and bitrate indexes 0 and 15,
    // are refused to keep chance matches down.
    const bool version = ((b[1] >> 3) & 3) != 1, layer3 = ((b[1] >> 1) & 3) == 1;
    const int bitrate = b[2] >> 4, rate = (b[2] >> 2) & 3;
    return version && layer3 && bitrate != 0 && bitrate != 15 && rate != 3;
}

enum class OggStream { Vorbis, Theora, Opus, Flac, Skeleton, OgmVideo, Other };

OggStream OggStreamOf(Bytes packet)
{
    const auto is = [&](std::string_view magic) { return StartsWith(packet, 0, magic); };
    if (is("\x01vorbis"))
        return OggStream::Vorbis;
    if (is("\x80theora"))
        return OggStream::Theora;
    if (is("OpusHead"))
        return OggStream::Opus;
    // Split in two because a hex escape takes in every hex digit that follows, and F is one.
    if (is("\x7F"
           "FLAC"))
        return OggStream::Flac;
    if (is(std::string_view("fishead\0", 8)))
        return OggStream::Skeleton;
    if (is(std::string_view("\x01video\0\0\0", 9)))
        return OggStream::OgmVideo;
    return OggStream::Other;
}

// Complete starts false, so each early return from ReadOggStreams reports streams that were cut
// short.
struct OggStreams {
    bool Complete = false;
    std::vector<OggStream> Kinds;
};

// The first packet of each beginning-of-stream page, up to the first page
// that begins no stream; incomplete when the bytes end inside a page.
OggStreams ReadOggStreams(Bytes b)
{
    OggStreams streams;
    std::size_t at = 0;
    while (at + ogg::HeaderLen <= b.size() && StartsWith(b, at, "OggS")) {
        const Bytes page = b.subspan(at);
        if (!ogg::IsBeginningOfStream(page)) {
            streams.Complete = true;
            return streams;
        }
        const std::size_t body = at + ogg::LacingAt + ogg::SegmentCount(page);
        // Must precede the call to Lacing, whose table ends where the body begins.
        if (body > b.size())
            return streams;
        const Bytes lacing = ogg::Lacing(page);
        // The size_t start value sets the type of the sum: lacing values 255 and 45 make 300,
        // which a byte could not hold.
        const std::size_t end = body + std::accumulate(lacing.begin(), lacing.end(), std::size_t(0));
        if (end > b.size())
            return streams;
        streams.Kinds.push_back(OggStreamOf(b.subspan(body, end - body)));
        at = end;
    }
    // The file may end after its header pages, but never inside one.
    streams.Complete = at == b.size() && !streams.Kinds.empty();
    return streams;
}

std::optional<SentenceId> Ogg(Bytes b)
{
    const OggStreams streams = ReadOggStreams(b);
    std::vector<OggStream> kinds;
    std::copy_if(streams.Kinds.begin(), streams.Kinds.end(), std::back_inserter(kinds),
                 [](OggStream s) { return s != OggStream::Skeleton; }); // an index, no content
    const auto has = [&](OggStream kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
    if (!streams.Complete || has(OggStream::OgmVideo))
        return std::nullopt;
    // Empty here means that no stream but Skeleton was found. Other is tested before Theora, so
    // one unknown stream beside Theora still gives the general sentence.
    if (kinds.empty() || has(OggStream::Other))
        return SentenceId::IsOggWithoutOgm;
    if (has(OggStream::Theora))
        return SentenceId::IsOggTheora;
    // Two Vorbis streams go on to the Vorbis sentence, while Vorbis with Opus stops here as mixed
    // audio.
    if (std::count(kinds.begin(), kinds.end(), kinds.front()) != std::ptrdiff_t(kinds.size()))
        return SentenceId::IsOggAudio;
    switch (kinds.front()) {
    case OggStream::Vorbis:
        return SentenceId::IsOggVorbis;
    case OggStream::Opus:
        return SentenceId::IsOggOpus;
    // Only Flac is left: Skeleton was filtered out, and the remaining kinds have returned above.
    default:
        return SentenceId::IsOggFlac;
    }
}

struct Kind {
    bool (*Test)(Bytes);
    SentenceId Sentence;
};

// Order matters. "GI" also looks like a transport stream's sync byte 0x47 with a clear error bit,
// so a GIF that happens to have such a pair at offset 188 is told rightly only because its row
// comes first.
const Kind kKinds[] = {
    {[](Bytes b) { return StartsWith(b, 0, "\x89PNG\r\n\x1A\n"); }, SentenceId::IsPng},
    {[](Bytes b) { return StartsWith(b, 0, "\xFF\xD8\xFF"); }, SentenceId::IsJpeg},
    {[](Bytes b) { return StartsWith(b, 0, "GIF87a") || StartsWith(b, 0, "GIF89a"); }, SentenceId::IsGif},
    {[](Bytes b) { return StartsWith(b, 0, std::string_view("\0\0\1\xBA", 4)); }, SentenceId::IsMpegProgram},
    {TransportStream, SentenceId::IsMpegTransport},
    {RawH264, SentenceId::IsRawH264},
    {[](Bytes b) { return StartsWith(b, 0, "RIFF") && StartsWith(b, 8, "WAVE"); }, SentenceId::IsWav},
    {[](Bytes b) { return StartsWith(b, 0, "fLaC"); }, SentenceId::IsFlac},
    {Mp3, SentenceId::IsMp3},
};

} // namespace

std::optional<SentenceId> RecogniseContent(std::span<const std::uint8_t> firstBytes)
{
    // Ogg's answer is final: when it is empty, the table is not tried.
    if (StartsWith(firstBytes, 0, "OggS"))
        return Ogg(firstBytes);
    for (const Kind& kind : kKinds)
        if (kind.Test(firstBytes))
            return kind.Sentence;
    return std::nullopt;
}

} // namespace velmora
