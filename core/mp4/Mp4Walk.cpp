/*
 * Reads the box tree of an MP4 or QuickTime file into an Mp4Layout, then works out from that
 * layout the one-byte edits that change the codes of its video entries. Loading goes down from the
 * top level through moov, trak, mdia, minf and stbl to stsd, and from there to the samples. The
 * walk shares its reader, track count, first sample and read counters with its base class, and Run
 * copies them out at the end. Entries carry absolute file offsets, which the planning functions
 * use without reading the file again. The first failure ends the walk or refuses the whole change,
 * so no partial layout or plan is returned.
 */
#include "mp4/Mp4Walk.h"

#include "Bytes.h"
#include "mp4/Mp4Config.h"
#include "mp4/Mp4DolbyVision.h"
#include "mp4/Mp4Sample.h"
#include "mp4/Mp4SampleChecks.h"

#include <algorithm>
#include <optional>

namespace velmora {

namespace {

using mp4::Box;
using mp4::Damaged;
using mp4::Describe;

// Counted from the start of the payload, past the box header: it is compared with Size() and added
// to Data.
constexpr std::size_t kVisualEntryFields = 78; // of a visual sample entry, before its child boxes
constexpr std::uint8_t kComplete = 0x80;       // array_completeness, the top bit of an hvcC array's first byte
// The user type of the uuid box that holds a C2PA manifest.
constexpr mp4::Uuid kC2pa = {0xD8, 0xFE, 0xC3, 0xD6, 0x1B, 0x0E, 0x48, 0x3C,
                             0x92, 0x97, 0x58, 0x28, 0x87, 0x7E, 0xC4, 0x81};

using mp4::Number;
using mp4::Quoted;
namespace type = mp4::type;

Failure Unsupported(Sentence words) { return Fail(FailureKind::UnsupportedTrack, std::move(words)); }

// The children of a box, by their headers, in order.
Result<std::vector<Box>> ChildrenOf(mp4::Reader& reader, const Box& parent)
{
    // A failure part of the way through drops the children gathered so far, so callers see the
    // full list or an error.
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
Result<std::optional<Box>> One(const std::vector<Box>& children, const FourCC& type, const Box& parent)
{
    // The loop goes on after a match so that a second box of the type is found and refused;
    // stopping at the first would hide it.
    std::optional<Box> found;
    for (const Box& child : children)
        if (child.Is(type)) {
            if (found)
                return Damaged(Say(SentenceId::Mp4TwoBoxes, {Describe(parent), Quoted(type)}));
            found = child;
        }
    return found;
}

// Builds on One, with absence made a failure too: the first test passes on its error for two
// boxes, the second turns an empty optional into Mp4NoBox.
Result<Box> Needed(const std::vector<Box>& children, const FourCC& type, const Box& parent)
{
    auto found = One(children, type, parent);
    if (!found)
        return found.Error();
    if (!*found)
        return Damaged(Say(SentenceId::Mp4NoBox, {Describe(parent), Quoted(type)}));
    return **found;
}

// What the top-level scan keeps for the later steps. The moofs stay in file order, since
// CheckFragments stops at the first that holds a sample of the track.
struct TopLevel {
    std::optional<Box> Ftyp, Moov;
    std::vector<Box> Moofs;
    bool C2pa = false;
};

// Walks the top-level boxes, then the moov to the first video track's sample
// table. Each step reads its bytes first, then checks them; the first thing
// it cannot trust ends the walk.
class Mp4Walk : private Mp4SampleChecks {
public:
    Mp4Walk(HeaderSource& source, const Mp4WalkOptions& options) : Mp4SampleChecks(source, options) {}

    // ftyp is read before a lacking moov is reported, so trouble in ftyp is the error shown when
    // both apply. Each object is good for one Run, as the counters in the base class are not
    // reset.
    Result<Mp4Layout> Run()
    {
        auto top = WalkTopLevel();
        if (!top)
            return top.Error();
        Mp4Layout layout;
        layout.HasC2pa = top->C2pa;
        if (auto brand = ReadFtyp(*top, layout.QuickTime); !brand)
            return brand.Error();
        if (!top->Moov)
            return Damaged(Say(SentenceId::Mp4NoMoov));
        auto entries = ReadMoov(*top);
        if (!entries)
            return entries.Error();
        // Just the Entry half of each EntryRead goes to the layout; the parsed Config served the
        // walk and is dropped here.
        for (EntryRead& e : *entries)
            layout.Entries.push_back(std::move(e.Entry));
        layout.FirstSample = firstSample_;
        layout.Tracks = tracks_;
        layout.SpreadBytes = spreadBytes_;
        layout.SpreadReads = spreadReads_;
        layout.SamplesChecked = samplesChecked_;
        // Taken after the last read, so that the regions cover the whole walk. ByteAt later looks
        // up old byte values in them.
        layout.Read = reader_.Regions();
        layout.BytesRead = reader_.BytesRead();
        return layout;
    }

private:
    // Goes from box to box by their ends, up to the file size. An empty file gives an empty
    // TopLevel, which Run then refuses for want of a moov.
    Result<TopLevel> WalkTopLevel()
    {
        TopLevel top;
        const std::uint64_t size = reader_.FileSize();
        std::size_t count = 0;
        for (std::uint64_t at = 0; at < size; ++count) {
            // Tested before the next header is read: a file of exactly Mp4MaxTopLevelBoxes boxes
            // passes, and one more is refused without being read.
            if (count == Mp4MaxTopLevelBoxes)
                return Unsupported(Say(SentenceId::Mp4TooManyBoxes, {Number(Mp4MaxTopLevelBoxes)}));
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
        // Must come before the slots are filled, or the first moov would be taken for its own
        // duplicate.
        if (box.Is(type::Moov) && top.Moov)
            return Damaged(Say(SentenceId::Mp4TwoMoov, {Describe(*top.Moov), Describe(box)}));
        for (auto [type, slot] : {std::pair{type::Ftyp, &top.Ftyp}, {type::Moov, &top.Moov}})
            if (box.Is(type) && !*slot)
                *slot = box;
        if (box.Is(type::Moof))
            top.Moofs.push_back(box);
        // Once set, the flag stays set, whatever uuid boxes follow.
        top.C2pa = top.C2pa || (box.Is(type::Uuid) && box.Extended == kC2pa);
        return Done{};
    }

    // Decides from the major brand, the first 4 payload bytes, and does not look at the compatible
    // brands. A file without ftyp counts as QuickTime and needs no read.
    Status ReadFtyp(const TopLevel& top, bool& quickTime)
    {
        quickTime = !top.Ftyp;
        if (!top.Ftyp)
            return Done{};
        const auto brand = reader_.Payload(*top.Ftyp, 4);
        if (!brand)
            return brand.Error();
        quickTime = CodeAt(*brand, 0) == type::QuickTimeBrand;
        return Done{};
    }

    // Every track players take as video, its entries in order, one track after another.
    Result<std::vector<EntryRead>> ReadMoov(const TopLevel& top)
    {
        moov_ = *top.Moov;
        const auto children = ChildrenOf(reader_, *top.Moov);
        if (!children)
            return children.Error();
        // A pass of its own before the tracks: mvex may lie after the traks in moov, yet ReadTrak
        // needs it, and a compressed moov has to be refused before a track is looked for.
        std::optional<Box> mvex;
        for (const Box& child : *children) {
            if (child.Is(type::Cmov))
                return Unsupported(Say(SentenceId::Mp4Compressed));
            if (child.Is(type::Mvex) && !mvex)
                mvex = child;
        }
        std::vector<EntryRead> all;
        for (const Box& trak : *children) {
            if (!trak.Is(type::Trak))
                continue;
            auto entries = ReadTrak(trak, mvex, top.Moofs);
            if (!entries)
                return entries.Error();
            for (EntryRead& e : *entries) {
                // While a track is read, tracks_ is its index from 0; it goes up only after a
                // track that gave entries. With sound, video, video the two video tracks get 0 and
                // 1. CheckFragments relies on this order to know the first video track.
                e.Entry.Track = tracks_;
                all.push_back(std::move(e));
            }
            tracks_ += entries->empty() ? 0 : 1;
        }
        if (all.empty())
            return Fail(FailureKind::NoVideoStream, Say(SentenceId::Mp4NoVideo));
        return all;
    }

    // The entries of `trak`'s stsd when players take it as video: its handler
    // is vide or auxv, or (as ffprobe and MediaInfo do) it is not a sound
    // track and an entry names a video code; else none.
    Result<std::vector<EntryRead>> ReadTrak(const Box& trak, const std::optional<Box>& mvex,
                                            const std::vector<Box>& moofs)
    {
        const auto parts = ChildrenOf(reader_, trak);
        if (!parts)
            return parts.Error();
        const auto mdia = Needed(*parts, type::Mdia, trak);
        if (!mdia)
            return mdia.Error();
        const auto media = ChildrenOf(reader_, *mdia);
        if (!media)
            return media.Error();
        const auto hdlr = Needed(*media, type::Hdlr, *mdia);
        if (!hdlr)
            return hdlr.Error();
        // The 12 bytes are version and flags (4), a field not used here (4), and the handler type,
        // which therefore sits at 8.
        const auto handler = reader_.Payload(*hdlr, 12);
        if (!handler)
            return handler.Error();
        const FourCC kind = CodeAt(*handler, 8);
        // A sound track leaves here with no entries, before its minf is read, so a fault deeper in
        // it does not stop the file from loading.
        if (kind == type::Soun)
            return std::vector<EntryRead>{};
        const auto stbl = ReadMinf(*media, *mdia);
        if (!stbl)
            return stbl.Error();
        // Another handler than vide or auxv is not refused yet: the flag tells ReadStsd to let the
        // entry codes decide.
        return ReadStbl(*stbl, *parts, trak, mvex, moofs, kind == type::Vide || kind == type::Auxv);
    }

    // Goes from mdia's children through minf to stbl; both must be there exactly once.
    Result<Box> ReadMinf(const std::vector<Box>& media, const Box& mdia)
    {
        const auto minf = Needed(media, type::Minf, mdia);
        if (!minf)
            return minf.Error();
        const auto info = ChildrenOf(reader_, *minf);
        if (!info)
            return info.Error();
        return Needed(*info, type::Stbl, *minf);
    }

    // Reads the entries first and the sample tables after them, since the tables matter only for a
    // video track. The checks get the entries by reference and can mark them before they are
    // returned.
    Result<std::vector<EntryRead>> ReadStbl(const Box& stbl, const std::vector<Box>& parts, const Box& trak,
                                            const std::optional<Box>& mvex, const std::vector<Box>& moofs, bool video)
    {
        const auto tables = ChildrenOf(reader_, stbl);
        if (!tables)
            return tables.Error();
        const auto stsd = Needed(*tables, type::Stsd, stbl);
        if (!stsd)
            return stsd.Error();
        auto entries = ReadStsd(*stsd, video);
        // One return serves both cases, the failure and the empty list. A track that is not video
        // thus skips the table lookup, and a doubled table in it is not an error.
        if (!entries || entries->empty())
            return entries;
        auto found = SampleTablesIn(*tables, stbl);
        if (!found)
            return found.Error();
        auto checked = CheckSamples(*found, *entries);
        if (!checked)
            return checked.Error();
        // Fragments are tried only when CheckSamples answers false, and only where the file has
        // both an mvex and a moof.
        if (!*checked && mvex && !moofs.empty())
            if (auto fragment = CheckFragments(parts, trak, *mvex, moofs, *entries); !fragment)
                return fragment.Error();
        return entries;
    }

    Result<mp4::SampleTables> SampleTablesIn(const std::vector<Box>& tables, const Box& stbl)
    {
        mp4::SampleTables found;
        // Each table type is paired with the slot it fills. An absent table leaves its slot empty
        // and is no failure here, while two boxes of one type are. stco and co64 have separate
        // slots, so the choice between them is left to the user of the tables.
        for (auto [type, slot] : {std::pair{type::Stss, &found.Stss},
                                  {type::Stsc, &found.Stsc},
                                  {type::Stsz, &found.Stsz},
                                  {type::Stco, &found.Stco},
                                  {type::Co64, &found.Co64}}) {
            auto one = One(tables, type, stbl);
            if (!one)
                return one.Error();
            *slot = *one;
        }
        return found;
    }

    // The first sample of the track in the first movie fragment that has one.
    Status CheckFragments(const std::vector<Box>& parts, const Box& trak, const Box& mvex,
                          const std::vector<Box>& moofs, std::vector<EntryRead>& entries)
    {
        // The trex defaults hold for the whole track, so they are read once, before the fragments
        // that may lean on them.
        auto defaults = ReadTrex(parts, trak, mvex);
        if (!defaults)
            return defaults.Error();
        for (const Box& moof : moofs) {
            const auto sample = mp4::FirstFragmentSample(reader_, moof, *defaults);
            if (!sample)
                return sample.Error();
            // This fragment has no sample of the track, as when it carries only sound; the next
            // one is tried.
            if (!*sample)
                continue;
            if (auto checked = CheckInBand(**sample, entries, kFirstAhead); !checked)
                return checked;
            // ReadMoov has not yet counted the current track, so 0 means the first video track,
            // whose sample is the one kept. Sample descriptions count from 1 and Entry from 0:
            // description 1 becomes entry 0.
            if (tracks_ == 0)
                firstSample_ = Mp4Sample{(*sample)->Offset, (*sample)->Size, (*sample)->Description - 1};
            return Done{};
        }
        // No fragment held a sample. That is not a failure: the entries stay as the sample tables
        // left them.
        return Done{};
    }

    // The entries of stsd; none when the track is not `video` by its
    // handler and no entry names a video code.
    Result<std::vector<EntryRead>> ReadStsd(const Box& stsd, bool video)
    {
        // The limit covers the whole box with its header, as that is what is read into memory
        // below, so it has to be tested before the read.
        if (stsd.End - stsd.Offset > Mp4MaxStsd)
            return Unsupported(Say(SentenceId::Mp4StsdTooBig, {Number(stsd.End - stsd.Offset), Number(Mp4MaxStsd)}));
        // The 8 bytes are version and flags, then the entry count; the first entry starts right
        // after them.
        if (stsd.Size() < 8)
            return Damaged(Say(SentenceId::Mp4FewerBytes, {Describe(stsd), Number(stsd.Size()), Number(8)}));
        auto bytes = reader_.Read(stsd.Offset, std::size_t(stsd.End - stsd.Offset));
        if (!bytes)
            return bytes.Error();
        // The region begins at the box's own file offset, so boxes parsed from it keep absolute
        // offsets, which the edits are later built on.
        const Region region{stsd.Offset, std::move(*bytes)};
        const std::uint32_t count = ReadBe32(mp4::Slice(region, stsd.Data, stsd.Data + 8), 4);
        if (count == 0)
            return Damaged(Say(SentenceId::Mp4NoEntry, {Describe(stsd)}));
        // The handler did not say video, so one entry with a video code is needed to go on.
        // Without one the track yields an empty list rather than a failure.
        if (!video) {
            auto named = NamesVideo(region, stsd);
            if (!named || !*named)
                return named ? Result<std::vector<EntryRead>>(std::vector<EntryRead>{}) : named.Error();
        }
        std::vector<EntryRead> entries;
        // The declared count drives the loop, and bytes after the last counted entry are not
        // parsed. With a count of 2 and a single entry, `at` reaches stsd.End on the second turn
        // and the box is refused.
        for (std::uint64_t at = stsd.Data + 8; entries.size() < count;) {
            if (at >= stsd.End)
                return Damaged(Say(SentenceId::Mp4FewerEntries, {Describe(stsd), Number(count)}));
            const auto entry = mp4::BoxIn(region, at, stsd.End);
            if (!entry)
                return entry.Error();
            auto read = ReadSampleEntry(region, *entry);
            if (!read)
                return read.Error();
            entries.push_back(std::move(*read));
            at = entry->End;
        }
        return entries;
    }

    // Whether an entry of stsd is of a code players take as video.
    static Result<bool> NamesVideo(const Region& region, const Box& stsd)
    {
        bool named = false;
        auto walked = mp4::ChildrenIn(region, stsd, stsd.Data + 8, [&](const Box& entry) -> Status {
            // encv is named apart because the entry's own type does not tell the family; that is
            // known only once its frma is read. The walk goes on after a match, so a damaged later
            // entry still gives an error.
            named = named || entry.Is(type::Encv) || mp4::EntryFamilyOf(entry.Type) != mp4::Family::None;
            return Done{};
        });
        if (!walked)
            return walked.Error();
        return named;
    }

    // Skips the fixed fields, gathers the child boxes, then fills the entry in two steps. ReadSinf
    // must run before ReadConfig, which picks the configuration box by Entry.Code: an encv entry
    // holding hvc1 is looked up as hvc1, and so by its hvcC.
    Result<EntryRead> ReadSampleEntry(const Region& region, const Box& entry)
    {
        if (entry.Size() < kVisualEntryFields)
            return Damaged(
                Say(SentenceId::Mp4FewerBytes, {Describe(entry), Number(entry.Size()), Number(kVisualEntryFields)}));
        std::vector<Box> children;
        auto walked = mp4::ChildrenIn(region, entry, entry.Data + kVisualEntryFields, [&](const Box& child) -> Status {
            children.push_back(child);
            return Done{};
        });
        if (!walked)
            return walked.Error();
        EntryRead read;
        // A box begins with a 4-byte size, then its type, so the code lies 4 bytes in. For an
        // encrypted entry ReadSinf replaces both values.
        read.Entry.CodeOffset = entry.Offset + 4;
        read.Entry.Code = entry.Type;
        if (entry.Is(type::Encv))
            if (auto original = ReadSinf(region, entry, children, read.Entry); !original)
                return original.Error();
        if (auto config = ReadConfig(region, entry, children, read); !config)
            return config.Error();
        return read;
    }

    // An encrypted entry keeps its original format in sinf/frma.
    // An encrypted entry keeps its original format in sinf/frma; some
    // writers name it again in sinf/schi/frma, which is the one ffmpeg reads,
    // being the later. Named twice, differently, it is in doubt.
    Status ReadSinf(const Region& region, const Box& entry, const std::vector<Box>& children, Mp4Entry& out)
    {
        const auto sinf = Needed(children, type::Sinf, entry);
        if (!sinf)
            return sinf.Error();
        std::vector<Box> frmas;
        // A lambda cannot name itself, so it is handed in as `self` to be able to recurse.
        const auto walk = [&](const Box& parent, auto& self) -> Status {
            // One per parent box: a frma in sinf and another in schi are both accepted, two in the
            // same box are not.
            std::optional<Box> one;
            return mp4::ChildrenIn(region, parent, parent.Data, [&](const Box& child) -> Status {
                if (child.Is(type::Frma)) {
                    if (one)
                        return Damaged(Say(SentenceId::Mp4TwoBoxes, {Describe(parent), Quoted(type::Frma)}));
                    if (child.Size() < 4)
                        return Damaged(Say(SentenceId::Mp4NoFrma, {Describe(entry)}));
                    one = child;
                    frmas.push_back(child);
                }
                // Goes down only into a schi directly inside sinf, so the recursion is at most two
                // levels deep, however the boxes are nested.
                return child.Is(type::Schi) && parent.Is(type::Sinf) ? self(child, self) : Status(Done{});
            });
        };
        if (auto walked = walk(*sinf, walk); !walked)
            return walked;
        if (frmas.empty())
            return Damaged(Say(SentenceId::Mp4NoFrma, {Describe(entry)}));
        const auto codeOf = [&](const Box& frma) { return CodeAt(mp4::Slice(region, frma.Data, frma.Data + 4), 0); };
        // The boxes were gathered in file order, so the last one is the one in force; the rest
        // must name the same code.
        const Box& read = frmas.back();
        for (const Box& other : frmas) {
            if (codeOf(other) != codeOf(read))
                return Damaged(Say(SentenceId::Mp4TwoFrma,
                                   {Describe(entry), Quoted(codeOf(frmas.front())), Quoted(codeOf(read))}));
            // Told apart by position, as the codes are equal by now. PlanEntry rewrites these
            // places too, so that the frma boxes still agree after a change.
            if (other.Data != read.Data)
                out.AlsoAt.push_back(other.Data);
        }
        out.Encrypted = true;
        // The code to change is frma's payload, not the type of the entry, which stays encv.
        out.CodeOffset = read.Data;
        out.Code = codeOf(read);
        return Done{};
    }

    // A missing or unsound configuration box does not end the walk. It is kept as a phrase in
    // ConfigProblem, which PlanEntry gives as the reason if a change needs the box. Two such
    // boxes, or a failure in the Dolby Vision lookup, do end it.
    Status ReadConfig(const Region& region, const Box& entry, const std::vector<Box>& children, EntryRead& read)
    {
        const mp4::Family family = mp4::EntryFamilyOf(read.Entry.Code);
        const auto payload = [&](const Box& b) { return mp4::Slice(region, b.Data, b.End); };
        const FourCC box = family == mp4::Family::Avc ? type::Avcc : type::Hvcc;
        if (family == mp4::Family::None) {
            read.Config.Problem = Say(SentenceId::Mp4CodeNotChangeable, {Quoted(read.Entry.Code)});
        } else if (auto record = One(children, box, entry); !record) {
            return record.Error();
        } else if (!*record) {
            read.Config.Problem = Say(SentenceId::Mp4NoConfig, {Literal(CodeToText(box))});
        } else {
            read.Config =
                family == mp4::Family::Avc ? mp4::ReadAvcc(payload(**record)) : mp4::ReadHvcc(payload(**record));
            // Complete holds positions within the payload; adding Data makes them file offsets.
            // With Data at 1000, position 23 becomes 1023.
            for (std::size_t at : read.Config.Complete)
                read.Entry.CompletenessBytes.push_back((*record)->Data + at);
        }
        auto dolby = mp4::DolbyVisionIn(region, children, entry, read.Entry.DolbyBoxAt);
        if (!dolby)
            return dolby.Error();
        read.Entry.Dolby = *dolby;
        read.Entry.ConfigSound = read.Config.Sound;
        // A length size from an unsound record must not be used to split samples, so it is given
        // as 0.
        read.Entry.NalLengthSize = read.Config.Sound ? read.Config.LengthSize : 0;
        for (const mp4::NalUnit& set : read.Config.Sets)
            read.Entry.ParameterSets.push_back(set.Bytes);
        read.Entry.ConfigProblem = read.Config.Problem;
        return Done{};
    }

    // The track's ID from tkhd, and what its trex box in mvex leaves to fragments.
    Result<mp4::TrackDefaults> ReadTrex(const std::vector<Box>& parts, const Box& trak, const Box& mvex)
    {
        const auto tkhd = Needed(parts, type::Tkhd, trak);
        if (!tkhd)
            return tkhd.Error();
        // The version comes first because it sets how many bytes the second read needs.
        const auto version = reader_.Payload(*tkhd, 1);
        if (!version)
            return version.Error();
        // Version 1 has two 8-byte times after the 4 bytes of version and flags, which puts the
        // track ID at 4 + 16 = 20; with 4-byte times it is at 4 + 8 = 12.
        const std::size_t idAt = (*version)[0] == 1 ? 20 : 12;
        const auto head = reader_.Payload(*tkhd, idAt + 4);
        if (!head)
            return head.Error();
        mp4::TrackDefaults defaults;
        defaults.TrackId = ReadBe32(*head, idAt);
        const auto extends = ChildrenOf(reader_, mvex);
        if (!extends)
            return extends.Error();
        for (const Box& trex : *extends) {
            if (!trex.Is(type::Trex))
                continue;
            const auto fields = reader_.Payload(trex, 24);
            if (!fields)
                return fields.Error();
            // In trex the track ID is at 4, the default sample description at 8 and the default
            // sample size at 16. When no trex matches, the defaults keep their initial values and
            // only the track ID is set.
            if (ReadBe32(*fields, 4) == defaults.TrackId) {
                defaults.Description = ReadBe32(*fields, 8);
                defaults.SampleSize = ReadBe32(*fields, 16);
            }
        }
        return defaults;
    }
};

} // namespace

// Needs the first 8 bytes, a box's size and type; with fewer the answer is no.
bool IsMp4Start(std::span<const std::uint8_t> first)
{
    if (first.size() < 8)
        return false;
    const std::uint32_t size = ReadBe32(first, 0);
    // An ftyp holds at least a major brand and a minor version after its header, 8 + 8 = 16 bytes;
    // a size of 1 means that a 64-bit size follows. An ftyp of size 12 is thus turned down.
    if (CodeAt(first, 4) == type::Ftyp)
        return size >= 16 || size == 1;
    for (const FourCC& type : {type::Moov, type::Mdat, type::Free, type::Wide, type::Skip})
        if (CodeAt(first, 4) == type)
            return size == 0 || size == 1 || size >= 8;
    return false;
}

// Uses a fresh walker for each call, so no counts carry over from one file to the next.
Result<Mp4Layout> LoadMp4(HeaderSource& source, const Mp4WalkOptions& options)
{
    return Mp4Walk(source, options).Run();
}

// `from` itself is not listed for a plain family, so a caller has to allow an unchanged code
// separately. A Dolby Vision record sends even a plain hev1 to DolbyCodesFor, since it widens the
// choice.
std::vector<FourCC> Mp4CodesFor(const FourCC& from, const std::optional<DolbyVision>& dolby)
{
    const mp4::Family family = mp4::EntryFamilyOf(from);
    if (family == mp4::Family::None || IsDolbyVisionCode(from) || dolby)
        return mp4::DolbyCodesFor(from, dolby);
    // The other code of the pair: hev1, the in-band one, gives hvc1, and hvc1 gives hev1.
    return {from == mp4::InBandCode(family) ? mp4::OutOfBandCode(family) : mp4::InBandCode(family)};
}

namespace {

// "hev1 can become hvc1", for every code among the entries.
Sentence WhatEachCanBecome(const Mp4Layout& layout)
{
    std::vector<FourCC> seen;
    std::optional<Sentence> words;
    for (const Mp4Entry& entry : layout.Entries) {
        // Two entries with the same code give one phrase, not two.
        if (std::find(seen.begin(), seen.end(), entry.Code) != seen.end())
            continue;
        seen.push_back(entry.Code);
        const auto codes = Mp4CodesFor(entry.Code, entry.Dolby);
        std::string each;
        for (const FourCC& code : codes)
            each += (each.empty() ? "" : " or ") + DescribeTag(code, 0);
        Sentence one = codes.empty() ? Say(SentenceId::Mp4CannotChange, {Quoted(entry.Code)})
                                     : Say(SentenceId::Mp4CanBecome, {Quoted(entry.Code), Literal(each)});
        // Joins from the left: each new phrase is added to all those before it. Without entries
        // the result is an empty literal.
        words = words ? Say(SentenceId::AndList, {std::move(*words), std::move(one)}) : std::move(one);
    }
    return words.value_or(Literal(""));
}

// Looks the byte up in the regions the walk read; an offset outside them gives nothing, which the
// caller must treat as a failure.
std::optional<std::uint8_t> ByteAt(const Mp4Layout& layout, std::uint64_t offset)
{
    for (const Region& r : layout.Read)
        if (offset >= r.Offset && offset < r.End())
            return r.Bytes[std::size_t(offset - r.Offset)];
    return std::nullopt;
}

// The edits of one entry: its code, then for an out-of-band code its completeness bits.
RunChange ByteChange(std::uint64_t at, std::uint8_t old, std::uint8_t now) { return {at, {old}, {now}}; }

Status PlanEntry(const Mp4Layout& layout, const Mp4Entry& entry, const FourCC& to, std::vector<RunChange>& edits)
{
    // Gathered apart from `edits`, so a refusal leaves the caller's list as it was.
    std::vector<RunChange> mine;
    for (std::uint64_t at : entry.AlsoAt)
        for (std::size_t i = 0; i < 4; ++i)
            if (entry.Code[i] != to[i])
                mine.push_back(ByteChange(at + i, entry.Code[i], to[i]));
    // Only bytes that differ become edits: hev1 to hvc1 gives two, at CodeOffset + 1 (e to v) and
    // + 2 (v to c).
    for (std::size_t i = 0; i < 4; ++i)
        if (entry.Code[i] != to[i])
            mine.push_back(ByteChange(entry.CodeOffset + i, entry.Code[i], to[i]));
    const bool outOfBand = mp4::PromisesAllSets(to);
    // An in-band target loops over nothing, so completeness bits already set are left alone.
    for (std::uint64_t at : outOfBand ? entry.CompletenessBytes : std::vector<std::uint64_t>{}) {
        const auto old = ByteAt(layout, at);
        if (!old)
            return Damaged(Say(SentenceId::Mp4NotRead, {Number(at)}));
        // The low bits keep the array's type: 0x20 becomes 0xA0, while a byte that is 0xA0 already
        // needs no edit.
        if (!(*old & kComplete))
            mine.push_back(ByteChange(at, *old, std::uint8_t(*old | kComplete)));
    }
    // A code that stays as it is marks the arrays complete only where that
    // is true of the stream; else the file is left as it is.
    const bool same = entry.Code == to;
    // An hvc1 entry that stays hvc1 but has an InBandProblem ends here without edits, not with a
    // refusal. The refusals below are therefore met only by a code that really changes.
    if (mine.empty() || (same && (!entry.ConfigSound || entry.InBandProblem)))
        return Done{};
    const auto cannot = [&](Sentence why) {
        return Fail(FailureKind::BadCode, Say(SentenceId::Mp4CannotBecome, {Quoted(to), std::move(why)}));
    };
    // Only an out-of-band target depends on the configuration box; hvc1 to hev1 goes through even
    // when that box is unsound.
    if (outOfBand && !entry.ConfigSound)
        return cannot(entry.ConfigProblem);
    if (outOfBand && entry.InBandProblem)
        return cannot(*entry.InBandProblem);
    edits.insert(edits.end(), mine.begin(), mine.end());
    return Done{};
}

// The video tracks, from 1, as a list: "2", "1 and 3".
Sentence TrackList(const std::vector<std::size_t>& tracks)
{
    std::string first;
    // `i + 1 < size` leaves the last track for the "and". Tracks {0, 2, 3} give "1, 3" and then
    // "4". The list must not be empty, because back() is used below.
    for (std::size_t i = 0; i + 1 < tracks.size(); ++i)
        first += (i == 0 ? "" : ", ") + std::to_string(tracks[i] + 1);
    const Sentence last = Literal(std::to_string(tracks.back() + 1));
    return tracks.size() == 1 ? last : Say(SentenceId::AndList, {Literal(first), last});
}

// A code some entries cannot take: where other video tracks can, the
// message names the tracks that cannot.
Failure CannotBeCoded(const Mp4Layout& layout, const FourCC& to, std::vector<std::size_t> failing)
{
    // unique drops only neighbours, which is enough: entries come track after track, so repeats
    // lie side by side.
    failing.erase(std::unique(failing.begin(), failing.end()), failing.end());
    // Naming tracks helps only when some can take the code. With failing {0, 0, 1} reduced to {0,
    // 1}, a file of two video tracks gets the general message and a file of three has tracks 1 and
    // 2 named.
    if (layout.Tracks < 2 || failing.size() == layout.Tracks)
        return Fail(FailureKind::BadCode, Say(SentenceId::Mp4CannotBeCoded, {Quoted(to), WhatEachCanBecome(layout)}));
    const SentenceId id = failing.size() == 1 ? SentenceId::Mp4TrackCannotBeCoded : SentenceId::Mp4TracksCannotBeCoded;
    return Fail(FailureKind::BadCode, Say(id, {TrackList(failing), Quoted(to), WhatEachCanBecome(layout)}));
}

// A Dolby Vision record's box given the type its profile calls for, where it
// is the other of dvcC and dvvC.
void PlanDolbyBox(const Mp4Entry& entry, std::vector<RunChange>& edits)
{
    const auto want = entry.Dolby ? DolbyBoxFor(*entry.Dolby) : std::nullopt;
    // Left alone when no type is called for, when it is right already, or when the record sits in
    // another box such as dvwC.
    if (!want || *want == entry.Dolby->Box || !(entry.Dolby->Box == type::Dvcc || entry.Dolby->Box == type::Dvvc))
        return;
    // DolbyBoxAt is the offset of the box's type, not of its size field. dvcC to dvvC differs in
    // the third letter alone, so it gives one edit, at DolbyBoxAt + 2.
    for (std::size_t i = 0; i < 4; ++i)
        if (entry.Dolby->Box[i] != (*want)[i])
            edits.push_back(ByteChange(entry.DolbyBoxAt + i, entry.Dolby->Box[i], (*want)[i]));
}

} // namespace

Result<std::vector<RunChange>> PlanMp4Change(const Mp4Layout& layout, const FourCC& to)
{
    // One code for each entry. With no entries the list is empty, and the call below refuses it.
    const std::vector<FourCC> each(layout.Entries.size(), to);
    return PlanMp4Change(layout, each);
}

// Works in two passes: the first checks every entry against its target, the second builds the
// edits. No edit is made before all entries have passed the first.
Result<std::vector<RunChange>> PlanMp4Change(const Mp4Layout& layout, std::span<const FourCC> each, bool dolbyBoxes)
{
    if (layout.Entries.empty() || each.empty())
        return Fail(FailureKind::NoVideoStream, Say(SentenceId::Mp4NoSampleEntry));
    std::vector<std::size_t> failing;
    std::optional<FourCC> refused;
    for (std::size_t i = 0; i < layout.Entries.size(); ++i) {
        const Mp4Entry& entry = layout.Entries[i];
        // A list shorter than the entries repeats its last code: {hvc1, avc1} over three entries
        // gives the third avc1. The second pass must choose in the same way.
        const FourCC& to = i < each.size() ? each[i] : each.back();
        const mp4::Family family = mp4::EntryFamilyOf(entry.Code);
        // Refuses the whole change even if this entry's code would stay the same.
        if (family == mp4::Family::None)
            return Unsupported(Say(SentenceId::Mp4CodeFixed, {Quoted(entry.Code)}));
        if (auto missing = mp4::DolbyRecordMissing(entry.Code, to, entry.Dolby))
            return *missing;
        if (const auto wrong = entry.Dolby ? DolbyVisionContradiction(*entry.Dolby, entry.Code) : std::nullopt)
            return Fail(FailureKind::BadCode, *wrong);
        const auto can = Mp4CodesFor(entry.Code, entry.Dolby);
        // Keeping the present code is allowed although Mp4CodesFor does not list it.
        if (to != entry.Code && std::find(can.begin(), can.end(), to) == can.end()) {
            // Collected rather than returned at once, so that the message can name all the tracks
            // that fail; `refused` keeps the first code turned down.
            failing.push_back(entry.Track);
            refused = refused.value_or(to);
        }
    }
    if (refused)
        return CannotBeCoded(layout, *refused, std::move(failing));
    std::vector<RunChange> edits;
    for (std::size_t i = 0; i < layout.Entries.size(); ++i) {
        const Mp4Entry& entry = layout.Entries[i];
        // May still refuse after earlier entries were planned; the edits gathered so far are then
        // dropped with this function's local list.
        if (auto planned = PlanEntry(layout, entry, i < each.size() ? each[i] : each.back(), edits); !planned)
            return planned.Error();
        if (dolbyBoxes)
            PlanDolbyBox(entry, edits);
    }
    // The edits are not made in file order: the extra frma places come before the main code, and
    // Dolby box types after the completeness bytes. Callers are promised file order.
    std::sort(edits.begin(), edits.end(), [](const RunChange& a, const RunChange& b) { return a.Offset < b.Offset; });
    return edits;
}

} // namespace velmora
