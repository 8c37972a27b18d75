/*
 * Finds the two codes in an AVI header and writes new ones over them. LoadAviHeader first compares
 * the bytes with the usual layout and takes the fixed offsets when they match; otherwise AviWalk
 * steps from chunk to chunk, growing the same buffer as it needs more. Both ways end in AviImage,
 * which records where the codes lie, and StoreAviCodes later writes at those offsets. Offsets
 * count from the start of the file, so they index the buffer directly.
 */
#include "AviHeader.h"

#include "Bytes.h"

#include <algorithm>
#include <string_view>

namespace velmora {

namespace {

struct ExpectedTag {
    std::size_t Offset;
    std::string_view Tag;
};

// RIFF "AVI ", LIST hdrl with a 56-byte avih, then the first stream's
// LIST strl with a 56-byte video strh followed by its strf.
constexpr ExpectedTag kUsualLayout[] = {
    {0, "RIFF"},  {8, "AVI "},  {12, "LIST"},  {20, "hdrl"},  {24, "avih"},
    {88, "LIST"}, {96, "strl"}, {100, "strh"}, {108, "vids"}, {164, "strf"},
};
// A chunk's size field follows its four-byte tag: avih at 24 puts it at 28, strh at 100 puts it at
// 104.
constexpr std::size_t kAvihSizeOffset = 28;
constexpr std::size_t kStrhSizeOffset = 104;
// With this size avih's data runs from 32 to 88 and strh's from 108 to 164, just where
// kUsualLayout expects the next tags.
constexpr std::uint32_t kUsualChunkSize = 56;

constexpr std::size_t kStrhHandler = 4;      // fccHandler within strh's data
constexpr std::size_t kStrhMinLen = 8;       // fccType, fccHandler
constexpr std::size_t kStrfCompression = 16; // biCompression within strf's data
constexpr std::size_t kStrfMinLen = 20;

std::string Found(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return DescribeTag(bytes, at) + " at offset " + std::to_string(at);
}

struct Chunk {
    std::size_t Offset = 0;
    // Counts the data only, without the 8-byte header or the pad byte.
    std::uint32_t Size = 0;
    std::size_t Data() const { return Offset + 8; }
    std::size_t DataEnd() const { return Data() + Size; }
    std::size_t Next() const { return DataEnd() + (Size & 1); } // chunks are padded to even sizes
};

struct CodeOffsets {
    std::size_t Descr, Used;
};

// Walks the RIFF header to the first video stream, reading no more of the
// file than it needs and never past HeaderBufSize. Every size is checked
// against its list and the bytes read before anything is taken from it.
class AviWalk {
public:
    AviWalk(HeaderSource& source, std::vector<std::uint8_t>& bytes) : source_(source), bytes_(bytes) {}

    std::optional<CodeOffsets> FindVideoCodes()
    {
        // Need(24) covers all four tags tested here; it must run first because Expect indexes
        // bytes_ directly.
        if (!Need(24) || !Expect(0, "RIFF") || !Expect(8, "AVI ") || !Expect(12, "LIST") || !Expect(20, "hdrl"))
            return std::nullopt;
        const auto hdrl = ChunkAt(12, SIZE_MAX);
        if (!hdrl || !Need(32) || !Expect(24, "avih"))
            return std::nullopt;
        const std::size_t hdrlEnd = hdrl->DataEnd();
        const auto avih = ChunkAt(24, hdrlEnd);
        if (!avih)
            return std::nullopt;
        // Each stream's LIST strl in order; JUNK, vprp, odml and the like are skipped.
        for (std::size_t at = avih->Next(); at + 8 <= hdrlEnd && !problem_;) {
            const auto chunk = ChunkAt(at, hdrlEnd);
            if (!chunk)
                return std::nullopt;
            // A list of another kind of stream yields no codes and no problem, so the walk moves
            // on; a damaged one sets problem_, which ends the loop.
            if (IsList(*chunk, "strl"))
                if (auto codes = VideoCodesIn(*chunk))
                    return codes;
            at = chunk->Next();
        }
        if (!problem_)
            problem_ = "Its header holds no video stream.";
        return std::nullopt;
    }

    const std::optional<std::string>& Problem() const { return problem_; }

private:
    bool Need(std::size_t end)
    {
        if (auto problem = ReadHeaderUpTo(source_, bytes_, end, "AVI header"))
            return Refuse(*problem);
        return true;
    }

    bool Refuse(std::string problem)
    {
        problem_ = std::move(problem);
        return false;
    }

    bool Expect(std::size_t at, std::string_view tag)
    {
        if (HasTag(bytes_, at, tag))
            return true;
        return Refuse("It is not an AVI file that can be patched: \"" + std::string(tag) +
                      "\" was expected where the file has " + Found(bytes_, at) + ".");
    }

    // The chunk header at `at`, whose data must end within `parentEnd`.
    std::optional<Chunk> ChunkAt(std::size_t at, std::size_t parentEnd)
    {
        if (!Need(at + 8))
            return std::nullopt;
        const Chunk chunk{at, ReadLe32(bytes_, at + 4)};
        // Added in 64 bits so that a size near 4 GiB cannot wrap where size_t has 32 bits and slip
        // under parentEnd.
        if (std::uint64_t(chunk.Data()) + chunk.Size > parentEnd) {
            Refuse("Its header is damaged: the chunk " + Found(bytes_, at) + " claims " + std::to_string(chunk.Size) +
                   " bytes, more than its list holds.");
            return std::nullopt;
        }
        return chunk;
    }

    bool IsList(const Chunk& chunk, std::string_view type)
    {
        // The size test precedes Need, so a LIST too short to hold a type is passed over rather
        // than read into what follows it.
        return HasTag(bytes_, chunk.Offset, "LIST") && chunk.Size >= 4 && Need(chunk.Data() + 4) &&
               HasTag(bytes_, chunk.Data(), type);
    }

    // The codes of the stream in this strl list, if it is a video stream.
    std::optional<CodeOffsets> VideoCodesIn(const Chunk& strl)
    {
        std::optional<std::size_t> descr, used;
        // Chunks start after the four-byte list type. In the usual layout strl at 88 has its data
        // at 96, so strh is found at 100, its handler at 108 + 4 = 112, strf at 164 and its
        // compression at 172 + 16 = 188.
        for (std::size_t at = strl.Data() + 4; at + 8 <= strl.DataEnd() && !(descr && used);) {
            const auto chunk = ChunkAt(at, strl.DataEnd());
            if (!chunk)
                return std::nullopt;
            if (HasTag(bytes_, at, "strh")) {
                if (chunk->Size < kStrhMinLen || !Need(chunk->DataEnd()))
                    return RefuseAt(at, "is too short");
                if (!HasTag(bytes_, chunk->Data(), "vids"))
                    return std::nullopt; // another kind of stream
                descr = chunk->Data() + kStrhHandler;
            } else if (HasTag(bytes_, at, "strf") && descr) {
                if (chunk->Size < kStrfMinLen || !Need(chunk->DataEnd()))
                    return RefuseAt(at, "is too short");
                used = chunk->Data() + kStrfCompression;
            }
            at = chunk->Next();
        }
        // A list without strh is skipped like another kind of stream, with no problem set.
        if (!descr)
            return std::nullopt;
        if (!used)
            return RefuseAt(strl.Offset, "has a video stream header but no format chunk after it");
        return CodeOffsets{*descr, *used};
    }

    std::optional<CodeOffsets> RefuseAt(std::size_t at, const std::string& what)
    {
        // When Need failed, its own message is already set and is kept.
        if (!problem_)
            Refuse("Its header is damaged: the chunk " + Found(bytes_, at) + " " + what + ".");
        return std::nullopt;
    }

    HeaderSource& source_;
    std::vector<std::uint8_t>& bytes_;
    std::optional<std::string> problem_;
};

HeaderImage AviImage(std::vector<std::uint8_t> bytes, CodeOffsets codes)
{
    HeaderImage image;
    image.IsOgm = false;
    // Ends after the later code: offsets 112 and 188 give 192.
    image.WriteLen = std::int32_t(std::max(codes.Descr, codes.Used) + 4);
    image.Used = {codes.Used, CodeAt(bytes, codes.Used)};
    image.Descr = CodeField{codes.Descr, CodeAt(bytes, codes.Descr)};
    // Moved last, since CodeAt reads from bytes above.
    image.Bytes = std::move(bytes);
    return image;
}

} // namespace

// Reports the first mismatch, tags before sizes. Its furthest read is the strf tag, bytes 164 to
// 167.
std::optional<std::string> CheckAviLayout(std::span<const std::uint8_t> bytes)
{
    for (const auto& [offset, tag] : kUsualLayout)
        if (!HasTag(bytes, offset, tag))
            return "It is not an AVI file with the usual header layout: \"" + std::string(tag) +
                   "\" was expected where the file has " + Found(bytes, offset) + ".";
    for (std::size_t at : {kAvihSizeOffset, kStrhSizeOffset})
        if (ReadLe32(bytes, at) != kUsualChunkSize)
            return "It is not an AVI file with the usual header layout: the chunk size at offset " +
                   std::to_string(at) + " is " + std::to_string(ReadLe32(bytes, at)) + ", not 56.";
    return std::nullopt;
}

LoadResult LoadAviHeader(HeaderSource& source, std::vector<std::uint8_t> bytes)
{
    if (auto error = source.ReadUpTo(bytes, AviReadLen))
        return LoadResult::ReadFailed(*error);
    // The usual layout: 193 bytes read, the codes at their fixed places.
    if (bytes.size() == AviReadLen && !CheckAviLayout(bytes))
        return {AviImage(std::move(bytes), {AviDescrOffset, AviUsedOffset}), {}};
    // Starts again from offset 0 on the bytes already read; a file shorter than AviReadLen also
    // comes here and can still pass.
    AviWalk walk(source, bytes);
    const auto codes = walk.FindVideoCodes();
    // Each path of FindVideoCodes that returns nothing has set a problem, which this dereference
    // relies on.
    if (!codes)
        return LoadResult::Refuse(*walk.Problem());
    return {AviImage(std::move(bytes), *codes), {}};
}

// `image` must come from AviImage, which fills Descr, and `headerBuf` must hold at least
// image.WriteLen bytes.
void StoreAviCodes(std::span<std::uint8_t> headerBuf, const HeaderImage& image, const FourCC& used, const FourCC& descr)
{
    std::copy(descr.begin(), descr.end(), headerBuf.begin() + std::ptrdiff_t(image.Descr->Offset));
    std::copy(used.begin(), used.end(), headerBuf.begin() + std::ptrdiff_t(image.Used.Offset));
}

} // namespace velmora
