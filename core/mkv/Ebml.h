#pragma once
// EBML (RFC 8794) as Matroska lays it out: each element is an ID, a data size
// and the data. IDs and sizes are variable-length integers whose first byte's
// leading zeros give their length: IDs of 1 to 4 bytes, kept with their
// marker bit, and sizes of 1 to 8 bytes without it, all ones meaning "unknown".

#include "header/HeaderSource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::ebml {

// The elements the walks to a video track's bitmap header and first frame know.
enum Id : std::uint32_t {
    EbmlHeader = 0x1A45DFA3,
    EbmlReadVersion = 0x42F7,
    DocType = 0x4282,
    Segment = 0x18538067,
    SeekHead = 0x114D9B74,
    Info = 0x1549A966,
    Tracks = 0x1654AE6B,
    Cluster = 0x1F43B675,
    Cues = 0x1C53BB6B,
    Chapters = 0x1043A770,
    Tags = 0x1254C367,
    Attachments = 0x1941A469,
    TrackEntry = 0xAE,
    TrackNumber = 0xD7,
    TrackType = 0x83,
    CodecId = 0x86,
    CodecPrivate = 0x63A2,
    ContentEncodings = 0x6D80,
    ContentEncoding = 0x6240,
    ContentEncodingOrder = 0x5031,
    ContentEncodingScope = 0x5032,
    ContentEncodingType = 0x5033,
    ContentCompression = 0x5034,
    ContentEncryption = 0x5035,
    ContentEncAesSettings = 0x47E7,
    // The other masters a TrackEntry may hold, whose children are walked too.
    Video = 0xE0,
    Colour = 0x55B0,
    MasteringMetadata = 0x55D0,
    Projection = 0x7670,
    Audio = 0xE1,
    TrackOperation = 0xE2,
    TrackCombinePlanes = 0xE3,
    TrackPlane = 0xE4,
    TrackJoinBlocks = 0xE9,
    TrackTranslate = 0x6624,
    BlockAdditionMapping = 0x41E4,
    SimpleBlock = 0xA3, // in a Cluster
    BlockGroup = 0xA0,
    Block = 0xA1,
    Void = 0xEC,
    Crc32 = 0xBF, // first child of its parent; covers the rest of the parent's data
};

inline constexpr std::size_t Unbounded = SIZE_MAX; // no parent end to keep within
// The elements a walk reads before it has what it looks for, at most: the
// Segment's and their children, a few dozen for each track.
inline constexpr std::size_t MaxElements = 20000;

struct Element {
    std::uint32_t Id = 0;
    std::size_t Offset = 0; // of its ID
    std::size_t Data = 0;   // of its data
    std::size_t End = 0;    // of its data; for an unknown size, its parent's end
    bool SizeUnknown = false;
    std::size_t Size() const { return End - Data; }
};

// "Tracks" for the elements above, "0x1A2B3C4D" for others.
std::string Name(std::uint32_t id);

// The element `element` as messages name it: "the Tracks element at offset 293".
Sentence Describe(const Element& element);

// Refusal of a damaged element, in one wording: "Its Matroska header is damaged: <what>."
Failure Damaged(Sentence what);

// Reads elements anywhere in a file, fetching what each step needs as it
// goes, within the bounds of `bytes`. Each step reads its bytes first, then
// checks them.
class Reader {
public:
    explicit Reader(HeaderBytes& bytes) : bytes_(bytes) {}

    // The element whose ID begins at `at`; its data must end within
    // `parentEnd`. Only where `mayBeUnknown` may its size be all ones.
    Result<Element> ElementAt(std::size_t at, std::size_t parentEnd, bool mayBeUnknown = false);

    // The element's data read whole: a number of up to 8 bytes, most
    // significant first (no bytes is 0), or a text without its zero padding.
    Result<std::uint64_t> Unsigned(const Element& element);
    Result<std::string> Text(const Element& element);

    // Visits each child of `parent`, a master of known size, in order; the
    // first failure, of the reader or of `visit`, ends the walk.
    template <class Visit> Status Children(const Element& parent, Visit visit)
    {
        for (std::size_t at = parent.Data; at < parent.End;) {
            const auto child = ElementAt(at, parent.End);
            if (!child)
                return child.Error();
            if (auto seen = visit(*child); !seen)
                return seen;
            at = child->End; // past at: an element has at least two bytes
        }
        return Done{};
    }

    // True when the file ends at `at`, as a master of unknown size may.
    bool EndsAt(std::size_t at) const { return at >= bytes_.FileSize(); }

    Status Need(std::size_t at, std::size_t len) { return bytes_.Need(at, len); }
    const HeaderBytes& Bytes() const { return bytes_; }

private:
    Result<std::uint32_t> IdAt(std::size_t at, std::size_t& len);
    Result<std::uint64_t> SizeAt(std::size_t at, std::size_t& len, bool& unknown);

    HeaderBytes& bytes_;
    std::size_t elements_ = 0;
};

} // namespace velmora::ebml
