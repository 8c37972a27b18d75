/*
 * Reads the sample entries of an MP4 init segment to name its sound codecs and to find the
 * transfer value of its colour box. Both public functions go through Entries, which walks from
 * moov down to each track's stsd, and then look into the boxes inside an entry. The walk copies no
 * payload: Child and Bytes are views into the caller's buffer, which must outlive them. Damaged or
 * absent structures give fewer results, not an error.
 */
#include "packages/SampleEntries.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

namespace velmora {

namespace {

using Bytes = std::span<const std::uint8_t>;

// The caller must make sure that four bytes are there at `at`.
std::uint32_t ReadBe32(Bytes b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct Child {
    std::string_view Type;
    Bytes Payload;
};

// The boxes laid one after another in `bytes`; a box that runs past them ends the list.
std::vector<Child> Children(Bytes bytes)
{
    std::vector<Child> children;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const std::size_t size = ReadBe32(bytes, at);
        // The size counts the 8 header bytes, so a box of size 16 has 8 bytes of payload. A size
        // under 8 also ends the list; with 0 the loop would never move on.
        if (size < 8 || size > bytes.size() - at)
            break;
        children.push_back({{reinterpret_cast<const char*>(&bytes[at + 4]), 4}, bytes.subspan(at + 8, size - 8)});
        at += size;
    }
    return children;
}

// Looks at the boxes directly in `bytes`, not inside them, and gives the first match's payload
// without its header.
std::optional<Bytes> Find(Bytes bytes, std::string_view type)
{
    for (const Child& child : Children(bytes))
        if (child.Type == type)
            return child.Payload;
    return std::nullopt;
}

// An MPEG-4 descriptor's tag and length (up to four bytes of seven bits).
std::optional<Bytes> Descriptor(Bytes& rest, std::uint8_t tag)
{
    // On a mismatch `rest` is left as it was; on success it moves past the descriptor.
    if (rest.empty() || rest[0] != tag)
        return std::nullopt;
    std::size_t len = 0, at = 1;
    for (int i = 0; i < 4 && at < rest.size(); ++i) {
        // Each byte adds seven bits, and a clear top bit marks the last one: 0x81 0x05 gives 1 *
        // 128 + 5 = 133.
        len = len << 7 | (rest[at] & 0x7F);
        if (!(rest[at++] & 0x80))
            break;
    }
    if (len > rest.size() - at)
        return std::nullopt;
    Bytes body = rest.subspan(at, len);
    rest = rest.subspan(at + len);
    return body;
}

// "mp4a.40.2": the decoder configuration's object type, in hex, and for
// MPEG-4 audio the audio object type of its specific information.
std::optional<std::string> Mp4aCodecs(Bytes esds)
{
    if (esds.size() < 4)
        return std::nullopt;
    Bytes rest = esds.subspan(4);
    auto es = Descriptor(rest, 0x03);
    if (!es || es->size() < 3)
        return std::nullopt;
    const std::uint8_t flags = (*es)[2];
    // Three bytes are fixed; the flags then add 2 bytes, a length byte with as many bytes as it
    // says, and 2 more. The next descriptor starts after those present, so a wrong skip would miss
    // its tag.
    std::size_t skip = 3 + ((flags & 0x80) ? 2 : 0);
    if ((flags & 0x40) && skip < es->size())
        skip += 1 + (*es)[skip];
    skip += (flags & 0x20) ? 2 : 0;
    if (skip > es->size())
        return std::nullopt;
    Bytes inner = es->subspan(skip);
    auto config = Descriptor(inner, 0x04);
    if (!config || config->size() < 13)
        return std::nullopt;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x", unsigned((*config)[0]));
    std::string codecs = std::string("mp4a.") + hex;
    Bytes info = config->subspan(13);
    const auto specific = Descriptor(info, 0x05);
    if ((*config)[0] == 0x40 && specific && !specific->empty()) {
        // The type is the top five bits: 0x12 gives 2, hence "mp4a.40.2". The value 31 means that
        // six more bits follow: 0xF9 0x40 gives 32 + (1 * 8 + 2) = 42. Without this descriptor the
        // result stays "mp4a.40".
        unsigned type = (*specific)[0] >> 3;
        if (type == 31 && specific->size() > 1)
            type = 32 + (((*specific)[0] & 7u) << 3 | (*specific)[1] >> 5);
        codecs += "." + std::to_string(type);
    }
    return codecs;
}

// A sound sample entry's boxes follow its fixed fields: 28 bytes, and 16 or
// 36 more in QuickTime's versions 1 and 2.
std::optional<std::string> EntryCodecs(const Child& entry)
{
    static constexpr std::array<std::string_view, 4> kNamedByCode = {"ac-3", "ec-3", "Opus", "fLaC"};
    for (std::string_view code : kNamedByCode)
        if (entry.Type == code)
            return std::string(code);
    if (entry.Type != "mp4a" || entry.Payload.size() < 28)
        return std::nullopt;
    // The version decides where the inner boxes start: at 28, 44 or 64 bytes. Searching from a
    // wrong start would read fields as box headers.
    const unsigned version = unsigned(entry.Payload[8]) << 8 | entry.Payload[9];
    const std::size_t fields = 28 + (version == 1 ? 16 : version == 2 ? 36 : 0);
    if (fields > entry.Payload.size())
        return std::nullopt;
    const auto esds = Find(entry.Payload.subspan(fields), "esds");
    return esds ? Mp4aCodecs(*esds) : std::nullopt;
}

// Every sample entry of every track.
std::vector<Child> Entries(Bytes init)
{
    std::vector<Child> entries;
    const auto moov = Find(init, "moov");
    for (const Child& trak : moov ? Children(*moov) : std::vector<Child>{}) {
        if (trak.Type != "trak")
            continue;
        std::optional<Bytes> at = trak.Payload;
        // Once a step is missing, `at` stays empty through the remaining ones and the track adds
        // no entries.
        for (std::string_view step : {"mdia", "minf", "stbl", "stsd"})
            at = at ? Find(*at, step) : std::nullopt;
        // The 8 bytes before the entries hold the version, flags and entry count; the count is not
        // used, as the box sizes bound the list.
        if (at && at->size() >= 8)
            for (const Child& entry : Children(at->subspan(8)))
                entries.push_back(entry);
    }
    return entries;
}

} // namespace

// Entries that EntryCodecs cannot name, such as video, are left out, and repeated codecs are kept,
// so positions here do not match those of the entries.
std::vector<std::string> SoundCodecs(std::span<const std::uint8_t> init)
{
    std::vector<std::string> codecs;
    for (const Child& entry : Entries(init))
        if (auto found = EntryCodecs(entry))
            codecs.push_back(*found);
    return codecs;
}

std::uint8_t ColrTransfer(std::span<const std::uint8_t> init)
{
    constexpr std::size_t kVisualFields = 78; // a visual sample entry's fixed fields
    for (const Child& entry : Entries(init)) {
        if (entry.Payload.size() < kVisualFields)
            continue;
        const auto colr = Find(entry.Payload.subspan(kVisualFields), "colr");
        // The transfer value is the big-endian pair at bytes 6 and 7: 0x00 0x10 gives 16. One
        // above 255 does not fit the result and becomes 0, the same as when no entry has such a
        // box.
        if (colr && colr->size() >= 8 && std::string_view(reinterpret_cast<const char*>(colr->data()), 4) == "nclx")
            return std::uint8_t(((*colr)[6] << 8 | (*colr)[7]) > 255 ? 0 : (*colr)[7]);
    }
    return 0;
}

} // namespace velmora
