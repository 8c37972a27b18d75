#include "OgmPage.h"

#include "Bytes.h"
#include "OggCrc.h"

#include <algorithm>
#include <numeric>

namespace velmora {

namespace {

constexpr std::uint8_t kBeginningOfStream = 0x02;

bool IsOgmVideoHeader(std::span<const std::uint8_t> packet)
{
    static constexpr std::uint8_t kVideo[8] = {'v', 'i', 'd', 'e', 'o', 0, 0, 0};
    return packet.size() >= OgmHeaderMinLen && packet[0] == 1 &&
           std::equal(std::begin(kVideo), std::end(kVideo), packet.begin() + 1);
}

// Length of the first packet's part on this page: lacing values up to and
// including the first one below 255.
std::size_t FirstPacketLen(std::span<const std::uint8_t> lacing)
{
    std::size_t len = 0;
    for (std::uint8_t value : lacing) {
        len += value;
        if (value < 255)
            break;
    }
    return len;
}

struct Page {
    std::size_t Offset = 0, BodyOffset = 0, End = 0, FirstPacketLen = 0;
};

// Reads and checks the whole page at `at`, in the order a page is trusted:
// capture pattern, version, segment table, body, checksum.
std::optional<Page> ReadPage(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t at,
                             std::string& problem)
{
    const auto need = [&](std::size_t end) {
        auto missing = ReadHeaderUpTo(source, bytes, end, "Ogg stream headers");
        problem = missing.value_or(std::string());
        return !missing;
    };
    const auto refuse = [&](const std::string& what) {
        problem = "Its Ogg page at offset " + std::to_string(at) + " " + what;
        return std::nullopt;
    };
    if (!need(at + OggSegmentTableOffset))
        return std::nullopt;
    if (!HasTag(bytes, at, "OggS"))
        return refuse("does not begin \"OggS\".");
    if (bytes[at + 4] != 0)
        return refuse("has stream structure version " + std::to_string(bytes[at + 4]) + "; only version 0 exists.");
    const std::size_t segments = bytes[at + OggSegmentCountOffset];
    if (segments == 0)
        return refuse("has no segments.");
    Page page{at, at + OggSegmentTableOffset + segments};
    if (!need(page.BodyOffset))
        return std::nullopt;
    const auto lacing = std::span(bytes).subspan(at + OggSegmentTableOffset, segments);
    page.End = page.BodyOffset + std::accumulate(lacing.begin(), lacing.end(), std::size_t(0));
    page.FirstPacketLen = FirstPacketLen(lacing);
    if (!need(page.End))
        return std::nullopt;
    if (!OggPageChecksumValid(std::span(bytes).subspan(at, page.End - at)))
        return refuse("is damaged: the page checksum does not match.");
    return page;
}

bool HoldsOgmVideoHeader(const std::vector<std::uint8_t>& bytes, const Page& page)
{
    return IsOgmVideoHeader(std::span(bytes).subspan(page.BodyOffset, page.FirstPacketLen));
}

HeaderImage OgmImage(std::vector<std::uint8_t> bytes, const Page& page)
{
    HeaderImage image;
    image.IsOgm = true;
    image.PageOffset = page.Offset;
    image.WriteLen = std::int32_t(page.End);
    const std::size_t code = page.BodyOffset + OgmSubtypeInPacket;
    image.Used = {code, CodeAt(bytes, code)};
    image.Bytes = std::move(bytes);
    return image;
}

} // namespace

LoadResult LoadOgmHeader(HeaderSource& source, std::vector<std::uint8_t> bytes)
{
    constexpr const char* kNoVideo = "No OGM video stream header is among its first Ogg pages.";
    std::string problem;
    // Usually the first page; otherwise the beginning-of-stream pages that
    // follow it, one per stream, until one holds the video stream's header.
    for (std::size_t at = 0;;) {
        const auto page = ReadPage(source, bytes, at, problem);
        if (!page)
            return LoadResult::Refuse(problem);
        if (HoldsOgmVideoHeader(bytes, *page))
            return {OgmImage(std::move(bytes), *page), {}};
        if (!(bytes[at + 5] & kBeginningOfStream))
            return LoadResult::Refuse(kNoVideo);
        at = page->End;
        if (auto error = source.ReadUpTo(bytes, at + OggSegmentTableOffset))
            return LoadResult::ReadFailed(*error);
        if (bytes.size() == at || (bytes.size() >= at + 6 && !(bytes[at + 5] & kBeginningOfStream)))
            return LoadResult::Refuse(kNoVideo);
    }
}

void StoreOgmCode(std::span<std::uint8_t> headerBuf, const HeaderImage& image, const FourCC& used)
{
    std::copy(used.begin(), used.end(), headerBuf.begin() + std::ptrdiff_t(image.Used.Offset));
    OggPageUpdateChecksum(headerBuf.subspan(image.PageOffset, std::size_t(image.WriteLen) - image.PageOffset));
}

} // namespace velmora
