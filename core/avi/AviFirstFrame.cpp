// The first frame of an AVI file's first video stream: the strl lists of
// LIST hdrl give the stream's number, then the chunks of LIST movi are
// walked by their headers to the first of that stream. OpenDML files keep
// their first frames in the same place; their index chunks are skipped.

#include "Bytes.h"
#include "header/FirstFrameReads.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace velmora {

namespace {

using framewalk::CannotFind;
using framewalk::Reads;

constexpr std::size_t kChunkHeaderLen = 8;
constexpr std::size_t kListHeaderLen = 12; // with the list's type
constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

struct Chunk {
    std::string Tag, Lead; // Lead: the first four bytes of its data, when it has them
    std::uint64_t Data = 0, End = 0;
    bool IsList(std::string_view type) const { return Tag == "LIST" && Lead == type; }
    std::uint64_t Next() const { return End + (End & 1); } // chunks are padded to even sizes
};

// The chunk at `at` within `parentEnd`; a list of all-ones size runs to the
// parent's end, as writers that cannot seek back leave it.
Result<Chunk> ChunkAt(Reads& reads, std::uint64_t at, std::uint64_t parentEnd)
{
    const std::size_t len = parentEnd - at >= kListHeaderLen ? kListHeaderLen : kChunkHeaderLen;
    const auto header = reads.Header(at, len);
    if (!header)
        return header.Error();
    const std::span<const std::uint8_t> bytes = *header;
    Chunk chunk{std::string(bytes.begin(), bytes.begin() + 4), {}, at + kChunkHeaderLen, 0};
    const std::uint32_t size = ReadLe32(bytes, 4);
    const bool isList = chunk.Tag == "LIST";
    if (len == kListHeaderLen && size >= 4)
        chunk.Lead = std::string(bytes.begin() + 8, bytes.begin() + 12);
    chunk.End = chunk.Data + size;
    // A list cut short, as in a file still being written or fetched, keeps its first frames.
    if (isList && (size == kAllOnes || chunk.End > parentEnd))
        chunk.End = parentEnd;
    if (chunk.End > parentEnd)
        return CannotFind(SentenceId::FrameChunkPastList, {Literal(std::to_string(at))});
    // Zero bytes where a chunk belongs (a hole, a file not yet written) name
    // no chunk; walking them 8 bytes at a time would find nothing.
    if (std::all_of(bytes.begin(), bytes.begin() + 8, [](std::uint8_t b) { return b == 0; }))
        return CannotFind(SentenceId::FrameZeroChunk, {Literal(std::to_string(at))});
    return chunk;
}

bool HasRoom(std::uint64_t at, std::uint64_t end) { return at < end && end - at >= kChunkHeaderLen; }

// The number of the first stream list of a video stream: "vids", or "iavs"
// for type-1 DV.
Result<unsigned> VideoStreamNumber(Reads& reads, const Chunk& hdrl)
{
    unsigned number = 0;
    for (std::uint64_t at = hdrl.Data + 4; HasRoom(at, hdrl.End);) {
        const auto chunk = ChunkAt(reads, at, hdrl.End);
        if (!chunk)
            return chunk.Error();
        if (chunk->IsList("strl")) {
            const auto strh = ChunkAt(reads, chunk->Data + 4, chunk->End);
            if (!strh)
                return strh.Error();
            if (strh->Tag == "strh" && (strh->Lead == "vids" || strh->Lead == "iavs"))
                return number;
            ++number;
        }
        at = chunk->Next();
    }
    return CannotFind(SentenceId::FrameNoVideoList);
}

// "NNdc" compressed, "NNdb" uncompressed, "NN__" the interleaved DV of a type-1 stream.
bool IsFrameOf(const std::string& tag, unsigned number)
{
    const std::string kind = tag.substr(2);
    return number < 100 && tag[0] == char('0' + number / 10) && tag[1] == char('0' + number % 10) &&
           (kind == "dc" || kind == "db" || kind == "__");
}

// Frames may sit in "rec " lists; a chunk of no size is a dropped frame.
Result<std::vector<std::uint8_t>> FrameIn(Reads& reads, const Chunk& movi, unsigned number)
{
    for (std::uint64_t at = movi.Data + 4; HasRoom(at, movi.End);) {
        const auto chunk = ChunkAt(reads, at, movi.End);
        if (!chunk)
            return chunk.Error();
        if (chunk->IsList("rec ")) {
            at = chunk->Data + 4;
            continue;
        }
        if (IsFrameOf(chunk->Tag, number) && chunk->End > chunk->Data)
            return reads.Frame(chunk->Data, chunk->End - chunk->Data);
        at = chunk->Next();
    }
    return CannotFind(SentenceId::FrameMoviNoFrame);
}

} // namespace

Result<std::vector<std::uint8_t>> AviFirstFrame(HeaderSource& source)
{
    Reads reads(source);
    const auto riff = reads.Header(0, kListHeaderLen);
    if (!riff)
        return riff.Error();
    if (!HasTag(*riff, 0, "RIFF") || !HasTag(*riff, 8, "AVI "))
        return CannotFind(SentenceId::FrameNotAvi);
    // The RIFF size is not trusted: writers to a pipe leave it unset.
    const std::uint64_t end = reads.Size();
    std::optional<unsigned> number;
    for (std::uint64_t at = kListHeaderLen; HasRoom(at, end);) {
        const auto chunk = ChunkAt(reads, at, end);
        if (!chunk)
            return chunk.Error();
        if (chunk->IsList("hdrl")) {
            auto found = VideoStreamNumber(reads, *chunk);
            if (!found)
                return found.Error();
            number = *found;
        } else if (chunk->IsList("movi")) {
            if (!number)
                return CannotFind(SentenceId::FrameMoviFirst);
            return FrameIn(reads, *chunk, *number);
        }
        at = chunk->Next();
    }
    return CannotFind(SentenceId::FrameNoMovi);
}

} // namespace velmora
