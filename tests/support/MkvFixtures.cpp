/*
 * Builds Matroska images from nested EBML elements, each an ID, a coded size and its data. Small
 * encoders produce those three parts, the element builders join them, and the track and file
 * builders nest the results from the inside out, so a parent's size is taken from children that
 * are already complete. Variants with wide or unknown sizes and with a CRC-32 give tests the less
 * common layouts.
 */
#include "MkvFixtures.h"

#include <algorithm>
#include <stdexcept>

namespace fixtures::mkv {

namespace {

// An ID already carries its length marker, so it is written as it stands without leading zero
// bytes: 0x4286 becomes 42 86.
Bytes IdBytes(std::uint32_t id)
{
    Bytes b;
    for (int shift = 24; shift >= 0; shift -= 8)
        if (!b.empty() || (id >> shift) != 0)
            b.push_back(std::uint8_t(id >> shift));
    return b;
}

} // namespace

// Codes a size in `width` bytes: a marker bit, then seven bits of value per byte. Width 0 picks
// the shortest that fits. All value bits set means unknown, so 127 does not fit one byte and
// becomes 40 7F.
Bytes Size(std::uint64_t size, std::size_t width)
{
    const auto allOnes = [](std::size_t w) { return (std::uint64_t(1) << (7 * w)) - 1; };
    if (width == 0)
        for (width = 1; width < 8 && size >= allOnes(width); ++width) {
        }
    if (size == UnknownSize)
        size = allOnes(width);
    else if (size > allOnes(width))
        throw std::invalid_argument("size does not fit its width");
    const std::uint64_t coded = std::uint64_t(1) << (7 * width) | size;
    Bytes b(width);
    for (std::size_t i = 0; i < width; ++i)
        b[i] = std::uint8_t(coded >> (8 * (width - 1 - i)));
    return b;
}

Bytes Element(std::uint32_t id, const Bytes& data, std::size_t sizeWidth)
{
    return Cat({IdBytes(id), Size(data.size(), sizeWidth), data});
}

Bytes Master(std::uint32_t id, const std::vector<Bytes>& children, std::size_t sizeWidth)
{
    return Element(id, Cat(children), sizeWidth);
}

// With an unknown size nothing in the element says where it ends; a reader must tell from what
// follows.
Bytes OpenMaster(std::uint32_t id, const std::vector<Bytes>& children)
{
    return Cat({IdBytes(id), Size(UnknownSize, 8), Cat(children)});
}

// The checksum covers the children after the CRC element, not that element itself, and is stored
// low byte first, unlike EBML's own numbers.
Bytes MasterWithCrc(std::uint32_t id, const std::vector<Bytes>& children, std::size_t sizeWidth)
{
    const Bytes covered = Cat(children);
    Bytes crc(4);
    PutLe32(crc, 0, ReferenceCrc32(covered));
    return Element(id, Cat({Element(Crc32Id, crc), covered}), sizeWidth);
}

// Big-endian without leading zeros: 256 gives 01 00. The test for the last shift keeps one byte
// for a value of 0.
Bytes Unsigned(std::uint32_t id, std::uint64_t value)
{
    Bytes data;
    for (int shift = 56; shift >= 0; shift -= 8)
        if (!data.empty() || (value >> shift) != 0 || shift == 0)
            data.push_back(std::uint8_t(value >> shift));
    return Element(id, data);
}

Bytes Text(std::uint32_t id, std::string_view text) { return Element(id, Bytes(text.begin(), text.end())); }

Bytes Cat(const std::vector<Bytes>& parts)
{
    Bytes b;
    for (const Bytes& part : parts)
        b.insert(b.end(), part.begin(), part.end());
    return b;
}

Bytes EbmlHeader(std::string_view docType)
{
    return Master(EbmlId, {Unsigned(0x4286, 1), Unsigned(EbmlReadVersionId, 1), Unsigned(0x42F2, 4),
                           Unsigned(0x42F3, 8), Text(DocTypeId, docType), Unsigned(0x4287, 4), Unsigned(0x4285, 2)});
}

Bytes Info() { return Master(InfoId, {Unsigned(TimestampScaleId, 1000000), Text(0x4D80, "velmora tests")}); }

Bytes Cluster()
{
    // The block's data is track number 1 as a coded number, a two-byte relative time of 0, the
    // keyframe flag and two bytes of frame.
    return Master(ClusterId,
                  {Unsigned(ClusterTimestampId, 0), Element(SimpleBlockId, Bytes{0x81, 0, 0, 0x80, 'X', 'V'})});
}

// `dataLen` counts the data alone; the whole element is longer by its ID and size.
Bytes Void(std::size_t dataLen) { return Element(VoidId, Bytes(dataLen, 0)); }

// An empty `codecPrivate` leaves the element out altogether instead of writing an empty one.
Bytes Track(std::uint64_t number, std::uint64_t type, std::string_view codec, const Bytes& codecPrivate,
            const std::vector<Bytes>& extra)
{
    std::vector<Bytes> children{Unsigned(TrackNumberId, number), Unsigned(TrackTypeId, type), Text(CodecIdId, codec)};
    if (!codecPrivate.empty())
        children.push_back(Element(CodecPrivateId, codecPrivate));
    children.insert(children.end(), extra.begin(), extra.end());
    return Master(TrackEntryId, children);
}

Bytes VfwTrack(std::string_view code) { return Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo(code)); }

// The Segment's size always takes 8 bytes, so its children start at the same offset however large
// the tracks are.
Bytes MakeMkv(const Bytes& tracks) { return Cat({EbmlHeader(), Master(SegmentId, {Info(), tracks, Cluster()}, 8)}); }

// The common CRC-32 takes the lowest bit first, starts with all bits set and is inverted at the
// end, so the Ogg routine cannot stand in for it.
std::uint32_t ReferenceCrc32(const Bytes& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes)
        for (int bit = 0; bit < 8; ++bit) {
            const bool in = (byte >> bit) & 1;
            const bool low = crc & 1;
            crc >>= 1;
            if (in != low)
                crc ^= 0xEDB88320u;
        }
    return ~crc;
}

} // namespace fixtures::mkv
