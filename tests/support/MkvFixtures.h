#pragma once
// Matroska images built in code: EBML elements with the size encodings a
// test asks for, and a small file with a VfW video track, with or without
// CRC-32 elements.

#include "Fixtures.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace fixtures::mkv {

// Element IDs, marker bits included, as the file stores them.
enum : std::uint32_t {
    EbmlId = 0x1A45DFA3,
    EbmlReadVersionId = 0x42F7,
    DocTypeId = 0x4282,
    SegmentId = 0x18538067,
    SeekHeadId = 0x114D9B74,
    InfoId = 0x1549A966,
    TimestampScaleId = 0x2AD7B1,
    TracksId = 0x1654AE6B,
    TrackEntryId = 0xAE,
    TrackNumberId = 0xD7,
    TrackTypeId = 0x83,
    CodecIdId = 0x86,
    CodecPrivateId = 0x63A2,
    ContentEncodingsId = 0x6D80,
    ContentEncodingId = 0x6240,
    ContentEncodingScopeId = 0x5032,
    ContentEncodingTypeId = 0x5033,
    ContentCompressionId = 0x5034,
    ContentCompAlgoId = 0x4254,
    VideoId = 0xE0,
    PixelWidthId = 0xB0,
    PixelHeightId = 0xBA,
    ColourId = 0x55B0,
    MasteringMetadataId = 0x55D0,
    PrimaryRChromaticityXId = 0x55D1,
    FlagLacingId = 0x9C,
    ClusterId = 0x1F43B675,
    ClusterTimestampId = 0xE7,
    SimpleBlockId = 0xA3,
    VoidId = 0xEC,
    Crc32Id = 0xBF,
};

inline constexpr std::uint64_t UnknownSize = ~std::uint64_t(0);

// A size of `width` bytes (the shortest when 0); UnknownSize gives all ones.
Bytes Size(std::uint64_t size, std::size_t width = 0);
Bytes Element(std::uint32_t id, const Bytes& data, std::size_t sizeWidth = 0);
Bytes Master(std::uint32_t id, const std::vector<Bytes>& children, std::size_t sizeWidth = 0);
// A master of unknown size: its children follow and nothing says where it ends.
Bytes OpenMaster(std::uint32_t id, const std::vector<Bytes>& children);
// A master whose first child is a CRC-32 element over the other children.
Bytes MasterWithCrc(std::uint32_t id, const std::vector<Bytes>& children, std::size_t sizeWidth = 0);
Bytes Unsigned(std::uint32_t id, std::uint64_t value);
Bytes Text(std::uint32_t id, std::string_view text);
Bytes Cat(const std::vector<Bytes>& parts);

Bytes EbmlHeader(std::string_view docType = "matroska");
Bytes Info();
Bytes Cluster();
Bytes Void(std::size_t dataLen);
using fixtures::BitmapInfo;
// A TrackEntry; `extra` children go after the codec's.
Bytes Track(std::uint64_t number, std::uint64_t type, std::string_view codec, const Bytes& codecPrivate,
            const std::vector<Bytes>& extra = {});
Bytes VfwTrack(std::string_view code);

// The usual file: EBML header, then a Segment with Info, the Tracks element
// given, and a Cluster.
Bytes MakeMkv(const Bytes& tracks);

// CRC-32 of IEEE 802.3 computed bit by bit, independent of the table.
std::uint32_t ReferenceCrc32(const Bytes& bytes);

} // namespace fixtures::mkv
