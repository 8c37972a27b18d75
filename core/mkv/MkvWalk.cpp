#include "mkv/MkvWalk.h"

#include "Bytes.h"
#include "checksum/Crc32.h"
#include "mkv/Ebml.h"

#include <algorithm>
#include <string_view>

namespace velmora {

namespace {

using ebml::Element;

constexpr std::string_view kMatroska = "matroska";
constexpr std::string_view kWebm = "webm";
constexpr std::string_view kVfwCodec = "V_MS/VFW/FOURCC";
constexpr std::uint64_t kVideoTrack = 1;
constexpr std::uint64_t kReadVersion = 1;  // the one EBML read version there is
constexpr std::size_t kBitmapInfoLen = 40; // a BITMAPINFOHEADER, biSize first
constexpr std::size_t kBiCompression = 16; // the code, within it
constexpr std::uint64_t kScopeFrames = 1;  // ContentEncodingScope bits: the frames (the default),
constexpr std::uint64_t kScopePrivate = 2; // the codec private data
constexpr std::size_t kCrcLen = 4;
// A CRC-32 is checked over the whole element it covers, read at once: up to
// this much. What else the walk reads past the file's first bytes is the
// headers and small values of the elements it passes, a bound of its own.
constexpr std::uint64_t kMaxCrcSpan = std::uint64_t(16) << 20;
constexpr std::uint64_t kMaxReadBeyond = kMaxCrcSpan + (std::uint64_t(1) << 20);

bool CrcMatches(const HeaderBytes& bytes, const ChecksumField& crc)
{
    const auto covered = bytes.At(crc.From, std::size_t(crc.To - crc.From));
    const auto stored = bytes.At(crc.Offset, kCrcLen);
    return crc.From <= crc.To && covered.size() == crc.To - crc.From && stored.size() == kCrcLen &&
           Crc32(covered) == ReadLe32(stored, 0);
}

Failure NotPatchable(Sentence why)
{
    return Fail(FailureKind::UnknownFormat, Say(SentenceId::MkvNotPatchable, {std::move(why)}));
}

// A codec ID as messages show it: printable ASCII only, not too long.
std::string Shown(const std::string& text)
{
    std::string shown;
    for (char c : text.substr(0, 64))
        shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    return shown;
}

// What decides whether a track's code can be changed in place.
struct TrackFields {
    std::optional<std::uint64_t> Type;
    std::optional<std::string> Codec;
    std::optional<Element> Private, Encodings;
    std::optional<ChecksumField> Crc;
};

// What decides whether an encoding leaves the codec private data as it is.
struct EncodingFields {
    std::optional<std::uint64_t> Order, Scope, Type;
    std::optional<Element> Compression, Encryption;
};

// The master that each master within a TrackEntry belongs in. Only a master
// in its own parent is descended into, so the walk is as deep as the format
// nests (four levels), whatever the bytes say.
std::optional<std::uint32_t> ParentOf(std::uint32_t master)
{
    using namespace ebml;
    switch (master) {
    case Video:
    case Audio:
    case TrackOperation:
    case ContentEncodings:
    case TrackTranslate:
    case BlockAdditionMapping:
        return TrackEntry;
    case Colour:
    case Projection:
        return Video;
    case MasteringMetadata:
        return Colour;
    case TrackCombinePlanes:
    case TrackJoinBlocks:
        return TrackOperation;
    case TrackPlane:
        return TrackCombinePlanes;
    case ContentEncoding:
        return ContentEncodings;
    case ContentCompression:
    case ContentEncryption:
        return ContentEncoding;
    case ContentEncAesSettings:
        return ContentEncryption;
    }
    return std::nullopt;
}

struct VfwTrack {
    std::size_t Code = 0;
    std::vector<ChecksumField> Crcs; // innermost first
};

// Walks the EBML header, then the Segment's top-level elements to Tracks,
// then its track entries to the first video track. Each step reads its bytes
// first, then checks them; the first thing it cannot trust ends the walk.
class MkvWalk {
public:
    // `checkCrcs` off: for repair, which decides about failing CRC-32s itself.
    MkvWalk(HeaderBytes& bytes, bool checkCrcs) : reader_(bytes), bytes_(bytes), checkCrcs_(checkCrcs) {}

    Result<VfwTrack> FindVfwTrack()
    {
        const auto header = reader_.ElementAt(0, ebml::Unbounded);
        if (!header)
            return header.Error();
        if (auto doc = CheckDocType(*header); !doc)
            return doc.Error();
        const auto segment = reader_.ElementAt(header->End, ebml::Unbounded, true);
        if (!segment)
            return segment.Error();
        if (segment->Id != ebml::Segment)
            return ebml::Damaged(Say(SentenceId::MkvNotSegment, {ebml::Describe(*segment)}));
        const auto tracks = FindTracks(*segment);
        if (!tracks)
            return tracks.Error();
        return VideoTrackIn(*tracks);
    }

private:
    // The format test saw the EBML magic, the header's ID, at offset 0.
    Status CheckDocType(const Element& header)
    {
        std::optional<std::string> docType;
        std::uint64_t readVersion = kReadVersion;
        auto read = reader_.Children(header, [&](const Element& child) -> Status {
            if (child.Id == ebml::DocType)
                return Take(docType, child);
            if (child.Id == ebml::EbmlReadVersion) {
                auto version = reader_.Unsigned(child);
                if (!version)
                    return version.Error();
                readVersion = *version;
            }
            return Done{};
        });
        if (!read)
            return read;
        if (readVersion != kReadVersion)
            return Fail(FailureKind::UnknownFormat,
                        Say(SentenceId::EbmlReadVersion, {Literal(std::to_string(readVersion))}));
        if (docType == kWebm)
            return Fail(FailureKind::UnsupportedTrack, Say(SentenceId::WebmFile));
        if (docType != kMatroska)
            return Fail(FailureKind::UnknownFormat,
                        Say(SentenceId::EbmlDocType, {Literal(Shown(docType.value_or("")))}));
        return Done{};
    }

    // The top-level elements that may come before Tracks are skipped by their sizes.
    Result<Element> FindTracks(const Element& segment)
    {
        for (std::size_t at = segment.Data;;) {
            if (auto more = SegmentGoesOn(segment, at); !more)
                return more.Error();
            const auto child = reader_.ElementAt(at, segment.End, true);
            if (!child)
                return child.Error();
            switch (child->Id) {
            case ebml::Tracks:
                return WholeTracks(*child);
            case ebml::Cluster:
                return NotPatchable(Say(SentenceId::MkvBeforeTracks, {ebml::Describe(*child)}));
            case ebml::Crc32:
                return NotPatchable(Say(SentenceId::MkvSegmentCrc));
            case ebml::SeekHead:
            case ebml::Void:
            case ebml::Info:
            case ebml::Chapters:
            case ebml::Tags:
            case ebml::Attachments:
            case ebml::Cues:
                if (child->SizeUnknown)
                    return ebml::Damaged(Say(SentenceId::MkvUnknownSize, {ebml::Describe(*child)}));
                break;
            default:
                return ebml::Damaged(Say(SentenceId::MkvNotInSegment, {ebml::Describe(*child)}));
            }
            at = child->End;
        }
    }

    Status SegmentGoesOn(const Element& segment, std::size_t at)
    {
        if (!segment.SizeUnknown && at >= segment.End)
            return Fail(FailureKind::NoVideoStream, Say(SentenceId::MkvNoTracks));
        if (segment.SizeUnknown && reader_.EndsAt(at))
            return Fail(FailureKind::NoVideoStream, Say(SentenceId::MkvEndsWithoutTracks));
        return Done{};
    }

    // Its entries are walked by their sizes; only a CRC-32 in it has it read whole.
    Result<Element> WholeTracks(const Element& tracks)
    {
        if (tracks.SizeUnknown)
            return ebml::Damaged(Say(SentenceId::MkvUnknownSize, {ebml::Describe(tracks)}));
        return tracks;
    }

    Result<VfwTrack> VideoTrackIn(const Element& tracks)
    {
        std::optional<ChecksumField> tracksCrc;
        for (std::size_t at = tracks.Data; at < tracks.End;) {
            const auto child = reader_.ElementAt(at, tracks.End);
            if (!child)
                return child.Error();
            if (child->Id == ebml::Crc32) {
                if (auto crc = Take(tracksCrc, *child, tracks); !crc)
                    return crc.Error();
            } else if (child->Id == ebml::TrackEntry) {
                const auto fields = ReadTrackEntry(*child);
                if (!fields)
                    return fields.Error();
                if (fields->Type == kVideoTrack)
                    return VfwCode(*child, *fields, tracksCrc);
            }
            at = child->End;
        }
        return Fail(FailureKind::NoVideoStream, Say(SentenceId::MkvNoVideoTrack));
    }

    Result<TrackFields> ReadTrackEntry(const Element& entry)
    {
        TrackFields fields;
        auto read = reader_.Children(entry, [&](const Element& child) -> Status {
            switch (child.Id) {
            case ebml::Crc32:
                return Take(fields.Crc, child, entry);
            case ebml::TrackType:
                return Take(fields.Type, child);
            case ebml::CodecId:
                return Take(fields.Codec, child);
            case ebml::CodecPrivate:
                return Take(fields.Private, child);
            case ebml::ContentEncodings:
                return Take(fields.Encodings, child);
            }
            return Done{};
        });
        if (!read)
            return read.Error();
        return fields;
    }

    // Every element within `master` and within the masters it holds ends
    // within its parent: a size that runs past its parent is damage that
    // other readers stop at, even where the code itself is intact.
    Status EachInsideItsParent(const Element& master)
    {
        return reader_.Children(master, [&](const Element& child) -> Status {
            if (ParentOf(child.Id) == master.Id)
                return EachInsideItsParent(child);
            return Done{};
        });
    }

    Result<VfwTrack> VfwCode(const Element& entry, const TrackFields& track,
                             const std::optional<ChecksumField>& tracksCrc)
    {
        if (auto inside = EachInsideItsParent(entry); !inside)
            return inside.Error();
        if (!track.Codec)
            return Fail(FailureKind::UnsupportedTrack, Say(SentenceId::MkvNoCodecId));
        if (*track.Codec != kVfwCodec)
            return Fail(FailureKind::UnsupportedTrack,
                        Say(SentenceId::MkvCodecWithoutCode, {Literal(Shown(*track.Codec))}));
        // Compressed data first: its length says nothing of a bitmap header's.
        if (track.Private && track.Encodings)
            if (auto plain = CheckPrivatePlain(*track.Encodings); !plain)
                return plain.Error();
        if (auto bitmap = CheckBitmap(track.Private); !bitmap)
            return bitmap.Error();
        VfwTrack found{track.Private->Data + kBiCompression, {}};
        for (const auto& crc : {track.Crc, tracksCrc})
            if (crc) {
                if (auto match = CheckCrc(*crc); checkCrcs_ && !match)
                    return match.Error();
                found.Crcs.push_back(*crc);
            }
        return found;
    }

    Status CheckBitmap(const std::optional<Element>& codecPrivate)
    {
        const std::size_t len = codecPrivate ? codecPrivate->Size() : 0;
        if (len < kBitmapInfoLen)
            return ebml::Damaged(
                Say(SentenceId::MkvPrivateShort, {Literal(std::string(kVfwCodec)), Literal(std::to_string(len))}));
        if (auto read = reader_.Need(codecPrivate->Data, kBitmapInfoLen); !read)
            return read;
        const std::uint32_t biSize = ReadLe32(bytes_.At(codecPrivate->Data, kBitmapInfoLen), 0);
        if (biSize < kBitmapInfoLen)
            return ebml::Damaged(Say(SentenceId::MkvBitmapSize, {Literal(std::to_string(biSize))}));
        return Done{};
    }

    // Compressed or encrypted codec private data does not hold the code as it is.
    Status CheckPrivatePlain(const Element& encodings)
    {
        return reader_.Children(encodings, [&](const Element& encoding) -> Status {
            if (encoding.Id != ebml::ContentEncoding)
                return Done{};
            const auto fields = ReadEncoding(encoding);
            if (!fields)
                return fields.Error();
            if (fields->Scope.value_or(kScopeFrames) & kScopePrivate)
                return Fail(FailureKind::UnsupportedTrack, Say(SentenceId::MkvPrivateCompressed));
            return Done{};
        });
    }

    // Each of these is held once: with two scopes, which one counts is in doubt.
    Result<EncodingFields> ReadEncoding(const Element& encoding)
    {
        EncodingFields fields;
        auto read = reader_.Children(encoding, [&](const Element& child) -> Status {
            switch (child.Id) {
            case ebml::ContentEncodingOrder:
                return Take(fields.Order, child);
            case ebml::ContentEncodingScope:
                return Take(fields.Scope, child);
            case ebml::ContentEncodingType:
                return Take(fields.Type, child);
            case ebml::ContentCompression:
                return Take(fields.Compression, child);
            case ebml::ContentEncryption:
                return Take(fields.Encryption, child);
            }
            return Done{};
        });
        if (!read)
            return read.Error();
        return fields;
    }

    Status CheckCrc(const ChecksumField& crc)
    {
        if (!CrcMatches(bytes_, crc))
            return Fail(FailureKind::Damaged, Say(SentenceId::MkvCrc, {Literal(std::to_string(crc.Offset))}));
        return Done{};
    }

    // Each field is taken once: a repeated one leaves in doubt which counts.
    Status Repeated(const Element& child)
    {
        return ebml::Damaged(Say(SentenceId::MkvRepeats, {ebml::Describe(child)}));
    }

    Status Take(std::optional<std::uint64_t>& field, const Element& child)
    {
        if (field)
            return Repeated(child);
        auto value = reader_.Unsigned(child);
        if (!value)
            return value.Error();
        field = *value;
        return Done{};
    }

    Status Take(std::optional<std::string>& field, const Element& child)
    {
        if (field)
            return Repeated(child);
        auto text = reader_.Text(child);
        if (!text)
            return text.Error();
        field = std::move(*text);
        return Done{};
    }

    Status Take(std::optional<Element>& field, const Element& child)
    {
        if (field)
            return Repeated(child);
        field = child;
        return Done{};
    }

    // A CRC-32 element counts only as the first child of its parent, and
    // then covers the rest of the parent's data.
    Status Take(std::optional<ChecksumField>& field, const Element& child, const Element& parent)
    {
        if (child.Offset != parent.Data)
            return ebml::Damaged(Say(SentenceId::MkvCrcNotFirst, {ebml::Describe(child)}));
        if (child.Size() != kCrcLen)
            return ebml::Damaged(
                Say(SentenceId::MkvCrcSize, {ebml::Describe(child), Literal(std::to_string(child.Size()))}));
        if (parent.Size() > kMaxCrcSpan)
            return Fail(FailureKind::UnknownFormat,
                        Say(SentenceId::MkvTracksTooLong,
                            {Literal(std::to_string(parent.Size())), Literal(std::to_string(kMaxCrcSpan))}));
        if (auto read = reader_.Need(parent.Data, parent.Size()); !read)
            return read;
        // It covers the rest of its parent: from just after its value to the parent's end.
        field = ChecksumField{ChecksumKind::EbmlCrc32, child.Data, child.Data + kCrcLen, parent.End};
        return Done{};
    }

    ebml::Reader reader_;
    const HeaderBytes& bytes_;
    bool checkCrcs_;
};

} // namespace

namespace {

Result<HeaderImage> LoadWithCrcs(HeaderSource& source, std::vector<std::uint8_t> bytes, bool checkCrcs)
{
    HeaderBytes held(source, std::move(bytes), Say(SentenceId::PartMkv), kMaxReadBeyond);
    MkvWalk walk(held, checkCrcs);
    auto track = walk.FindVfwTrack();
    if (!track)
        return track.Error();
    HeaderLayout layout;
    layout.Format = HeaderFormat::Mkv;
    layout.Used = CodeField{track->Code, CodeAt(held.At(track->Code, 4), 0)};
    layout.Checksums = std::move(track->Crcs);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> keep{{track->Code, track->Code + 4}};
    for (const ChecksumField& crc : layout.Checksums)
        keep.emplace_back(crc.Offset, crc.To);
    return HeaderImage{std::move(held).Keep(keep), std::move(layout)};
}

} // namespace

Result<HeaderImage> LoadMkvHeader(HeaderSource& source, std::vector<std::uint8_t> bytes)
{
    return LoadWithCrcs(source, std::move(bytes), true);
}

Result<HeaderImage> LoadMkvHeaderForRepair(HeaderSource& source, std::vector<std::uint8_t> bytes)
{
    return LoadWithCrcs(source, std::move(bytes), false);
}

bool IsEbmlMagic(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 4 && bytes[0] == 0x1A && bytes[1] == 0x45 && bytes[2] == 0xDF && bytes[3] == 0xA3;
}

} // namespace velmora
