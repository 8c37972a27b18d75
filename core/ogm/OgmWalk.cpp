#include "ogm/OgmWalk.h"

#include "Bytes.h"
#include "checksum/OggCrc.h"
#include "ogm/OggPage.h"

#include <algorithm>
#include <numeric>

namespace velmora {

namespace {

constexpr WordsId kWhat = WordsId::PartOgg;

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

Failure PageRefused(std::size_t at, const std::string& what, FailureKind kind = FailureKind::Damaged)
{
    return Fail(kind, "Its Ogg page at offset " + std::to_string(at) + " " + what);
}

bool ChecksumMatches(const std::vector<std::uint8_t>& bytes, const Page& page)
{
    return OggPageChecksumValid(std::span(bytes).subspan(page.Offset, page.End - page.Offset));
}

// Where the page holds the video header, a write of Velmora's that was cut
// short may leave exactly this, and repair looks at it. Velmora writes no
// other page, so a checksum failing there is damage of some other kind.
Failure ChecksumRefused(std::size_t at, bool holdsCode)
{
    if (!holdsCode)
        return Fail(FailureKind::Damaged, Say(WordsId::OggPageChecksumOther, {Literal(std::to_string(at))}));
    return Fail(FailureKind::Damaged, Say(WordsId::OggPageChecksum, {Literal(std::to_string(at))}));
}

// Reads and checks the whole page at `at`, in the order a page is trusted:
// capture pattern, version, segment table, body. Its checksum is left to
// the caller, who knows whether the page holds the code.
Result<Page> ReadPage(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t at)
{
    if (auto read = NeedBytes(source, bytes, at + ogg::HeaderLen, Say(kWhat)); !read)
        return read.Error();
    const auto page = std::span<const std::uint8_t>(bytes).subspan(at);
    if (!HasTag(page, 0, "OggS"))
        return PageRefused(at, "does not begin \"OggS\".");
    if (ogg::Version(page) != 0)
        return PageRefused(at, "has stream structure version " + std::to_string(ogg::Version(page)) +
                                   "; only version 0 exists.");
    const std::size_t segments = ogg::SegmentCount(page);
    if (segments == 0)
        return PageRefused(at, "has no segments.");
    Page found{at, at + ogg::HeaderLen + segments};
    if (auto read = NeedBytes(source, bytes, found.BodyOffset, Say(kWhat)); !read)
        return read.Error();
    const auto lacing = ogg::Lacing(std::span<const std::uint8_t>(bytes).subspan(at));
    found.End = found.BodyOffset + std::accumulate(lacing.begin(), lacing.end(), std::size_t(0));
    found.FirstPacketLen = FirstPacketLen(lacing);
    if (auto read = NeedBytes(source, bytes, found.End, Say(kWhat)); !read)
        return read.Error();
    return found;
}

bool HoldsOgmVideoHeader(const std::vector<std::uint8_t>& bytes, const Page& page)
{
    return IsOgmVideoHeader(std::span(bytes).subspan(page.BodyOffset, page.FirstPacketLen));
}

HeaderImage OgmImage(std::vector<std::uint8_t> bytes, const Page& page)
{
    const std::size_t code = page.BodyOffset + OgmSubtypeInPacket;
    const ChecksumField checksum{ChecksumKind::OggPage, page.Offset + ogg::ChecksumAt, page.Offset, page.End};
    HeaderLayout layout;
    layout.Format = HeaderFormat::Ogm;
    layout.Used = CodeField{code, CodeAt(bytes, code)};
    layout.Checksums = {checksum};
    return {{Region{0, std::move(bytes)}}, layout};
}

// After the page at `end`: true when another beginning-of-stream page may
// follow. Reads that page's fixed header through the capped helper.
Result<bool> AnotherStreamFollows(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end)
{
    if (auto read = ReadCapped(source, bytes, end + ogg::HeaderLen); !read)
        return read.Error();
    if (bytes.size() == end)
        return false; // the file ends after the page
    if (bytes.size() > end + ogg::HeaderTypeAt)
        return ogg::IsBeginningOfStream(std::span<const std::uint8_t>(bytes).subspan(end));
    return true; // a short page: ReadPage says why
}

// Usually the first page; otherwise the beginning-of-stream pages that
// follow it, one per stream, until one holds the video stream's header.
// `forRepair` lets that one page, and no other, fail its checksum.
Result<HeaderImage> FindVideoPage(HeaderSource& source, std::vector<std::uint8_t> bytes, bool forRepair)
{
    const Failure noVideo = Fail(FailureKind::NoVideoStream, Say(WordsId::OgmNoVideo));
    for (std::size_t at = 0;;) {
        const auto page = ReadPage(source, bytes, at);
        if (!page)
            return page.Error();
        const bool holdsCode = HoldsOgmVideoHeader(bytes, *page);
        if (!(holdsCode && forRepair) && !ChecksumMatches(bytes, *page))
            return ChecksumRefused(at, holdsCode);
        if (holdsCode)
            return OgmImage(std::move(bytes), *page);
        if (!ogg::IsBeginningOfStream(std::span<const std::uint8_t>(bytes).subspan(at)))
            return noVideo;
        const auto more = AnotherStreamFollows(source, bytes, page->End);
        if (!more)
            return more.Error();
        if (!*more)
            return noVideo;
        at = page->End;
    }
}

} // namespace

Result<HeaderImage> LoadOgmHeader(HeaderSource& source, std::vector<std::uint8_t> bytes)
{
    return FindVideoPage(source, std::move(bytes), false);
}

Result<HeaderImage> LoadOgmHeaderForRepair(HeaderSource& source, std::vector<std::uint8_t> bytes)
{
    return FindVideoPage(source, std::move(bytes), true);
}

bool IsOggCapture(std::span<const std::uint8_t> bytes) { return bytes.size() >= 4 && HasTag(bytes, 0, "OggS"); }

} // namespace velmora
