#include "mp4/Mp4Row.h"

#include "mp4/Mp4Walk.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr std::string_view kC2pa =
    "It carries a C2PA manifest, whose signature covers the bytes changed: the manifest no longer verifies.";

const Mp4Layout& Detail(const HeaderLayout& layout) { return std::any_cast<const Mp4Layout&>(layout.Detail); }

} // namespace

// The walk reads many small box headers and payloads close together: each
// read that misses fetches a window of this size, so that a moov, wherever
// it lies, costs a few reads from the storage rather than one per box. The
// windows stop at a bound, after which reads are exact again: the top-level
// boxes of a fragmented file lie far apart, and a window each would read
// far more than the walk needs.
constexpr std::size_t kWindow = 0x1000;
constexpr std::uint64_t kWindowsAtMost = 16 * kWindow;

class ReadAhead final : public HeaderSource {
public:
    explicit ReadAhead(HeaderSource& file) : file_(file) {}
    std::uint64_t Size() const override { return file_.Size(); }
    Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf) override
    {
        const bool inWindow = offset >= at_ && offset - at_ + buf.size() <= window_.size();
        if (!inWindow && (buf.size() > kWindow || fetched_ + kWindow > kWindowsAtMost))
            return file_.ReadAt(offset, buf);
        if (!inWindow)
            if (auto filled = Fill(offset); !filled)
                return filled.Error();
        const std::size_t from = std::size_t(offset - at_);
        const std::size_t n = std::min(buf.size(), window_.size() - std::min(from, window_.size()));
        std::copy_n(window_.begin() + std::ptrdiff_t(from), n, buf.begin());
        return n;
    }

private:
    Status Fill(std::uint64_t offset)
    {
        window_.resize(kWindow);
        const auto got = file_.ReadAt(offset, window_);
        window_.resize(got ? *got : 0);
        at_ = offset;
        fetched_ += kWindow;
        if (!got)
            return got.Error();
        return Done{};
    }

    HeaderSource& file_;
    std::uint64_t at_ = 0, fetched_ = 0;
    std::vector<std::uint8_t> window_;
};

namespace {

Result<HeaderImage> LoadWalked(HeaderSource& source, bool thorough)
{
    ReadAhead windows(source);
    auto mp4 = LoadMp4(windows, thorough);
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
    if (mp4->HasC2pa)
        layout.AfterChange = kC2pa;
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
    const auto edits = PlanMp4Change(Detail(loaded.Layout), *codes.Used);
    if (!edits)
        return edits.Error();
    Regions edited = loaded.Read;
    for (const ByteEdit& edit : *edits) {
        const auto byte = BytesAt(edited, edit.Offset, 1);
        if (byte.size() != 1 || byte[0] != edit.Old)
            return Fail(FailureKind::Damaged, Say(WordsId::Mp4NotAsRead, {Literal(std::to_string(edit.Offset))}));
        byte[0] = edit.New;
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

std::vector<FourCC> Mp4Targets(const HeaderCodes& codes)
{
    auto targets = codes.Used ? Mp4CodesFor(*codes.Used, codes.Dolby) : std::vector<FourCC>{};
    if (codes.Dolby) // a code the profile allows only with --force is not offered
        std::erase_if(targets, [&](const FourCC& to) { return DolbyVisionRefusal(*codes.Dolby, to).has_value(); });
    return targets;
}

} // namespace velmora
