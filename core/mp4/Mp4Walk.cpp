#include "mp4/Mp4Walk.h"

#include "Bytes.h"
#include "mp4/Mp4Config.h"
#include "mp4/Mp4DolbyVision.h"
#include "mp4/Mp4Sample.h"

#include <algorithm>
#include <optional>

namespace velmora {

namespace {

using mp4::Box;
using mp4::Damaged;
using mp4::Describe;

constexpr std::size_t kVisualEntryFields = 78; // of a visual sample entry, before its child boxes
constexpr std::uint8_t kComplete = 0x80;       // array_completeness, the top bit of an hvcC array's first byte
// The user type of the uuid box that holds a C2PA manifest.
constexpr mp4::Uuid kC2pa = {0xD8, 0xFE, 0xC3, 0xD6, 0x1B, 0x0E, 0x48, 0x3C,
                             0x92, 0x97, 0x58, 0x28, 0x87, 0x7E, 0xC4, 0x81};

std::string Quoted(const FourCC& code) { return DescribeTag(code, 0); }

Failure Unsupported(const std::string& words) { return Fail(FailureKind::UnsupportedTrack, words); }

// The children of a box, by their headers, in order.
Result<std::vector<Box>> ChildrenOf(mp4::Reader& reader, const Box& parent)
{
    std::vector<Box> children;
    auto walked = reader.Children(parent, [&](const Box& child) -> Status {
        children.push_back(child);
        return Done{};
    });
    if (!walked)
        return walked.Error();
    return children;
}

// The one child of `type`: none, or a failure when there are two.
Result<std::optional<Box>> One(const std::vector<Box>& children, std::string_view type, const Box& parent)
{
    std::optional<Box> found;
    for (const Box& child : children)
        if (child.Is(type)) {
            if (found)
                return Damaged(Describe(parent) + " holds two " + DescribeTag(child.Type, 0) + " boxes");
            found = child;
        }
    return found;
}

Result<Box> Needed(const std::vector<Box>& children, std::string_view type, const Box& parent)
{
    auto found = One(children, type, parent);
    if (!found)
        return found.Error();
    if (!*found)
        return Damaged(Describe(parent) + " holds no \"" + std::string(type) + "\" box");
    return **found;
}

struct TopLevel {
    std::optional<Box> Ftyp, Moov, FirstMoof;
    bool C2pa = false;
};

struct EntryRead {
    Mp4Entry Entry;
    mp4::Config Config;
};

// Walks the top-level boxes, then the moov to the first video track's sample
// table. Each step reads its bytes first, then checks them; the first thing
// it cannot trust ends the walk.
class Mp4Walk {
public:
    explicit Mp4Walk(HeaderSource& source) : reader_(source, Mp4MaxRead) {}

    Result<Mp4Layout> Run()
    {
        auto top = WalkTopLevel();
        if (!top)
            return top.Error();
        Mp4Layout layout;
        layout.HasC2pa = top->C2pa;
        if (auto brand = QuickTime(*top, layout.QuickTime); !brand)
            return brand.Error();
        if (!top->Moov)
            return Damaged("it has no movie box (moov), which holds its tracks");
        auto entries = VideoEntries(*top);
        if (!entries)
            return entries.Error();
        for (EntryRead& e : *entries)
            layout.Entries.push_back(std::move(e.Entry));
        layout.FirstSample = firstSample_;
        layout.Regions = reader_.Regions();
        layout.BytesRead = reader_.BytesRead();
        return layout;
    }

private:
    Result<TopLevel> WalkTopLevel()
    {
        TopLevel top;
        const std::uint64_t size = reader_.FileSize();
        std::size_t count = 0;
        for (std::uint64_t at = 0; at < size; ++count) {
            if (count == Mp4MaxTopLevelBoxes)
                return Unsupported("It has more than " + std::to_string(Mp4MaxTopLevelBoxes) +
                                   " top-level boxes, more than are walked to check its structure.");
            const auto box = reader_.BoxAt(at, size, true);
            if (!box)
                return box.Error();
            if (auto kept = Keep(top, *box); !kept)
                return kept.Error();
            at = box->End;
        }
        return top;
    }

    // The first ftyp and moof count; a second moov leaves in doubt which one players read.
    static Status Keep(TopLevel& top, const Box& box)
    {
        if (box.Is("moov") && top.Moov)
            return Damaged("it has two movie boxes (moov), " + Describe(*top.Moov) + " and " + Describe(box) +
                           ", so which one a player reads is in doubt");
        for (auto [type, slot] : {std::pair{"ftyp", &top.Ftyp}, {"moov", &top.Moov}, {"moof", &top.FirstMoof}})
            if (box.Is(type) && !*slot)
                *slot = box;
        top.C2pa = top.C2pa || (box.Is("uuid") && box.Extended == kC2pa);
        return Done{};
    }

    Status QuickTime(const TopLevel& top, bool& quickTime)
    {
        quickTime = !top.Ftyp;
        if (!top.Ftyp)
            return Done{};
        const auto brand = reader_.Payload(*top.Ftyp, 4);
        if (!brand)
            return brand.Error();
        quickTime = HasTag(*brand, 0, "qt  ");
        return Done{};
    }

    Result<std::vector<EntryRead>> VideoEntries(const TopLevel& top)
    {
        moov_ = *top.Moov;
        const auto children = ChildrenOf(reader_, *top.Moov);
        if (!children)
            return children.Error();
        std::optional<Box> mvex;
        for (const Box& child : *children) {
            if (child.Is("cmov"))
                return Unsupported("Its movie box (moov) is compressed, so its codes cannot be changed in place.");
            if (child.Is("mvex") && !mvex)
                mvex = child;
        }
        for (const Box& trak : *children) {
            if (!trak.Is("trak"))
                continue;
            auto entries = EntriesIfVideo(trak, mvex, top.FirstMoof);
            if (!entries)
                return entries.Error();
            if (*entries)
                return std::move(**entries);
        }
        return Fail(FailureKind::NoVideoStream, "Its movie box (moov) holds no video track.");
    }

    // The entries of `trak`'s stsd when its handler is `vide`, else nothing.
    Result<std::optional<std::vector<EntryRead>>> EntriesIfVideo(const Box& trak, const std::optional<Box>& mvex,
                                                                 const std::optional<Box>& moof)
    {
        const auto parts = ChildrenOf(reader_, trak);
        if (!parts)
            return parts.Error();
        const auto mdia = Needed(*parts, "mdia", trak);
        if (!mdia)
            return mdia.Error();
        const auto media = ChildrenOf(reader_, *mdia);
        if (!media)
            return media.Error();
        const auto hdlr = Needed(*media, "hdlr", *mdia);
        if (!hdlr)
            return hdlr.Error();
        const auto handler = reader_.Payload(*hdlr, 12);
        if (!handler)
            return handler.Error();
        if (!HasTag(*handler, 8, "vide"))
            return std::optional<std::vector<EntryRead>>{};
        const auto stbl = SampleTableOf(*media, *mdia);
        if (!stbl)
            return stbl.Error();
        auto entries = ReadVideoTrack(*stbl, *parts, trak, mvex, moof);
        if (!entries)
            return entries.Error();
        return std::optional<std::vector<EntryRead>>{std::move(*entries)};
    }

    Result<Box> SampleTableOf(const std::vector<Box>& media, const Box& mdia)
    {
        const auto minf = Needed(media, "minf", mdia);
        if (!minf)
            return minf.Error();
        const auto info = ChildrenOf(reader_, *minf);
        if (!info)
            return info.Error();
        return Needed(*info, "stbl", *minf);
    }

    Result<std::vector<EntryRead>> ReadVideoTrack(const Box& stbl, const std::vector<Box>& parts, const Box& trak,
                                                  const std::optional<Box>& mvex, const std::optional<Box>& moof)
    {
        const auto tables = ChildrenOf(reader_, stbl);
        if (!tables)
            return tables.Error();
        const auto stsd = Needed(*tables, "stsd", stbl);
        if (!stsd)
            return stsd.Error();
        auto entries = ReadStsd(*stsd);
        if (!entries)
            return entries.Error();
        auto sample = FirstSample(*tables, stbl, parts, trak, mvex, moof);
        if (!sample)
            return sample.Error();
        if (*sample) {
            if (auto checked = CheckInBand(**sample, *entries); !checked)
                return checked.Error();
            firstSample_ = Mp4Sample{(*sample)->Offset, (*sample)->Size, (*sample)->Description - 1};
        }
        return entries;
    }

    Result<std::vector<EntryRead>> ReadStsd(const Box& stsd)
    {
        if (stsd.End - stsd.Offset > Mp4MaxStsd)
            return Unsupported("Its video track's sample description box (stsd) holds " +
                               std::to_string(stsd.End - stsd.Offset) + " bytes, more than the " +
                               std::to_string(Mp4MaxStsd) + " that are read of it.");
        if (stsd.Size() < 8)
            return Damaged(Describe(stsd) + " is too small for its entry count");
        auto bytes = reader_.Read(stsd.Offset, std::size_t(stsd.End - stsd.Offset), Describe(stsd));
        if (!bytes)
            return bytes.Error();
        const Mp4Region region{stsd.Offset, std::move(*bytes)};
        const std::uint32_t count = mp4::Be32(mp4::Slice(region, stsd.Data, stsd.Data + 8), 4);
        if (count == 0)
            return Damaged(Describe(stsd) + " holds no sample entry");
        std::vector<EntryRead> entries;
        for (std::uint64_t at = stsd.Data + 8; entries.size() < count;) {
            if (at >= stsd.End)
                return Damaged(Describe(stsd) + " holds fewer entries than the " + std::to_string(count) + " it names");
            const auto entry = mp4::BoxIn(region, at, stsd.End);
            if (!entry)
                return entry.Error();
            auto read = ReadEntry(region, *entry);
            if (!read)
                return read.Error();
            entries.push_back(std::move(*read));
            at = entry->End;
        }
        return entries;
    }

    Result<EntryRead> ReadEntry(const Mp4Region& region, const Box& entry)
    {
        if (entry.Size() < kVisualEntryFields)
            return Damaged(Describe(entry) + " is shorter than a video sample entry");
        std::vector<Box> children;
        auto walked = mp4::ChildrenIn(region, entry, entry.Data + kVisualEntryFields, [&](const Box& child) -> Status {
            children.push_back(child);
            return Done{};
        });
        if (!walked)
            return walked.Error();
        EntryRead read;
        read.Entry.CodeOffset = entry.Offset + 4;
        read.Entry.Code = entry.Type;
        if (entry.Is("encv"))
            if (auto original = OriginalFormat(region, entry, children, read.Entry); !original)
                return original.Error();
        if (auto config = CheckConfig(region, entry, children, read); !config)
            return config.Error();
        return read;
    }

    // An encrypted entry keeps its original format in sinf/frma.
    Status OriginalFormat(const Mp4Region& region, const Box& entry, const std::vector<Box>& children, Mp4Entry& out)
    {
        const auto sinf = Needed(children, "sinf", entry);
        if (!sinf)
            return sinf.Error();
        std::optional<Box> frma;
        auto walked = mp4::ChildrenIn(region, *sinf, sinf->Data, [&](const Box& child) -> Status {
            if (child.Is("frma")) {
                if (frma)
                    return Damaged(Describe(*sinf) + " holds two \"frma\" boxes");
                frma = child;
            }
            return Done{};
        });
        if (!walked)
            return walked;
        if (!frma || frma->Size() < 4)
            return Damaged(Describe(entry) + " is encrypted and keeps no original format (frma)");
        out.Encrypted = true;
        out.CodeOffset = frma->Data;
        out.Code = CodeAt(mp4::Slice(region, frma->Data, frma->Data + 4), 0);
        return Done{};
    }

    Status CheckConfig(const Mp4Region& region, const Box& entry, const std::vector<Box>& children, EntryRead& read)
    {
        const mp4::Family family = mp4::EntryFamilyOf(read.Entry.Code);
        const auto payload = [&](const Box& b) { return mp4::Slice(region, b.Data, b.End); };
        const char* box = family == mp4::Family::Avc ? "avcC" : "hvcC";
        if (family == mp4::Family::None) {
            read.Config.Problem = "its code " + Quoted(read.Entry.Code) + " cannot be changed in place";
        } else if (auto record = One(children, box, entry); !record) {
            return record.Error();
        } else if (!*record) {
            read.Config.Problem = std::string("it has no ") + box + " box";
        } else {
            read.Config =
                family == mp4::Family::Avc ? mp4::ReadAvcc(payload(**record)) : mp4::ReadHvcc(payload(**record));
            for (std::size_t at : read.Config.Complete)
                read.Entry.CompletenessBytes.push_back((*record)->Data + at);
        }
        auto dolby = mp4::DolbyVisionIn(region, children, entry);
        if (!dolby)
            return dolby.Error();
        read.Entry.Dolby = *dolby;
        read.Entry.ConfigSound = read.Config.Sound;
        read.Entry.NalLengthSize = read.Config.Sound ? read.Config.LengthSize : 0;
        for (const mp4::NalUnit& set : read.Config.Sets)
            read.Entry.ParameterSets.push_back(set.Bytes);
        read.Entry.ConfigProblem = read.Config.Problem;
        return Done{};
    }

    Result<std::optional<mp4::Sample>> FirstSample(const std::vector<Box>& tables, const Box& stbl,
                                                   const std::vector<Box>& parts, const Box& trak,
                                                   const std::optional<Box>& mvex, const std::optional<Box>& moof)
    {
        mp4::SampleTables found;
        for (auto [type, slot] : {std::pair{"stss", &found.Stss},
                                  {"stsc", &found.Stsc},
                                  {"stsz", &found.Stsz},
                                  {"stco", &found.Stco},
                                  {"co64", &found.Co64}}) {
            auto one = One(tables, type, stbl);
            if (!one)
                return one.Error();
            *slot = *one;
        }
        auto sample = mp4::FirstSyncSample(reader_, found);
        if (!sample || *sample || !mvex || !moof)
            return sample;
        auto defaults = TrackDefaults(parts, trak, *mvex);
        if (!defaults)
            return defaults.Error();
        return mp4::FirstFragmentSample(reader_, *moof, *defaults);
    }

    // The track's ID from tkhd, and what its trex box in mvex leaves to fragments.
    Result<mp4::TrackDefaults> TrackDefaults(const std::vector<Box>& parts, const Box& trak, const Box& mvex)
    {
        const auto tkhd = Needed(parts, "tkhd", trak);
        if (!tkhd)
            return tkhd.Error();
        const auto version = reader_.Payload(*tkhd, 1);
        if (!version)
            return version.Error();
        const std::size_t idAt = (*version)[0] == 1 ? 20 : 12;
        const auto head = reader_.Payload(*tkhd, idAt + 4);
        if (!head)
            return head.Error();
        mp4::TrackDefaults defaults;
        defaults.TrackId = mp4::Be32(*head, idAt);
        const auto extends = ChildrenOf(reader_, mvex);
        if (!extends)
            return extends.Error();
        for (const Box& trex : *extends) {
            if (!trex.Is("trex"))
                continue;
            const auto fields = reader_.Payload(trex, 24);
            if (!fields)
                return fields.Error();
            if (mp4::Be32(*fields, 4) == defaults.TrackId) {
                defaults.Description = mp4::Be32(*fields, 8);
                defaults.SampleSize = mp4::Be32(*fields, 16);
            }
        }
        return defaults;
    }

    // Marks the entry the sample names when a parameter set in it is not its configuration box's.
    Status CheckInBand(const mp4::Sample& sample, std::vector<EntryRead>& entries)
    {
        if (sample.Offset < moov_.End && sample.Offset + sample.Size > moov_.Offset)
            return Damaged("its first sync sample, at offset " + std::to_string(sample.Offset) + ", lies inside " +
                           Describe(moov_));
        if (sample.Description == 0 || sample.Description > entries.size())
            return Damaged("its first sync sample names sample description " + std::to_string(sample.Description) +
                           ", of " + std::to_string(entries.size()));
        EntryRead& entry = entries[sample.Description - 1];
        const mp4::Family family = mp4::EntryFamilyOf(entry.Entry.Code);
        if (family == mp4::Family::None || !entry.Config.Sound)
            return Done{};
        const auto sets = mp4::InBandSets(reader_, sample, family, entry.Config.LengthSize, Mp4MaxNalUnits);
        if (!sets)
            return sets.Error();
        entry.Entry.InBandDiffers = std::any_of(sets->begin(), sets->end(), [&](const mp4::NalUnit& unit) {
            return !mp4::ConfigHolds(entry.Config, unit);
        });
        return Done{};
    }

    mp4::Reader reader_;
    Box moov_;
    std::optional<Mp4Sample> firstSample_;
};

} // namespace

bool IsMp4Start(std::span<const std::uint8_t> first)
{
    if (first.size() < 8)
        return false;
    const std::uint32_t size = mp4::Be32(first, 0);
    if (HasTag(first, 4, "ftyp"))
        return size >= 16 || size == 1;
    for (std::string_view type : {"moov", "mdat", "free", "wide", "skip"})
        if (HasTag(first, 4, type))
            return size == 0 || size == 1 || size >= 8;
    return false;
}

std::string Mp4FormatName(const Mp4Layout& layout) { return layout.QuickTime ? "QuickTime" : "MP4"; }

Result<Mp4Layout> LoadMp4(HeaderSource& source) { return Mp4Walk(source).Run(); }

std::vector<FourCC> Mp4CodesFor(const FourCC& from, const std::optional<DolbyVision>& dolby)
{
    const mp4::Family family = mp4::EntryFamilyOf(from);
    if (family == mp4::Family::None || IsDolbyVisionCode(from) || dolby)
        return mp4::DolbyCodesFor(from, dolby);
    return {from == mp4::InBandCode(family) ? mp4::OutOfBandCode(family) : mp4::InBandCode(family)};
}

namespace {

// "hev1 can become hvc1", for every code among the entries.
std::string WhatEachCanBecome(const Mp4Layout& layout)
{
    std::vector<FourCC> seen;
    std::string words;
    for (const Mp4Entry& entry : layout.Entries) {
        if (std::find(seen.begin(), seen.end(), entry.Code) != seen.end())
            continue;
        seen.push_back(entry.Code);
        std::string each;
        for (const FourCC& code : Mp4CodesFor(entry.Code, entry.Dolby))
            each += (each.empty() ? "" : " or ") + Quoted(code);
        words += (words.empty() ? "" : "; ") + Quoted(entry.Code) +
                 (each.empty() ? " cannot change" : " can become " + each);
    }
    return words;
}

std::optional<std::uint8_t> ByteAt(const Mp4Layout& layout, std::uint64_t offset)
{
    for (const Mp4Region& r : layout.Regions)
        if (offset >= r.Offset && offset < r.End())
            return r.Bytes[std::size_t(offset - r.Offset)];
    return std::nullopt;
}

// The edits of one entry: its code, then for an out-of-band code its completeness bits.
Status PlanEntry(const Mp4Layout& layout, const Mp4Entry& entry, const FourCC& to, std::vector<ByteEdit>& edits)
{
    std::vector<ByteEdit> mine;
    for (std::size_t i = 0; i < 4; ++i)
        if (entry.Code[i] != to[i])
            mine.push_back({entry.CodeOffset + i, entry.Code[i], to[i]});
    const bool outOfBand = mp4::PromisesAllSets(to);
    for (std::uint64_t at : outOfBand ? entry.CompletenessBytes : std::vector<std::uint64_t>{}) {
        const auto old = ByteAt(layout, at);
        if (!old)
            return Damaged("the configuration box at offset " + std::to_string(at) + " was not read");
        if (!(*old & kComplete))
            mine.push_back({at, *old, std::uint8_t(*old | kComplete)});
    }
    if (mine.empty())
        return Done{};
    const std::string cannot = "It cannot become " + Quoted(to) + " in place: ";
    if (outOfBand && !entry.ConfigSound)
        return Fail(FailureKind::BadCode, cannot + entry.ConfigProblem + ".");
    if (outOfBand && entry.InBandDiffers)
        return Fail(FailureKind::BadCode, cannot + "its stream changes parameter sets in band; a remux is needed.");
    edits.insert(edits.end(), mine.begin(), mine.end());
    return Done{};
}

} // namespace

Result<std::vector<ByteEdit>> PlanMp4Change(const Mp4Layout& layout, const FourCC& to)
{
    if (layout.Entries.empty())
        return Fail(FailureKind::NoVideoStream, "Its video track has no sample entry.");
    for (const Mp4Entry& entry : layout.Entries) {
        const mp4::Family family = mp4::EntryFamilyOf(entry.Code);
        if (family == mp4::Family::None)
            return Unsupported("Its video track is coded as " + Quoted(entry.Code) +
                               ", whose code cannot be changed in place.");
        if (auto missing = mp4::DolbyRecordMissing(entry.Code, to, entry.Dolby))
            return *missing;
        const auto can = Mp4CodesFor(entry.Code, entry.Dolby);
        if (to != entry.Code && std::find(can.begin(), can.end(), to) == can.end())
            return Fail(FailureKind::BadCode,
                        "Its video track cannot be coded as " + Quoted(to) + ": " + WhatEachCanBecome(layout) + ".");
    }
    std::vector<ByteEdit> edits;
    for (const Mp4Entry& entry : layout.Entries)
        if (auto planned = PlanEntry(layout, entry, to, edits); !planned)
            return planned.Error();
    std::sort(edits.begin(), edits.end(), [](const ByteEdit& a, const ByteEdit& b) { return a.Offset < b.Offset; });
    return edits;
}

} // namespace velmora
