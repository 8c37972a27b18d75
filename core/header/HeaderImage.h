#pragma once
// What a loader makes of a file, before anything is committed: the regions
// it read, at their file offsets, and where in them each code and each
// checksum lies. The write steps know regions, fields and checksums; they
// never ask which container a file is.

#include "FourCC.h"
#include "Sentences.h"
#include "files/File.h"
#include "stream/Bitstream.h"
#include "stream/DolbyVision.h"

#include <any>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velmora {

// The containers, one row each in the table of formats/Containers.h.
enum class HeaderFormat { Avi, Ogm, Mkv, Mp4 };

// Bytes of the file as read, from `Offset` on.
struct Region {
    std::uint64_t Offset = 0;
    std::vector<std::uint8_t> Bytes;
    std::uint64_t End() const { return Offset + Bytes.size(); }
    bool Holds(std::uint64_t from, std::uint64_t to) const { return from >= Offset && to >= from && to <= End(); }
};

using Regions = std::vector<Region>;

// One run of bytes a change makes: where, what it held and what it gets (the
// two of one length). The write steps, the journal, undo and the torn-write
// solver all speak of changes in these.
struct RunChange {
    std::uint64_t Offset = 0;
    std::vector<std::uint8_t> Old, New;
    std::uint64_t End() const { return Offset + New.size(); }
};

// Regions as one disjoint, ordered set: overlapping or touching ones joined.
Regions Joined(Regions regions);

// Four bytes of a code, at a file offset.
struct CodeField {
    std::uint64_t Offset = 0;
    FourCC Loaded{};
    std::size_t Track = 0; // the video track it names, where a file's every video track is changed
};

enum class ChecksumKind {
    OggPage,   // the page's CRC over [From, To) with its own field taken as zero
    EbmlCrc32, // a CRC-32 element's value, over [From, To) right after it
};

// A checksum stored in four bytes at `Offset` (least significant first), over
// the bytes [From, To) of the file.
struct ChecksumField {
    ChecksumKind Kind = ChecksumKind::OggPage;
    std::uint64_t Offset = 0;
    std::uint64_t From = 0, To = 0;
};

// Where a file keeps its codes, and what must stay valid around them.
struct HeaderLayout {
    HeaderFormat Format = HeaderFormat::Avi;
    std::optional<CodeField> Used, Descr;
    std::vector<CodeField> UsedAlso;      // further places the used code is changed in with it
    std::vector<ChecksumField> Checksums; // innermost first: an outer one covers an inner one's value
    std::string_view Name;                // the name shown where it is not the container's ("QuickTime")
    std::vector<Sentence> AfterChange;    // for the user once a change is written
    std::optional<DolbyVision> Dolby;     // the Dolby Vision record of the video, where it has one
    // Where the used code is in several places: the record of each, Used's
    // first, then UsedAlso's, in order.
    std::vector<std::optional<DolbyVision>> DolbyEach;
    std::any Detail; // what the container's own store needs beyond the fields
};

struct HeaderImage {
    Regions Read; // sorted by offset and disjoint; every code and checksum lies in one of them
    HeaderLayout Layout;
};

// The codes a file holds, as a front end shows them.
struct HeaderCodes {
    HeaderFormat Format = HeaderFormat::Avi;
    std::string_view Name;                             // as shown: the container's, or the file's own kind of it
    std::optional<FourCC> Used, Descr;                 // absent where the file has no such field
    std::vector<FourCC> UsedEach;                      // where the used code is in several places: each, in order
    std::vector<FourCC> Tracks;                        // where several video tracks are changed: the first code of each
    StreamInfo Stream;                                 // what the first frame shows, where it was read
    std::optional<DolbyVision> Dolby;                  // the Dolby Vision record of an MP4 entry: the first
    std::vector<std::optional<DolbyVision>> DolbyEach; // with UsedEach: the record of each place
    // Where the header was looked at whole: the codes of TargetsOf that a
    // change writes without --force, each tried as a change would be, and
    // whether storing the codes it has would still write a byte (flags the
    // code promises and the header lacks).
    std::optional<std::vector<FourCC>> Writable;
    bool MendsAsIs = false;
    std::optional<FileIdentity> Identity = {}; // of the file the codes were read from, as it was then
    std::uint64_t Links = 1;                   // the file's names (hard links), as the file read had them
};

// The codes to store; an absent one keeps the loaded bytes.
struct NewCodes {
    NewCodes() = default;
    NewCodes(std::optional<FourCC> used, std::optional<FourCC> descr, std::vector<FourCC> each = {},
             bool dolbyBoxes = false)
        : Used(used), Descr(descr), UsedEach(std::move(each)), DolbyBoxes(dolbyBoxes)
    {
    }
    std::optional<FourCC> Used, Descr;
    // Where each place of the used code takes its own code (an MP4 entry
    // the one its player wants for its own stream): one a place, in the
    // order of HeaderCodes::UsedEach, Used the first of them.
    std::vector<FourCC> UsedEach;
    bool DolbyBoxes = false; // each Dolby Vision record's box takes the type its profile calls for
};

// The bytes [offset, offset + len) where one region holds them all; empty otherwise.
std::span<const std::uint8_t> BytesAt(const Regions& regions, std::uint64_t offset, std::size_t len);
std::span<std::uint8_t> BytesAt(Regions& regions, std::uint64_t offset, std::size_t len);

// The end of the last byte a change of the codes may write: the furthest
// code or checksum field, or the furthest byte a checksum covers.
std::uint64_t WriteEnd(const HeaderLayout& layout);

} // namespace velmora
