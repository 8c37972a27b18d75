#include "mkv/Ebml.h"

#include <bit>
#include <cstdio>

namespace velmora::ebml {

namespace {

constexpr std::size_t kMaxIdLen = 4;   // Matroska's EBMLMaxIDLength
constexpr std::size_t kMaxSizeLen = 8; // and its EBMLMaxSizeLength
constexpr std::size_t kMaxUnsignedLen = 8;

// The length of a variable-length integer from its first byte: one more than
// the count of leading zero bits; 9 for a zero byte.
std::size_t VintLen(std::uint8_t first) { return std::size_t(std::countl_zero(first)) + 1; }

std::uint64_t AllOnes(std::size_t len) { return (std::uint64_t(1) << (7 * len)) - 1; }

} // namespace

std::string Name(std::uint32_t id)
{
    switch (id) {
    case EbmlHeader:
        return "EBML header";
    case EbmlReadVersion:
        return "EBMLReadVersion";
    case DocType:
        return "DocType";
    case Segment:
        return "Segment";
    case SeekHead:
        return "SeekHead";
    case Info:
        return "Info";
    case Tracks:
        return "Tracks";
    case Cluster:
        return "Cluster";
    case Cues:
        return "Cues";
    case Chapters:
        return "Chapters";
    case Tags:
        return "Tags";
    case Attachments:
        return "Attachments";
    case TrackEntry:
        return "TrackEntry";
    case TrackType:
        return "TrackType";
    case CodecId:
        return "CodecID";
    case CodecPrivate:
        return "CodecPrivate";
    case ContentEncodings:
        return "ContentEncodings";
    case ContentEncoding:
        return "ContentEncoding";
    case ContentEncodingOrder:
        return "ContentEncodingOrder";
    case ContentEncodingScope:
        return "ContentEncodingScope";
    case ContentEncodingType:
        return "ContentEncodingType";
    case ContentCompression:
        return "ContentCompression";
    case ContentEncryption:
        return "ContentEncryption";
    case ContentEncAesSettings:
        return "ContentEncAESSettings";
    case Video:
        return "Video";
    case Colour:
        return "Colour";
    case MasteringMetadata:
        return "MasteringMetadata";
    case Projection:
        return "Projection";
    case Audio:
        return "Audio";
    case TrackOperation:
        return "TrackOperation";
    case TrackCombinePlanes:
        return "TrackCombinePlanes";
    case TrackPlane:
        return "TrackPlane";
    case TrackJoinBlocks:
        return "TrackJoinBlocks";
    case TrackTranslate:
        return "TrackTranslate";
    case BlockAdditionMapping:
        return "BlockAdditionMapping";
    case Void:
        return "Void";
    case Crc32:
        return "CRC-32";
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", unsigned(id));
    return hex;
}

Sentence Describe(const Element& element)
{
    return Say(SentenceId::MkvElementAt, {Literal(Name(element.Id)), Literal(std::to_string(element.Offset))});
}

Failure Damaged(Sentence what) { return Fail(FailureKind::Damaged, Say(SentenceId::MkvDamaged, {std::move(what)})); }

Result<std::uint32_t> Reader::IdAt(std::size_t at, std::size_t& len)
{
    if (auto read = Need(at, 1); !read)
        return read.Error();
    len = VintLen(bytes_.At(at, 1)[0]);
    if (len > kMaxIdLen)
        return Damaged(Say(SentenceId::MkvLongId, {Literal(std::to_string(at)), Literal(std::to_string(kMaxIdLen))}));
    if (auto read = Need(at, len); !read)
        return read.Error();
    std::uint32_t id = 0;
    for (std::uint8_t b : bytes_.At(at, len))
        id = id << 8 | b;
    // An ID's bits after its marker are never all zeros or all ones.
    const std::uint64_t bits = id & AllOnes(len);
    if (bits == 0 || bits == AllOnes(len))
        return Damaged(Say(SentenceId::MkvInvalidId, {Literal(std::to_string(at)), Literal(Name(id))}));
    return id;
}

Result<std::uint64_t> Reader::SizeAt(std::size_t at, std::size_t& len, bool& unknown)
{
    if (auto read = Need(at, 1); !read)
        return read.Error();
    len = VintLen(bytes_.At(at, 1)[0]);
    if (len > kMaxSizeLen)
        return Damaged(
            Say(SentenceId::MkvLongSize, {Literal(std::to_string(at)), Literal(std::to_string(kMaxSizeLen))}));
    if (auto read = Need(at, len); !read)
        return read.Error();
    const auto b = bytes_.At(at, len);
    std::uint64_t size = b[0] & (0xFFu >> len); // the marker bit cleared
    for (std::size_t i = 1; i < len; ++i)
        size = size << 8 | b[i];
    unknown = size == AllOnes(len);
    return size;
}

Result<Element> Reader::ElementAt(std::size_t at, std::size_t parentEnd, bool mayBeUnknown)
{
    if (++elements_ > MaxElements)
        return Fail(FailureKind::UnknownFormat,
                    Say(SentenceId::HeaderWalkBound, {Say(SentenceId::PartMkv), Literal(std::to_string(MaxElements)),
                                                      Say(SentenceId::WalkElements)}));
    std::size_t idLen = 0, sizeLen = 0;
    bool unknown = false;
    const auto id = IdAt(at, idLen);
    if (!id)
        return id.Error();
    const auto size = SizeAt(at + idLen, sizeLen, unknown);
    if (!size)
        return size.Error();
    Element element{*id, at, at + idLen + sizeLen, 0, unknown};
    // By subtraction, which cannot overflow: the data start is known to lie
    // within the parent before its size is compared with the room left.
    if (element.Data > parentEnd)
        return Damaged(Say(SentenceId::MkvPastParent, {Describe(element)}));
    if (unknown) {
        if (!mayBeUnknown)
            return Damaged(Say(SentenceId::MkvUnknownSize, {Describe(element)}));
        element.End = parentEnd;
        return element;
    }
    if (*size > std::uint64_t(parentEnd - element.Data))
        return Damaged(Say(SentenceId::MkvClaims, {Describe(element), Literal(std::to_string(*size))}));
    element.End = element.Data + std::size_t(*size);
    return element;
}

Result<std::uint64_t> Reader::Unsigned(const Element& element)
{
    if (element.Size() > kMaxUnsignedLen)
        return Damaged(Say(SentenceId::MkvLongNumber, {Describe(element), Literal(std::to_string(element.Size()))}));
    if (auto read = Need(element.Data, element.Size()); !read)
        return read.Error();
    std::uint64_t value = 0;
    for (std::uint8_t b : bytes_.At(element.Data, element.Size()))
        value = value << 8 | b;
    return value;
}

Result<std::string> Reader::Text(const Element& element)
{
    if (auto read = Need(element.Data, element.Size()); !read)
        return read.Error();
    const auto bytes = bytes_.At(element.Data, element.Size());
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && text.back() == '\0')
        text.pop_back(); // strings may be padded with zero bytes
    return text;
}

} // namespace velmora::ebml
