// The first frame of a Matroska file's first video track: the track's
// number from Tracks, then the first SimpleBlock or Block of that track in
// the Clusters that follow. Other elements are skipped by their sizes.

#include "header/FirstFrameReads.h"
#include "mkv/Ebml.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace velmora {

namespace {

using framewalk::CannotFind;
using framewalk::NotFound;
using framewalk::Reads;

// The element IDs, with their names, are the Matroska walk's own.
using ebml::Attachments;
using ebml::Block;
using ebml::BlockGroup;
using ebml::Chapters;
using ebml::Cluster;
using ebml::ContentEncodings;
using ebml::Cues;
using ebml::EbmlHeader;
using ebml::Info;
using ebml::SeekHead;
using ebml::Segment;
using ebml::SimpleBlock;
using ebml::Tags;
using ebml::TrackEntry;
using ebml::TrackNumber;
using ebml::Tracks;
using ebml::TrackType;

constexpr std::uint64_t kVideoTrack = 1;
constexpr std::size_t kMaxHeaderLen = 12; // an ID of up to 4 bytes and a size of up to 8

struct Element {
    std::uint32_t Id = 0;
    std::uint64_t Data = 0, End = 0;
    bool SizeUnknown = false;
};

bool IsTopLevel(std::uint32_t id)
{
    return id == SeekHead || id == Info || id == Tracks || id == Cluster || id == Cues || id == Chapters ||
           id == Tags || id == Attachments;
}

// A variable-length integer at `at` of `bytes`: its length from the leading
// zeros of its first byte, its value with the marker bit kept or not.
std::optional<std::uint64_t> Vint(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t maxLen,
                                  bool keepMarker, std::size_t& len)
{
    if (at >= bytes.size() || bytes[at] == 0)
        return std::nullopt;
    len = std::size_t(std::countl_zero(bytes[at])) + 1;
    if (len > maxLen || at + len > bytes.size())
        return std::nullopt;
    std::uint64_t value = keepMarker ? bytes[at] : bytes[at] & (0xFF >> len);
    for (std::size_t i = 1; i < len; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

Result<Element> ElementAt(Reads& reads, std::uint64_t at, std::uint64_t parentEnd)
{
    // Within what the file holds: a file cut short keeps its first blocks.
    const std::uint64_t available = std::min(parentEnd, reads.Size());
    if (at >= available)
        return NotFound(SentenceId::FrameCannotBeFoundBeforeEnd);
    const auto header = reads.Header(at, std::size_t(std::min<std::uint64_t>(kMaxHeaderLen, available - at)));
    if (!header)
        return header.Error();
    std::size_t idLen = 0, sizeLen = 0;
    const auto id = Vint(*header, 0, 4, true, idLen);
    const auto size = id ? Vint(*header, idLen, 8, false, sizeLen) : std::nullopt;
    if (!size)
        return CannotFind(SentenceId::FrameElementDamaged, {Literal(std::to_string(at))});
    Element element{std::uint32_t(*id), at + idLen + sizeLen, 0, *size == (std::uint64_t(1) << (7 * sizeLen)) - 1};
    element.End = element.SizeUnknown ? parentEnd : element.Data + *size;
    if (element.End > parentEnd || element.End < element.Data)
        return CannotFind(SentenceId::FrameElementPastParent, {Literal(std::to_string(at))});
    return element;
}

Result<std::uint64_t> Unsigned(Reads& reads, const Element& element)
{
    const std::uint64_t len = element.End - element.Data;
    if (len > 8)
        return CannotFind(SentenceId::FrameTrackNumber);
    const auto bytes = reads.Header(element.Data, std::size_t(len));
    if (!bytes)
        return bytes.Error();
    std::uint64_t value = 0;
    for (std::uint8_t b : *bytes)
        value = value << 8 | b;
    return value;
}

// The number of the first video track; its frames must be stored as they are.
Result<std::uint64_t> VideoTrackNumber(Reads& reads, const Element& tracks)
{
    for (std::uint64_t at = tracks.Data; at < tracks.End;) {
        const auto entry = ElementAt(reads, at, tracks.End);
        if (!entry)
            return entry.Error();
        std::optional<std::uint64_t> number, type;
        bool encoded = false;
        for (std::uint64_t in = entry->Data; entry->Id == TrackEntry && in < entry->End;) {
            const auto child = ElementAt(reads, in, entry->End);
            if (!child)
                return child.Error();
            if (child->Id == TrackNumber || child->Id == TrackType) {
                auto value = Unsigned(reads, *child);
                if (!value)
                    return value.Error();
                (child->Id == TrackNumber ? number : type) = *value;
            }
            encoded |= child->Id == ContentEncodings;
            in = child->End;
        }
        if (type == kVideoTrack && number) {
            if (encoded)
                return NotFound(SentenceId::FrameCompressed);
            return *number;
        }
        at = entry->End;
    }
    return CannotFind(SentenceId::FrameNoVideoTrack);
}

// The frame of a SimpleBlock or Block of `track`, when the block holds one
// frame: laced blocks are not taken apart.
Result<std::optional<std::vector<std::uint8_t>>> FrameOfBlock(Reads& reads, const Element& block, std::uint64_t track)
{
    const auto header = reads.Header(block.Data, std::size_t(std::min<std::uint64_t>(11, block.End - block.Data)));
    if (!header)
        return header.Error();
    std::size_t len = 0;
    const auto number = Vint(*header, 0, 8, false, len);
    if (!number || len + 3 > header->size())
        return CannotFind(SentenceId::FrameBlockDamaged);
    if (*number != track)
        return std::optional<std::vector<std::uint8_t>>();
    if ((*header)[len + 2] & 0x06)
        return NotFound(SentenceId::FrameLaced);
    const std::uint64_t frame = block.Data + len + 3;
    auto bytes = reads.Frame(frame, block.End - frame);
    if (!bytes)
        return bytes.Error();
    return std::optional(std::move(*bytes));
}

// A Cluster's blocks in order; one of unknown size ends where a top-level element begins.
Result<std::optional<std::vector<std::uint8_t>>> FrameInCluster(Reads& reads, const Element& cluster,
                                                                std::uint64_t track, std::uint64_t& next)
{
    for (std::uint64_t at = cluster.Data; at < cluster.End;) {
        const auto child = ElementAt(reads, at, cluster.End);
        if (!child)
            return child.Error();
        if (cluster.SizeUnknown && IsTopLevel(child->Id)) {
            next = at;
            return std::optional<std::vector<std::uint8_t>>();
        }
        if (child->Id == SimpleBlock) {
            if (auto frame = FrameOfBlock(reads, *child, track); !frame || *frame)
                return frame;
        } else if (child->Id == BlockGroup) {
            for (std::uint64_t in = child->Data; in < child->End;) {
                const auto part = ElementAt(reads, in, child->End);
                if (!part)
                    return part.Error();
                if (part->Id == Block)
                    if (auto frame = FrameOfBlock(reads, *part, track); !frame || *frame)
                        return frame;
                in = part->End;
            }
        } else if (child->SizeUnknown) {
            return CannotFind(SentenceId::FrameUnknownInCluster);
        }
        at = child->End;
    }
    next = cluster.End;
    return std::optional<std::vector<std::uint8_t>>();
}

} // namespace

Result<std::vector<std::uint8_t>> MkvFirstFrame(HeaderSource& source)
{
    Reads reads(source);
    const std::uint64_t end = reads.Size();
    const auto header = ElementAt(reads, 0, end);
    if (!header)
        return header.Error();
    const auto segment = header->Id == EbmlHeader ? ElementAt(reads, header->End, end) : header;
    if (!segment)
        return segment.Error();
    if (header->Id != EbmlHeader || segment->Id != Segment)
        return CannotFind(SentenceId::FrameNotMkv);
    std::optional<std::uint64_t> track;
    for (std::uint64_t at = segment->Data; at < segment->End;) {
        const auto child = ElementAt(reads, at, segment->End);
        if (!child)
            return child.Error();
        if (child->Id == Tracks && !child->SizeUnknown) {
            auto number = VideoTrackNumber(reads, *child);
            if (!number)
                return number.Error();
            track = *number;
        } else if (child->Id == Cluster) {
            if (!track)
                return CannotFind(SentenceId::FrameClusterFirst);
            std::uint64_t next = 0;
            auto frame = FrameInCluster(reads, *child, *track, next);
            if (!frame)
                return frame.Error();
            if (*frame)
                return std::move(**frame);
            at = next;
            continue;
        } else if (child->SizeUnknown) {
            return CannotFind(SentenceId::FrameUnknownInSegment);
        }
        at = child->End;
    }
    return CannotFind(SentenceId::FrameNoBlock);
}

} // namespace velmora
