#include "ogm/OgmWalk.h"

#include "Bytes.h"
#include "ogm/OggPage.h"

#include <algorithm>
#include <numeric>

namespace velmora {

namespace {

constexpr SentenceId kWhat = SentenceId::PartOgg;

// Each beginning-of-stream page before the video stream's is read whole, so
// that its checksum is checked: the walk is bounded by pages and by bytes.
constexpr std::size_t kMaxPages = 4096;
constexpr std::uint64_t kMaxReadBeyond = std::uint64_t(16) << 20;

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

Failure PageRefused(std::size_t at, SentenceId what, std::vector<Sentence> more = {})
{
    more.insert(more.begin(), Literal(std::to_string(at)));
    return Fail(FailureKind::Damaged, Say(what, std::move(more)));
}

bool ChecksumMatches(const HeaderBytes& bytes, const Page& page)
{
    return OggPageChecksumValid(bytes.At(page.Offset, page.End - page.Offset));
}

// Where the page holds the video header, a write of Velmora's that was cut
// short may leave exactly this, and repair looks at it. Velmora writes no
// other page, so a checksum failing there is damage of some other kind.
Failure ChecksumRefused(std::size_t at, bool holdsCode)
{
    if (!holdsCode)
        return Fail(FailureKind::Damaged, Say(SentenceId::OggPageChecksumOther, {Literal(std::to_string(at))}));
    return Fail(FailureKind::Damaged, Say(SentenceId::OggPageChecksum, {Literal(std::to_string(at))}));
}

// Reads and checks the whole page at `at`, in the order a page is trusted:
// capture pattern, version, segment table, body. Its checksum is left to
// the caller, who knows whether the page holds the code.
Result<Page> ReadPage(HeaderBytes& bytes, std::size_t at)
{
    if (auto read = bytes.Need(at, ogg::HeaderLen); !read)
        return read.Error();
    const auto page = bytes.At(at, ogg::HeaderLen);
    if (!HasTag(page, 0, "OggS"))
        return PageRefused(at, SentenceId::OggNotOggS);
    if (ogg::Version(page) != 0)
        return PageRefused(at, SentenceId::OggVersion, {Literal(std::to_string(ogg::Version(page)))});
    const std::size_t segments = ogg::SegmentCount(page);
    if (segments == 0)
        return PageRefused(at, SentenceId::OggNoSegments);
    Page found{at, at + ogg::HeaderLen + segments};
    if (auto read = bytes.Need(at, ogg::HeaderLen + segments); !read)
        return read.Error();
    const auto lacing = ogg::Lacing(bytes.At(at, ogg::HeaderLen + segments));
    found.End = found.BodyOffset + std::accumulate(lacing.begin(), lacing.end(), std::size_t(0));
    found.FirstPacketLen = FirstPacketLen(lacing);
    if (auto read = bytes.Need(at, found.End - at); !read)
        return read.Error();
    return found;
}

bool HoldsOgmVideoHeader(const HeaderBytes& bytes, const Page& page)
{
    return IsOgmVideoHeader(bytes.At(page.BodyOffset, page.FirstPacketLen));
}

HeaderImage OgmImage(HeaderBytes bytes, const Page& page)
{
    const std::size_t code = page.BodyOffset + OgmSubtypeInPacket;
    const ChecksumField checksum{ChecksumKind::OggPage, page.Offset + ogg::ChecksumAt, page.Offset, page.End};
    HeaderLayout layout;
    layout.Format = HeaderFormat::Ogm;
    layout.Used = CodeField{code, CodeAt(bytes.At(code, 4), 0)};
    layout.Checksums = {checksum};
    const std::pair<std::uint64_t, std::uint64_t> keep[] = {{page.Offset, page.End}};
    return {std::move(bytes).Keep(keep), layout};
}

// After the page at `end`: true when another beginning-of-stream page may
// follow. Reads that page's header type, where the file holds it.
Result<bool> AnotherStreamFollows(HeaderBytes& bytes, std::size_t end)
{
    if (bytes.FileSize() <= end)
        return false; // the file ends after the page
    if (bytes.FileSize() <= end + ogg::HeaderTypeAt)
        return true; // a short page: ReadPage says why
    if (auto read = bytes.Need(end, ogg::HeaderTypeAt + 1); !read)
        return read.Error();
    return bool(bytes.At(end + ogg::HeaderTypeAt, 1)[0] & ogg::BeginningOfStream);
}

// Usually the first page; otherwise the beginning-of-stream pages that
// follow it, one per stream, until one holds the video stream's header.
// `forRepair` lets that one page, and no other, fail its checksum.
Result<HeaderImage> FindVideoPage(HeaderSource& source, std::vector<std::uint8_t> first, bool forRepair)
{
    const Failure noVideo = Fail(FailureKind::NoVideoStream, Say(SentenceId::OgmNoVideo));
    HeaderBytes bytes(source, std::move(first), Say(kWhat), kMaxReadBeyond);
    for (std::size_t at = 0, pages = 1;; ++pages) {
        if (pages > kMaxPages)
            return Fail(FailureKind::UnknownFormat,
                        Say(SentenceId::HeaderWalkBound,
                            {Say(kWhat), Literal(std::to_string(kMaxPages)), Say(SentenceId::WalkPages)}));
        const auto page = ReadPage(bytes, at);
        if (!page)
            return page.Error();
        const bool holdsCode = HoldsOgmVideoHeader(bytes, *page);
        if (!(holdsCode && forRepair) && !ChecksumMatches(bytes, *page))
            return ChecksumRefused(at, holdsCode);
        if (holdsCode)
            return OgmImage(std::move(bytes), *page);
        if (!ogg::IsBeginningOfStream(bytes.At(at, ogg::HeaderLen)))
            return noVideo;
        const auto more = AnotherStreamFollows(bytes, page->End);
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
