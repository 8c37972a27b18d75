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
constexpr std::size_t kAvihSizeOffset = 28;
constexpr std::size_t kStrhSizeOffset = 104;
constexpr std::uint32_t kUsualChunkSize = 56;

std::string Found(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return DescribeTag(bytes, at) + " at offset " + std::to_string(at);
}

} // namespace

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
    if (bytes.size() < AviReadLen)
        return LoadResult::Refuse(TooShort(bytes.size(), AviReadLen, "an AVI header"));
    if (auto problem = CheckAviLayout(bytes))
        return LoadResult::Refuse(*problem);
    HeaderImage image;
    image.IsOgm = false;
    image.WriteLen = AviWriteLen;
    image.Used = {AviUsedOffset, CodeAt(bytes, AviUsedOffset)};
    image.Descr = CodeField{AviDescrOffset, CodeAt(bytes, AviDescrOffset)};
    image.Bytes = std::move(bytes);
    return {std::move(image), {}};
}

void StoreAviCodes(std::span<std::uint8_t> headerBuf, const HeaderImage& image, const FourCC& used, const FourCC& descr)
{
    std::copy(descr.begin(), descr.end(), headerBuf.begin() + std::ptrdiff_t(image.Descr->Offset));
    std::copy(used.begin(), used.end(), headerBuf.begin() + std::ptrdiff_t(image.Used.Offset));
}

} // namespace velmora
