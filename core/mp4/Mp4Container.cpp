#include "mp4/Mp4Container.h"

#include "mp4/Mp4Walk.h"

#include <algorithm>

namespace velmora {

namespace {

const Mp4Layout& Detail(const HeaderLayout& layout) { return std::any_cast<const Mp4Layout&>(layout.Detail); }

} // namespace

// The walk reads many small box headers and payloads close together: each
// read that misses fetches a window, so that a moov, wherever it lies, costs
// a few reads from the storage rather than one per box. A read right after
// the last window takes a long one, as the walk goes on through small boxes; one
// far from it, a short one, as the walk has hopped over a large table or
// into the samples, where it needs a header and a few entries. The windows
// stop at a bound, after which reads are exact again: the top-level boxes of
// a fragmented file lie far apart, and a window each would read far more
// than the walk needs.
constexpr std::size_t kWindow = 0x1000, kFarWindow = 0x200;
constexpr std::uint64_t kWindowsAtMost = 16 * kWindow;

class ReadAhead final : public HeaderSource {
public:
    explicit ReadAhead(HeaderSource& file) : file_(file) {}
    std::uint64_t Size() const override { return file_.Size(); }
    void WillRead(std::uint64_t offset, std::uint64_t len) override { file_.WillRead(offset, len); }
    Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf) override
    {
        const Region* window = Holding(offset, buf.size());
        if (!window) {
            const bool near =
                !windows_.empty() && offset >= windows_.back().End() && offset - windows_.back().End() < kFarWindow;
            const std::size_t size = std::size_t(std::min<std::uint64_t>(
                near || windows_.empty() ? kWindow : kFarWindow, file_.Size() - std::min(offset, file_.Size())));
            if (buf.size() > size || fetched_ + size > kWindowsAtMost)
                return file_.ReadAt(offset, buf);
            auto filled = Fill(offset, size);
            if (!filled)
                return filled.Error();
            window = *filled;
        }
        const std::size_t from = std::size_t(offset - window->Offset);
        const std::size_t n = std::min(buf.size(), window->Bytes.size() - std::min(from, window->Bytes.size()));
        std::copy_n(window->Bytes.begin() + std::ptrdiff_t(from), n, buf.begin());
        return n;
    }

private:
    const Region* Holding(std::uint64_t offset, std::size_t len) const
    {
        for (const Region& w : windows_)
            if (offset >= w.Offset && offset - w.Offset + len <= w.Bytes.size())
                return &w;
        return nullptr;
    }

    // The newest window last: the walk goes on from it, and the sample
    // tables it goes back to stay in the others.
    Result<const Region*> Fill(std::uint64_t offset, std::size_t size)
    {
        Region window{offset, std::vector<std::uint8_t>(size)};
        const auto got = file_.ReadAt(offset, window.Bytes);
        fetched_ += size;
        if (!got)
            return got.Error();
        window.Bytes.resize(*got);
        windows_.push_back(std::move(window));
        return &windows_.back();
    }

    HeaderSource& file_;
    std::uint64_t fetched_ = 0;
    std::vector<Region> windows_; // at most kWindowsAtMost / kFarWindow
};

namespace {

Result<HeaderImage> LoadWalked(HeaderSource& source, bool thorough)
{
    ReadAhead windows(source);
    auto mp4 = LoadMp4(windows, {thorough, &source});
    if (!mp4)
        return mp4.Error();
    HeaderImage image;
    image.Read = mp4->Read;
    HeaderLayout& layout = image.Layout;
    layout.Format = HeaderFormat::Mp4;
    const auto& entries = mp4->Entries;
    layout.Used = CodeField{entries.front().CodeOffset, entries.front().Code, entries.front().Track};
    for (std::size_t i = 1; i < entries.size(); ++i)
        layout.UsedAlso.push_back({entries[i].CodeOffset, entries[i].Code, entries[i].Track});
    layout.Name = mp4->QuickTime ? "QuickTime" : "MP4";
    layout.Dolby = entries.front().Dolby;
    if (entries.size() > 1)
        for (const Mp4Entry& entry : entries)
            layout.DolbyEach.push_back(entry.Dolby);
    if (mp4->HasC2pa)
        layout.AfterChange = {Say(SentenceId::C2paManifest)};
    layout.Detail = std::move(*mp4);
    return image;
}

} // namespace

Result<HeaderImage> LoadMp4Header(HeaderSource& source, std::vector<std::uint8_t>) { return LoadWalked(source, false); }

Result<HeaderImage> LoadMp4HeaderThorough(HeaderSource& source, std::vector<std::uint8_t>)
{
    return LoadWalked(source, true);
}

Result<Regions> StoreMp4Codes(const HeaderImage& loaded, const NewCodes& codes)
{
    if (!codes.Used)
        return loaded.Read;
    const Mp4Layout& mp4 = Detail(loaded.Layout);
    std::vector<FourCC> each = codes.UsedEach;
    each.resize(mp4.Entries.size(), *codes.Used);
    const auto edits = PlanMp4Change(mp4, each, codes.DolbyBoxes);
    if (!edits)
        return edits.Error();
    Regions edited = loaded.Read;
    for (const RunChange& edit : *edits) {
        const auto bytes = BytesAt(edited, edit.Offset, edit.Old.size());
        if (!std::equal(bytes.begin(), bytes.end(), edit.Old.begin(), edit.Old.end()))
            return Fail(FailureKind::Damaged, Say(SentenceId::Mp4NotAsRead, {Literal(std::to_string(edit.Offset))}));
        std::copy(edit.New.begin(), edit.New.end(), bytes.begin());
    }
    return edited;
}

StreamInfo Mp4Stream(HeaderSource& source, const HeaderLayout& layout)
{
    const Mp4Layout& mp4 = Detail(layout);
    if (!mp4.FirstSample || mp4.FirstSample->Entry >= mp4.Entries.size())
        return {};
    const Mp4Sample& sample = *mp4.FirstSample;
    const Mp4Entry& entry = mp4.Entries[sample.Entry];
    // The configuration box's parameter sets first, as the decoder reads
    // them before the sample, each with the length the samples' units have.
    std::vector<std::uint8_t> frame;
    const std::size_t len = entry.NalLengthSize;
    if (len > 0)
        for (const auto& set : entry.ParameterSets)
            if (frame.size() + len + set.size() <= FirstFrameMaxLen) {
                for (std::size_t i = len; i-- > 0;)
                    frame.push_back(std::uint8_t(set.size() >> (8 * i)));
                frame.insert(frame.end(), set.begin(), set.end());
            }
    const std::size_t head = frame.size();
    frame.resize(
        head + std::size_t(std::min<std::uint64_t>(sample.Size, FirstFrameMaxLen - std::min(head, FirstFrameMaxLen))));
    const auto got = source.ReadAt(sample.Offset, std::span(frame).subspan(head));
    if (!got)
        return {};
    frame.resize(head + *got);
    FrameLayout units;
    if (len > 0)
        units.NalLengthSize = len;
    return ReadStream(frame, units);
}

// The codes every entry, of every video track, can take at once, each by
// its own Dolby Vision record, but for the one they all have already.
std::vector<FourCC> Mp4Targets(const HeaderCodes& codes)
{
    if (!codes.Used)
        return {};
    const std::vector<FourCC> each = codes.UsedEach.empty() ? std::vector<FourCC>{*codes.Used} : codes.UsedEach;
    const auto record = [&](std::size_t i) { return i < codes.DolbyEach.size() ? codes.DolbyEach[i] : codes.Dolby; };
    // A code the profile allows only with --force is not offered.
    const auto takes = [&](std::size_t i, const FourCC& to) {
        const auto dv = record(i);
        if (each[i] == to)
            return true;
        const auto can = Mp4CodesFor(each[i], dv);
        return std::find(can.begin(), can.end(), to) != can.end() && !(dv && DolbyVisionRefusal(*dv, to));
    };
    std::vector<FourCC> candidates = Mp4CodesFor(each.front(), record(0));
    candidates.push_back(each.front());
    std::vector<FourCC> targets;
    for (const FourCC& to : candidates) {
        bool all = true, already = true;
        for (std::size_t i = 0; i < each.size(); ++i) {
            all = all && takes(i, to);
            already = already && each[i] == to;
        }
        if (all && !already)
            targets.push_back(to);
    }
    return targets;
}

} // namespace velmora
