// The first frame of an OGM file's video stream: the serial number of the
// beginning-of-stream page that holds the OGM video header, then the first
// data packet of that stream, gathered across its pages. Page bodies of
// other streams are skipped unread.

#include "Bytes.h"
#include "header/FirstFrameReads.h"
#include "ogm/OggPage.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace velmora {

namespace {

using framewalk::CannotFind;
using framewalk::Reads;

constexpr std::size_t kVideoHeaderLen = 9;   // type 1, then "video" padded to eight bytes
constexpr std::uint8_t kHeaderPacket = 0x01; // set in the first byte of every header packet
// The most of a packet gathered: the frame bound, and its type and length bytes.
constexpr std::size_t kPacketMaxLen = FirstFrameMaxLen + 8;

struct Page {
    std::uint32_t Serial = 0;
    std::uint8_t Type = 0;
    std::vector<std::uint8_t> Lacing;
    std::uint64_t Body = 0, End = 0;
};

Result<Page> PageAt(Reads& reads, std::uint64_t at)
{
    const auto header = reads.Header(at, ogg::HeaderLen);
    if (!header)
        return header.Error();
    if (!HasTag(*header, 0, "OggS") || ogg::Version(*header) != 0)
        return CannotFind(SentenceId::FrameNoOggPage, {Literal(std::to_string(at))});
    auto lacing = reads.Header(at + ogg::HeaderLen, ogg::SegmentCount(*header));
    if (!lacing)
        return lacing.Error();
    Page page{ogg::Serial(*header), ogg::HeaderType(*header), std::move(*lacing), 0, 0};
    page.Body = at + ogg::HeaderLen + page.Lacing.size();
    page.End = page.Body + std::accumulate(page.Lacing.begin(), page.Lacing.end(), std::uint64_t(0));
    return page;
}

Result<bool> HoldsVideoHeader(Reads& reads, const Page& page)
{
    if (!(page.Type & ogg::BeginningOfStream) || page.End - page.Body < kVideoHeaderLen)
        return false;
    const auto packet = reads.Header(page.Body, kVideoHeaderLen);
    if (!packet)
        return packet.Error();
    static constexpr std::uint8_t kVideo[kVideoHeaderLen] = {1, 'v', 'i', 'd', 'e', 'o', 0, 0, 0};
    return std::equal(std::begin(kVideo), std::end(kVideo), packet->begin());
}

// A data packet's first byte gives how many length bytes follow it.
std::size_t PrefixLen(std::uint8_t first) { return 1 + (((first >> 6) & 3) | ((first & 2) << 1)); }

// Gathers the video stream's packets segment by segment: header packets are
// skipped after their first byte; the first data packet is the frame.
class PacketGatherer {
public:
    explicit PacketGatherer(Reads& reads) : reads_(reads) {}

    // True once the frame is whole, or as much of it as is taken.
    Result<bool> Take(const Page& page)
    {
        std::uint64_t at = page.Body;
        for (std::size_t i = 0; i < page.Lacing.size(); ++i) {
            const std::uint8_t len = page.Lacing[i];
            if (i == 0 && !(page.Type & ogg::Continued))
                open_ = false;
            if (auto seen = Segment(at, len); !seen)
                return seen.Error();
            at += len;
            if (len < 255)
                open_ = false;
            if (!frame_.empty() && (!open_ || frame_.size() >= kPacketMaxLen))
                return true;
        }
        return false;
    }

    std::vector<std::uint8_t> Frame() const
    {
        const std::size_t from = std::min(PrefixLen(frame_[0]), frame_.size());
        const std::size_t to = std::min(from + FirstFrameMaxLen, frame_.size());
        return {frame_.begin() + std::ptrdiff_t(from), frame_.begin() + std::ptrdiff_t(to)};
    }

private:
    Status Segment(std::uint64_t at, std::uint8_t len)
    {
        if (!open_ && len > 0) {
            const auto first = reads_.Header(at, 1);
            if (!first)
                return first.Error();
            open_ = true;
            isData_ = !((*first)[0] & kHeaderPacket);
        }
        if (!open_ || !isData_ || len == 0)
            return Done{};
        const auto bytes = reads_.Frame(at, std::min<std::size_t>(len, kPacketMaxLen - frame_.size()));
        if (!bytes)
            return bytes.Error();
        frame_.insert(frame_.end(), bytes->begin(), bytes->end());
        return Done{};
    }

    Reads& reads_;
    bool open_ = false, isData_ = false;
    std::vector<std::uint8_t> frame_;
};

} // namespace

Result<std::vector<std::uint8_t>> OgmFirstFrame(HeaderSource& source)
{
    Reads reads(source);
    std::optional<std::uint32_t> serial;
    PacketGatherer gatherer(reads);
    for (std::uint64_t at = 0; at < reads.Size();) {
        const auto page = PageAt(reads, at);
        if (!page)
            return page.Error();
        if (!serial) {
            const auto video = HoldsVideoHeader(reads, *page);
            if (!video)
                return video.Error();
            if (*video)
                serial = page->Serial;
            else if (!(page->Type & ogg::BeginningOfStream))
                return CannotFind(SentenceId::FrameNoOgmVideo);
        }
        if (serial == page->Serial) {
            const auto whole = gatherer.Take(*page);
            if (!whole)
                return whole.Error();
            if (*whole)
                return gatherer.Frame();
        }
        at = page->End;
    }
    return CannotFind(SentenceId::FrameNoDataPacket);
}

} // namespace velmora
