#include "avi/AviWalk.h"

#include "Bytes.h"

#include <algorithm>
#include <string_view>

namespace velmora {

namespace {

constexpr SentenceId kWhat = SentenceId::PartAvi;

struct ExpectedTag {
    std::size_t Offset;
    std::string_view Tag;
};

// What the walk requires first: RIFF "AVI ". LIST hdrl follows, after any
// chunks players skip (JUNK and the like), and begins with the main header.
constexpr ExpectedTag kRiffStart[] = {{0, "RIFF"}, {8, "AVI "}};
constexpr std::size_t kFirstChunk = 12;

constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;
constexpr std::size_t kUnbounded = SIZE_MAX; // no parent size to keep within

// A header may be as long as its file; what bounds the walk is the count of
// chunks it reads (a few per stream), and, behind that, the bytes.
constexpr std::size_t kMaxChunks = 10000;
constexpr std::uint64_t kMaxReadBeyond = std::uint64_t(1) << 20;

// Stream header fields and the bitmap's compression, within the chunks' data.
constexpr std::size_t kStrhType = 0;
constexpr std::size_t kStrhHandler = 4;
constexpr std::size_t kStrhMinLen = 8;
constexpr std::size_t kStrfCompression = 16;
constexpr std::size_t kStrfMinLen = 20;

Failure DamagedAt(const HeaderBytes& bytes, std::size_t at, Sentence what)
{
    return Fail(FailureKind::Damaged, Say(SentenceId::AviChunkDamaged, {Literal(DescribeTag(bytes.At(at, 4), 0)),
                                                                        Literal(std::to_string(at)), std::move(what)}));
}

bool TagAt(const HeaderBytes& bytes, std::size_t at, std::string_view tag)
{
    const auto b = bytes.At(at, 4);
    return b.size() == 4 && HasTag(b, 0, tag);
}

struct Chunk {
    std::size_t Offset = 0;
    std::size_t DataEnd = 0;
    std::size_t Data() const { return Offset + 8; }
    std::size_t Next() const { return DataEnd + (DataEnd & 1); } // chunks are padded to even sizes
};

// A stream list's codes: the video stream's, or only its type when it is another kind.
struct StreamCodes {
    std::string Type;
    std::optional<std::size_t> Descr, Used;
    bool IsVideo() const { return Descr.has_value(); }
};

// Walks the RIFF header to the first video stream, reading chunk headers
// by seeking, never the data it skips (index reservations, JUNK). Each step
// reads its bytes first, then checks them; the first thing it cannot trust
// ends the walk as a failure.
class RiffHeaderReader {
public:
    explicit RiffHeaderReader(HeaderBytes& bytes) : bytes_(bytes) {}

    Result<StreamCodes> FindVideoStream()
    {
        if (auto start = CheckStart(); !start)
            return start.Error();
        const auto hdrl = FindHdrl();
        if (!hdrl)
            return hdrl.Error();
        const std::size_t avihAt = hdrl->Data() + 4;
        if (auto avihTag = Expect(avihAt, "avih"); !avihTag)
            return avihTag.Error();
        const auto avih = ChunkAt(avihAt, hdrl->DataEnd);
        if (!avih)
            return avih.Error();
        std::vector<std::string> seen;
        // Each stream's LIST strl in order; JUNK, vprp, odml and the like are skipped.
        for (std::size_t at = avih->Next(); HasRoomForChunk(at, hdrl->DataEnd);) {
            const auto chunk = ChunkAt(at, hdrl->DataEnd);
            if (!chunk)
                return chunk.Error();
            const auto list = ListType(*chunk);
            if (!list)
                return list.Error();
            if (*list == "strl") {
                auto stream = StreamIn(*chunk);
                if (!stream || stream->IsVideo())
                    return stream;
                if (!stream->Type.empty())
                    seen.push_back(stream->Type);
            }
            at = chunk->Next();
        }
        return NoVideo(seen);
    }

private:
    Status Need(std::size_t at, std::size_t len) { return bytes_.Need(at, len); }

    static bool HasRoomForChunk(std::size_t at, std::size_t listEnd) { return at <= listEnd && listEnd - at >= 8; }

    Status CheckStart()
    {
        if (auto read = Need(0, kFirstChunk + 8); !read)
            return read;
        for (const auto& [offset, tag] : kRiffStart)
            if (auto found = Expect(offset, tag); !found)
                return found;
        return Done{};
    }

    // `tag` at `at`, read first; refused as no AVI file of ours otherwise.
    Status Expect(std::size_t at, std::string_view tag)
    {
        if (auto read = Need(at, 4); !read)
            return read;
        if (TagAt(bytes_, at, tag))
            return Done{};
        return NotAviAt(at, tag);
    }

    Failure NotAviAt(std::size_t at, std::string_view expected)
    {
        return Fail(FailureKind::UnknownFormat,
                    Say(SentenceId::NotAvi, {Literal(std::string(expected)), Literal(DescribeTag(bytes_.At(at, 4), 0)),
                                             Literal(std::to_string(at))}));
    }

    // LIST hdrl: the first chunk, or after chunks players skip; the movie
    // data before it means there is no header to patch. The RIFF size is not
    // checked: writers to a pipe leave it unset.
    Result<Chunk> FindHdrl()
    {
        for (std::size_t at = kFirstChunk;;) {
            const auto chunk = ChunkAt(at, kUnbounded);
            if (!chunk)
                return chunk.Error();
            const auto list = ListType(*chunk);
            if (!list)
                return list.Error();
            if (*list == "hdrl")
                return *chunk;
            if (*list == "movi" || TagAt(bytes_, at, "idx1"))
                return NotAviAt(*list == "movi" ? at + 8 : at, "hdrl");
            if (chunk->DataEnd == kUnbounded) // a list of all-ones size before the header
                return DamagedAt(bytes_, at, Say(SentenceId::AviChunkClaims, {Literal(std::to_string(kAllOnes))}));
            at = chunk->Next();
        }
    }

    // The chunk header at `at`, whose data must end within `parentEnd`. Only
    // a list may have all-ones for its size: "to the end of what was written",
    // as writers leave it when they cannot seek back.
    Result<Chunk> ChunkAt(std::size_t at, std::size_t parentEnd)
    {
        if (++chunks_ > kMaxChunks)
            return Fail(FailureKind::UnknownFormat,
                        Say(SentenceId::HeaderWalkBound,
                            {Say(kWhat), Literal(std::to_string(kMaxChunks)), Say(SentenceId::WalkChunks)}));
        if (auto read = Need(at, 8); !read)
            return read.Error();
        const std::uint32_t size = ReadLe32(bytes_.At(at, 8), 4);
        const bool isList = TagAt(bytes_, at, "LIST");
        if (isList && size == kAllOnes)
            return Chunk{at, parentEnd}; // the walk then ends where the file does
        const std::size_t data = at + 8;
        if (size == kAllOnes || (parentEnd != kUnbounded && (data > parentEnd || size > parentEnd - data)))
            return DamagedAt(bytes_, at, Say(SentenceId::AviChunkClaims, {Literal(std::to_string(size))}));
        return Chunk{at, data + size};
    }

    // The list's type, or empty when the chunk is no list.
    Result<std::string> ListType(const Chunk& chunk)
    {
        if (!TagAt(bytes_, chunk.Offset, "LIST") || chunk.DataEnd - chunk.Data() < 4)
            return std::string();
        if (auto read = Need(chunk.Data(), 4); !read)
            return read.Error();
        const auto type = bytes_.At(chunk.Data(), 4);
        return std::string(type.begin(), type.end());
    }

    // The stream header and, for video, the format chunk after it in this strl list.
    Result<StreamCodes> StreamIn(const Chunk& strl)
    {
        StreamCodes stream;
        bool haveStrh = false;
        for (std::size_t at = strl.Data() + 4; HasRoomForChunk(at, strl.DataEnd);) {
            const auto chunk = ChunkAt(at, strl.DataEnd);
            if (!chunk)
                return chunk.Error();
            if (!haveStrh && TagAt(bytes_, at, "strh")) {
                if (auto strh = ReadStrh(*chunk, stream); !strh)
                    return strh.Error();
                haveStrh = true;
                if (!stream.IsVideo() || stream.Type == "iavs")
                    return stream; // DV type 1 keeps its DVINFO as it is
            } else if (haveStrh && TagAt(bytes_, at, "strf")) {
                if (chunk->DataEnd - chunk->Data() < kStrfMinLen)
                    return DamagedAt(bytes_, at, Say(SentenceId::AviChunkTooShort));
                if (auto read = Need(chunk->Data(), kStrfMinLen); !read)
                    return read.Error();
                stream.Used = chunk->Data() + kStrfCompression;
                return stream;
            }
            at = chunk->Next();
        }
        if (!haveStrh)
            return stream; // a stream list without a header: no stream to take
        return DamagedAt(bytes_, strl.Offset, Say(SentenceId::AviNoFormatChunk));
    }

    Status ReadStrh(const Chunk& strh, StreamCodes& stream)
    {
        if (strh.DataEnd - strh.Data() < kStrhMinLen)
            return DamagedAt(bytes_, strh.Offset, Say(SentenceId::AviChunkTooShort));
        if (auto read = Need(strh.Data(), kStrhMinLen); !read)
            return read;
        const std::size_t type = strh.Data() + kStrhType;
        stream.Type = CodeToText(CodeAt(bytes_.At(type, 4), 0));
        if (TagAt(bytes_, type, "vids") || TagAt(bytes_, type, "iavs"))
            stream.Descr = strh.Data() + kStrhHandler;
        return Done{};
    }

    static Failure NoVideo(const std::vector<std::string>& seen)
    {
        if (seen.empty())
            return Fail(FailureKind::NoVideoStream, Say(SentenceId::AviNoVideo));
        std::string streams;
        for (const std::string& type : seen)
            streams += (streams.empty() ? "" : ", ") + type;
        return Fail(FailureKind::NoVideoStream, Say(SentenceId::AviNoVideoHas, {Literal(streams)}));
    }

    HeaderBytes& bytes_;
    std::size_t chunks_ = 0;
};

std::optional<CodeField> FieldAt(const HeaderBytes& bytes, std::optional<std::size_t> offset)
{
    if (!offset)
        return std::nullopt;
    return CodeField{*offset, CodeAt(bytes.At(*offset, 4), 0)};
}

} // namespace

Result<HeaderImage> LoadAviHeader(HeaderSource& source, std::vector<std::uint8_t> bytes)
{
    HeaderBytes held(source, std::move(bytes), Say(kWhat), kMaxReadBeyond);
    // The usual layout's bytes are read at once; shorter files are refused.
    if (auto read = held.Need(0, AviReadLen); !read)
        return read.Error();
    RiffHeaderReader reader(held);
    const auto stream = reader.FindVideoStream();
    if (!stream)
        return stream.Error();
    HeaderLayout layout;
    layout.Format = HeaderFormat::Avi;
    layout.Used = FieldAt(held, stream->Used);
    layout.Descr = FieldAt(held, stream->Descr);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> fields;
    for (const auto& field : {layout.Used, layout.Descr})
        if (field)
            fields.emplace_back(field->Offset, field->Offset + 4);
    return HeaderImage{std::move(held).Keep(fields), layout};
}

} // namespace velmora
