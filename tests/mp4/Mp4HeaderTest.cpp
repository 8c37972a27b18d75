// MP4 and QuickTime images built in code: the box walk at the edges of the
// format, the entries and checks of each code family, the bytes a change
// plans, and what the walk reads of a large file.

#include "Mp4Fixtures.h"
#include "RefusedCase.h"
#include "files/File.h"
#include "mp4/Mp4Walk.h"

#include "Sentences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

using namespace velmora;
using fixtures::Bytes;
using namespace fixtures::mp4;

namespace {

// The source is gone once this returns, and some tests pass a temporary as the file, so a returned
// layout must not lean on either when it is used later.
Result<Mp4Layout> Load(const Bytes& file)
{
    MemorySource source(file);
    return LoadMp4(source);
}

Bytes Tag(std::string_view t) { return Bytes(t.begin(), t.end()); }

// A trak with ID 2 whose one sample is MakeMp4's, which lies before the moov.
Bytes SecondTrak(std::string_view handler, const Bytes& entry, const Bytes& sample = SampleOf({IdrSlice()}))
{
    // The chunk offset is found by building a plain file with the same sample and searching for
    // its bytes. It holds in the caller's file only if nothing there moves the mdat: a test that
    // adds this trak must keep the default front of the file, with the moov last, and use the same
    // sample.
    Mp4Options plain;
    plain.Sample = sample;
    const Bytes file = MakeMp4(plain);
    const auto at = std::search(file.begin(), file.end(), plain.Sample.begin(), plain.Sample.end());
    return Trak(handler, {entry}, std::uint64_t(at - file.begin()), std::uint32_t(plain.Sample.size()), 2);
}

// Reads four characters without a length check, so the text must have at least four.
FourCC Code(std::string_view text)
{
    return {std::uint8_t(text[0]), std::uint8_t(text[1]), std::uint8_t(text[2]), std::uint8_t(text[3])};
}

// Takes the file by value, so the caller's bytes stay as they were for the comparison. Each edit
// is applied as a single byte, its first; the tests that match edits with changed offsets rest on
// one edit for each byte.
Bytes Applied(Bytes file, const std::vector<RunChange>& edits)
{
    for (const RunChange& e : edits) {
        // The old byte is checked before it is overwritten, so a plan made at the wrong offset
        // shows up here and not only as a strange result later.
        EXPECT_EQ(file.at(e.Offset), e.Old[0]) << "at " << e.Offset;
        file.at(e.Offset) = e.New[0];
    }
    return file;
}

struct Accepted {
    const char* name;
    Bytes file;
    std::vector<const char*> codes; // of the entries, in order
    // One target for the whole file: every entry must read as this code after the change,
    // whichever code it had before.
    const char* to;
    // From hev1 to hvc1 the count is 2 letters (e to v, v to c) and one completeness bit in each
    // of the 3 hvcC arrays, 5 in all. An array already marked complete adds nothing.
    std::size_t changed; // bytes the change writes
    bool quickTime = false;
    bool c2pa = false;
};
// GoogleTest finds this overload by the argument's type and prints the name where it would
// otherwise dump the bytes of the whole file.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }

std::vector<Accepted> AcceptedCases()
{
    // Each case starts from default options and states only what differs, so a change to the
    // fixture's defaults reaches nearly every case here.
    const auto with = [](auto set) {
        Mp4Options o;
        set(o);
        return MakeMp4(o);
    };
    const Bytes terminated = HevcEntry("hev1");
    Bytes qtEntry = Cat({terminated, Be32(0)});
    // Only the low byte of the big-endian size is raised, with no carry, so the entry's size must
    // leave room for 4 more in that byte.
    qtEntry[3] += 4; // the entry's size takes in the 4 zero bytes
    return {
        {"moov at the end", MakeMp4(), {"hev1"}, "hvc1", 5},
        {"moov first", with([](Mp4Options& o) { o.MoovFirst = true; }), {"hev1"}, "hvc1", 5},
        {"a 64-bit mdat", with([](Mp4Options& o) { o.LargeMdat = true; }), {"hev1"}, "hvc1", 5},
        {"a last mdat of size 0", with([](Mp4Options& o) { o.MdatToEnd = true; }), {"hev1"}, "hvc1", 5},
        {"no ftyp", with([](Mp4Options& o) { o.Brand = ""; }), {"hev1"}, "hvc1", 5, true},
        {"the QuickTime brand", with([](Mp4Options& o) { o.Brand = "qt  "; }), {"hev1"}, "hvc1", 5, true},
        {"a sound track first", with([](Mp4Options& o) { o.AudioFirst = true; }), {"hev1"}, "hvc1", 5},
        {"free, skip and uuid boxes around",
         with([](Mp4Options& o) {
             // A 3-byte payload makes the free box 11 bytes long, so what follows does not start
             // at a multiple of 4. The uuid box has a type other than the C2PA one and must not
             // set HasC2pa.
             o.Before = {Box("free", Bytes(3)), UuidBox(Bytes(16, 7), Bytes(5))};
             // An empty payload gives a box of 8 bytes, just its header, the smallest size a box
             // can state.
             o.After = {Box("skip", Bytes{})};
         }),
         {"hev1"},
         "hvc1",
         5},
        {"a C2PA manifest",
         with([](Mp4Options& o) { o.After = {UuidBox(C2paType(), Bytes(20, 1))}; }),
         {"hev1"},
         "hvc1",
         5,
         false,
         true},
        {"hvc1 back to hev1",
         with([](Mp4Options& o) {
             // The completeness bits are already set and stay set on the way to hev1, which allows
             // them, so only the two letters change.
             o.Entries = {HevcEntry("hvc1", Hvcc({Vps(), Sps(), Pps()}, true))};
         }),
         {"hvc1"},
         "hev1",
         2},
        {"completeness already set",
         with([](Mp4Options& o) {
             o.Entries = {HevcEntry("hev1", Hvcc({Vps(), Sps(), Pps()}, true))};
         }),
         {"hev1"},
         "hvc1",
         2},
        {"several entries",
         with([](Mp4Options& o) {
             // The counts add up as 5 for each hev1 entry, and 3 for the hvc1 entry, whose code
             // already fits but whose arrays are not yet marked complete: 5 + 5 + 3 = 13.
             o.Entries = {HevcEntry("hev1"), HevcEntry("hev1", Hvcc({Vps(), Sps(1), Pps()})), HevcEntry("hvc1")};
         }),
         {"hev1", "hev1", "hvc1"},
         "hvc1",
         13},
        {"an encrypted entry", with([](Mp4Options& o) { o.Entries = {EncryptedEntry("hev1")}; }), {"hev1"}, "hvc1", 5},
        {"a QuickTime terminator in the entry",
         with([&](Mp4Options& o) { o.Entries = {qtEntry}; }),
         {"hev1"},
         "hvc1",
         5},
        {"in-band copies identical to hvcC's",
         with([](Mp4Options& o) {
             // Parameter sets in the sample do not stand in the way of hvc1 by being there, only
             // by differing from those in hvcC. The unit of type 35 in front checks that the
             // comparison passes over other units.
             o.Sample = SampleOf({HevcNal(35, {0x50}), Vps(), Sps(), Pps(), IdrSlice()});
         }),
         {"hev1"},
         "hvc1",
         5},
        {"an in-band SPS that differs, to hev1",
         with([](Mp4Options& o) {
             // The same kind of difference refuses a change to hvc1 in RefusedChanges. Here the
             // target is hev1, which allows sets in the samples, so it must not matter.
             o.Entries = {HevcEntry("hvc1", Hvcc({Vps(), Sps(), Pps()}, true))};
             o.Sample = SampleOf({Sps(1), IdrSlice()});
         }),
         {"hvc1"},
         "hev1",
         2},
        {"an hvcC without a VPS, to hev1",
         with([](Mp4Options& o) {
             // A missing VPS matters only where the new code promises that all sets are in hvcC.
             // The way to hev1 takes such an entry.
             o.Entries = {HevcEntry("hvc1", Hvcc({Sps(), Pps()}, true))};
         }),
         {"hvc1"},
         "hev1",
         2},
        {"avc3 to avc1",
         with([](Mp4Options& o) {
             // The H.264 pair differs in its last digit alone and has no completeness bits to set,
             // hence 1 byte.
             o.Entries = {AvcEntry("avc3")};
             o.Sample = SampleOf({AvcSps(), AvcPps(), AvcIdr()});
         }),
         {"avc3"},
         "avc1",
         1},
        {"avc1 to avc3", with([](Mp4Options& o) { o.Entries = {AvcEntry("avc1")}; }), {"avc1"}, "avc3", 1},
        {"dvhe to dvh1",
         with([](Mp4Options& o) {
             // The dvcC box is what lets dvhe take dvh1; without it the same change is refused in
             // RefusedChanges. One letter and three completeness bits make 4 bytes.
             o.Entries = {VisualEntry("dvhe", {Box("hvcC", Hvcc({Vps(), Sps(), Pps()})), Box("dvcC", Bytes(24, 1))})};
         }),
         {"dvhe"},
         "dvh1",
         4},
        {"a fragmented file",
         with([](Mp4Options& o) {
             o.Fragmented = true;
             o.Sample = SampleOf({Vps(), Sps(), Pps(), IdrSlice()});
         }),
         {"hev1"},
         "hvc1",
         5},
    };
}

class AcceptedMp4Test : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedMp4Test, FindsEachEntryAndPlansOnlyItsBytes)
{
    const Accepted& c = GetParam();
    const auto layout = Load(c.file);
    // A fatal check, since everything below reads the layout.
    ASSERT_TRUE(layout) << ReasonOf(layout.Error());
    EXPECT_EQ(layout->QuickTime, c.quickTime);
    EXPECT_EQ(layout->HasC2pa, c.c2pa);
    ASSERT_EQ(layout->Entries.size(), c.codes.size());
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
        const Mp4Entry& e = layout->Entries[i];
        EXPECT_EQ(CodeToText(e.Code), c.codes[i]);
        // CodeOffset must point at the four letters in the file itself, because the edits are
        // written there.
        EXPECT_EQ(fixtures::TagAt(c.file, e.CodeOffset), c.codes[i]);
        // An encrypted entry's own type stays as it is. The code that counts is the one inside
        // frma, so the four bytes before it are that box's type.
        if (e.Encrypted) {
            EXPECT_EQ(fixtures::TagAt(c.file, e.CodeOffset - 4), "frma");
        }
    }
    // Every region holds the file's bytes at its offset, and one the stsd whole.
    for (const Region& r : layout->Read)
        EXPECT_TRUE(std::equal(r.Bytes.begin(), r.Bytes.end(), c.file.begin() + std::ptrdiff_t(r.Offset)));
    std::size_t stsd = 0; // the last before the first entry's code
    // The variable at is where a box would start, with its type 4 bytes on. Later matches replace
    // earlier ones, so with a sound track first the stsd found is the video track's.
    for (std::size_t at = 0; at + 4 < layout->Entries[0].CodeOffset; ++at)
        if (fixtures::TagAt(c.file, at + 4) == "stsd")
            stsd = at;
    // Only the low two bytes of the 32-bit size are read, enough for an stsd under 65536 bytes.
    // Size bytes 00 00 01 2C would give 1 * 256 + 44 = 300.
    const std::size_t stsdEnd = stsd + (std::size_t(c.file[stsd + 2]) << 8 | c.file[stsd + 3]);
    EXPECT_TRUE(std::any_of(layout->Read.begin(), layout->Read.end(),
                            [&](const Region& r) { return r.Offset <= stsd && r.End() >= stsdEnd; }));

    const auto edits = PlanMp4Change(*layout, Code(c.to));
    ASSERT_TRUE(edits) << ReasonOf(edits.Error());
    const Bytes after = Applied(c.file, *edits);
    std::vector<std::size_t> planned;
    for (const RunChange& e : *edits)
        planned.push_back(e.Offset);
    // Equal lists mean that each planned edit really changes its byte, that none is planned twice
    // and that the order agrees too.
    EXPECT_EQ(fixtures::DiffOffsets(c.file, after), planned);
    EXPECT_EQ(planned.size(), c.changed);

    const auto again = Load(after);
    ASSERT_TRUE(again) << ReasonOf(again.Error());
    for (const Mp4Entry& e : again->Entries) {
        EXPECT_EQ(CodeToText(e.Code), c.to);
        // The bit 0x80 marks an hvcC array as complete. Towards hev1 it must be as it was in the
        // first file, and towards other codes it must be set. The offsets serve both files because
        // the edits replace bytes and move none.
        for (std::uint64_t at : e.CompletenessBytes)
            EXPECT_EQ(after[at] & 0x80, std::string_view(c.to) == "hev1" ? c.file[at] & 0x80 : 0x80) << at;
    }
    // Planning the same code a second time must succeed with no edits, and not be refused because
    // the code is already there.
    const auto nothing = PlanMp4Change(*again, Code(c.to));
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->empty());
}

// GoogleTest wants unique names made of letters, digits and underscores, so the words of each case
// go through TestName. Two cases must not come out as the same name.
INSTANTIATE_TEST_SUITE_P(Layouts, AcceptedMp4Test, ::testing::ValuesIn(AcceptedCases()),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

using fixtures::RefusedCase;

std::vector<RefusedCase> RefusedCases()
{
    using K = FailureKind;
    const Bytes file = MakeMp4();
    const Bytes moov = Moov({}, 0);
    Bytes childPast = file;
    // Find gives the place of the type's letters, and the box starts 4 bytes earlier with its
    // size.
    const std::size_t trak = fixtures::Find(file, "trak") - 4;
    childPast[trak + 3] += 200; // the trak now ends past its moov
    Bytes pastFile = file;
    // The byte just before the type is the low byte of the size. The moov is the last box, so one
    // byte more takes it past the end of the file.
    pastFile[fixtures::Find(file, "moov") - 1] += 1;
    Bytes stsdCount = file;
    // After the type come 4 bytes of version and flags, then the 4-byte count, whose low byte is
    // at 4 + 4 + 3 = 11. It now names 2 entries where the box holds one.
    stsdCount[fixtures::Find(file, "stsd") + 11] = 2;
    Bytes zeroChild = file;
    const std::size_t mdia = fixtures::Find(file, "mdia") - 4;
    // A size of 0 means "to the end of the file", which makes sense only for a top-level box.
    // Inside a trak it must be refused, since a walk that stepped on by 0 bytes would never end.
    std::fill_n(zeroChild.begin() + std::ptrdiff_t(mdia), 4, 0);
    Mp4Options sound;
    // The handler and the entry both have to go. A track of unknown kind still counts as video
    // when its entry has a video code, as EveryVideoTrackIsChanged shows, so altering the handler
    // alone would not do.
    sound.Entries = {Box("mp4a", Bytes(28))};
    Bytes noVideo = MakeMp4(sound);
    noVideo[fixtures::Find(noVideo, "vide")] = 's';
    Mp4Options noFrma;
    // The sinf box is there but has only a schm, so the entry is known to be encrypted while its
    // original code is named nowhere.
    noFrma.Entries = {VisualEntry("encv", {Box("sinf", {Box("schm", Bytes(8))})})};
    Bytes sampleInMoov = file;
    // The first byte of the moov's content, right after its type. The offset lies within the file,
    // so a check against the file's length alone would let it pass.
    const Bytes inMoov = Be32(std::uint32_t(fixtures::Find(file, "moov") + 4)); // its chunk's offset
    // In stco the first chunk offset lies 12 bytes after the start of the type: 4 for the type, 4
    // for version and flags, 4 for the count.
    std::copy(inMoov.begin(), inMoov.end(), sampleInMoov.begin() + std::ptrdiff_t(fixtures::Find(file, "stco") + 12));
    Mp4Options twoFrma;
    twoFrma.Entries = {
        VisualEntry("encv", {Box("hvcC", Hvcc({Vps(), Sps(), Pps()})),
                             Box("sinf", {Box("frma", Tag("hev1")), Box("schi", {Box("frma", Tag("hvc1"))})})})};
    Bytes samplePast = file;
    // The top byte of the big-endian offset becomes 0x7F, which makes the offset at least
    // 2130706432, far beyond this small file.
    samplePast[fixtures::Find(file, "stco") + 12] = 0x7F; // its chunk's offset
    // Some of these sit just past a limit. The cut file ends in 3 of the 8 bytes of a header, and
    // the 64-bit size states 8 where its own header takes 16. The short entry has 20 bytes of the
    // 78 its fields need.
    return {
        {"no moov", Cat({Ftyp(), Box("mdat", Bytes(40))}), K::Damaged, "no movie box (moov)"},
        {"an original format named twice, differently", MakeMp4(twoFrma), K::Damaged,
         "names its original format twice, as \"hev1\" and \"hvc1\""},
        {"two moovs", Cat({file, moov}), K::Damaged, "two movie boxes (moov)"},
        {"a compressed moov", Cat({Ftyp(), Box("moov", {Box("cmov", Bytes(30))})}), K::UnsupportedTrack, "compressed"},
        {"a child past its parent", childPast, K::Damaged, "runs past the end of its parent"},
        {"a box past the file", pastFile, K::Damaged, "runs past the end of its parent or of the file"},
        {"a file cut inside a box header", Cat({file, Bytes{0, 0, 0}}), K::Damaged, "cut short by the end of"},
        {"size 0 inside a parent", zeroChild, K::Damaged, "size 0"},
        {"a 64-bit size smaller than its header", Cat({Ftyp(), Be32(1), {'f', 'r', 'e', 'e'}, Be64(8), moov}),
         K::Damaged, "less than its header"},
        {"no video track", noVideo, K::NoVideoStream, "no video track"},
        {"more entries named than held", stsdCount, K::Damaged, "fewer entries than the 2"},
        {"an encrypted entry without frma", MakeMp4(noFrma), K::Damaged, "no original format (frma)"},
        {"an entry shorter than its fields", Cat({Ftyp(), Box("moov", {Trak("vide", {Box("hev1", Bytes(20))}, 0, 0)})}),
         K::Damaged, "fewer than the 78 its fields need"},
        {"a first sync sample past the file", samplePast, K::Damaged, "lies past the end of the file"},
        {"a first sync sample inside the moov", sampleInMoov, K::Damaged, "lies inside the \"moov\" box"},
    };
}

class RefusedMp4Test : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedMp4Test, SaysWhy)
{
    const RefusedCase& c = GetParam();
    const auto layout = Load(c.file);
    ASSERT_FALSE(layout) << "accepted";
    EXPECT_EQ(layout.Error().Kind, c.kind) << ReasonOf(layout.Error());
    // The words are a fragment of the reason, picked to tell this refusal from others of the same
    // kind, so the rest of the sentence can be reworded freely.
    EXPECT_NE(ReasonOf(layout.Error()).find(c.words), std::string::npos) << ReasonOf(layout.Error());
    // Loading only reads, so its refusals must not report the file as changed.
    EXPECT_FALSE(layout.Error().Changed);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RefusedMp4Test, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

// Unlike a RefusedCase, the file here must load. The refusal comes from PlanMp4Change and depends
// on the code asked for.
struct RefusedChange {
    const char* name;
    Bytes file;
    const char* to;
    FailureKind kind;
    const char* words;
};
void PrintTo(const RefusedChange& c, std::ostream* os) { *os << c.name; }

std::vector<RefusedChange> RefusedChanges()
{
    using K = FailureKind;
    const auto with = [](auto set) {
        Mp4Options o;
        set(o);
        return MakeMp4(o);
    };
    // Shared by cases in which a set in the samples differs from the one in the configuration box,
    // a conflict that rewriting header bytes cannot settle.
    const char* inBand = "a remux is needed";
    return {
        {"a code of another family", MakeMp4(), "avc1", K::BadCode, "\"hev1\" can become \"hvc1\""},
        {"a code of no family", MakeMp4(), "XVID", K::BadCode, "cannot be coded as \"XVID\""},
        {"the wrong letter case", MakeMp4(), "HVC1", K::BadCode, "\"hev1\" can become \"hvc1\""},
        {"an entry of no family", with([](Mp4Options& o) { o.Entries = {VisualEntry("mp4v", {})}; }), "hvc1",
         K::UnsupportedTrack, "coded as \"mp4v\""},
        {"entries of two families", with([](Mp4Options& o) {
             // A file gets one code for all its entries. hvc1 would suit the first entry but not
             // the second, so nothing is planned, and the message lists what each could become.
             o.Entries = {HevcEntry("hev1"), AvcEntry("avc3")};
         }),
         "hvc1", K::BadCode, "\"hev1\" can become \"hvc1\" and \"avc3\" can become \"avc1\""},
        {"an in-band SPS that differs", with([](Mp4Options& o) {
             o.Sample = SampleOf({Vps(), Sps(1), Pps(), IdrSlice()});
         }),
         "hvc1", K::BadCode, inBand},
        {"an in-band PPS that differs after an SEI", with([](Mp4Options& o) {
             // The PPS comes after an SEI unit, so a comparison that stopped at the first unit
             // that is no parameter set would miss it.
             o.Sample = SampleOf({HevcNal(39, Bytes(30, 1)), HevcNal(34, {0x01}), IdrSlice()});
         }),
         "hvc1", K::BadCode, inBand},
        {"an in-band H.264 SPS that differs", with([](Mp4Options& o) {
             // The SPS is the avcC's own with one byte added. Comparing only as many bytes as the
             // avcC holds would call the two equal.
             o.Entries = {AvcEntry("avc3")};
             o.Sample = SampleOf({Cat({AvcSps(), {0x01}}), AvcPps(), AvcIdr()});
         }),
         "avc1", K::BadCode, inBand},
        {"a fragment's in-band SPS that differs", with([](Mp4Options& o) {
             o.Fragmented = true;
             o.Sample = SampleOf({Sps(2), IdrSlice()});
         }),
         "hvc1", K::BadCode, inBand},
        {"an SPS that differs after more SEI units than were once walked", with([](Mp4Options& o) {
             // The differing SPS is the 71st unit of the sample, and the walk has to get that far.
             std::vector<Bytes> units(70, HevcNal(39, {0x05, 0x01, 0x00}));
             units.insert(units.end(), {Sps(1), IdrSlice()});
             o.Sample = SampleOf(units);
         }),
         "hvc1", K::BadCode, "in band at sample 1"},
        {"more units before the first slice than are walked", with([](Mp4Options& o) {
             // No set differs here. The walk gives up before it meets a slice, and since it cannot
             // tell what follows, the change is refused and not taken as harmless.
             std::vector<Bytes> units(5000, HevcNal(39, {0x05, 0x01, 0x00}));
             units.push_back(IdrSlice());
             o.Sample = SampleOf(units);
         }),
         "hvc1", K::BadCode, "more NAL units before its first slice than are read"},
        {"a second video track of another family",
         with([](Mp4Options& o) { o.MoovExtra = {SecondTrak("vide", AvcEntry("avc3"))}; }), "hvc1", K::BadCode,
         "\"avc3\" can become \"avc1\""},
        {"a second video track whose in-band SPS differs", with([](Mp4Options& o) {
             // The sample's sets match the first track's hvcC. The second track points at the same
             // bytes but holds Sps(3), so each track's sample must be compared with that track's
             // own entry.
             o.Sample = SampleOf({Vps(), Sps(), Pps(), IdrSlice()});
             o.MoovExtra = {SecondTrak("vide", HevcEntry("hev1", Hvcc({Vps(), Sps(3), Pps()})), o.Sample)};
         }),
         "hvc1", K::BadCode, "in band at sample 1"},
        {"a first fragment of sound only, before the video's", with([](Mp4Options& o) {
             o.Fragmented = true;
             o.Sample = SampleOf({Sps(2), IdrSlice()});
             // This first moof speaks only of track 2 and describes one sample of 4 bytes. The
             // search has to go on to the later fragment that holds the video's sample, or the
             // differing SPS goes unseen.
             const Bytes tfhd = FullBox("tfhd", 0, 0x20000, Be32(2));
             const Bytes trun = FullBox("trun", 0, 0x201, Cat({Be32(1), Be32(0), Be32(4)}));
             o.Before = {Box("moof", {FullBox("mfhd", 0, 0, Be32(1)), Box("traf", {tfhd, trun})})};
         }),
         "hvc1", K::BadCode, inBand},
        {"an hvcC without a VPS", with([](Mp4Options& o) {
             o.Entries = {HevcEntry("hev1", Hvcc({Sps(), Pps()}))};
         }),
         "hvc1", K::BadCode, "its hvcC box holds no VPS"},
        {"an hvcC of version 0", with([](Mp4Options& o) {
             // The last argument sets the version byte. The arrays are as in the default entry, so
             // the version alone must cause the refusal.
             o.Entries = {HevcEntry("hev1", Hvcc({Vps(), Sps(), Pps()}, false, 0))};
         }),
         "hvc1", K::BadCode, "version 0, not 1"},
        {"no hvcC", with([](Mp4Options& o) { o.Entries = {VisualEntry("hev1", {})}; }), "hvc1", K::BadCode,
         "it has no hvcC box"},
        {"an avcC without a PPS",
         with([](Mp4Options& o) { o.Entries = {VisualEntry("avc3", {Box("avcC", Avcc({AvcSps()}, {}))})}; }), "avc1",
         K::BadCode, "its avcC box holds no PPS"},
        {"dvhe without dvcC", with([](Mp4Options& o) { o.Entries = {HevcEntry("dvhe")}; }), "dvh1", K::BadCode,
         "Dolby Vision configuration is missing"},
    };
}

class RefusedChangeTest : public ::testing::TestWithParam<RefusedChange> {};

TEST_P(RefusedChangeTest, SaysWhyAndPlansNothing)
{
    const RefusedChange& c = GetParam();
    const auto layout = Load(c.file);
    // If the file were refused on loading, the case would prove nothing about planning.
    ASSERT_TRUE(layout) << ReasonOf(layout.Error());
    const auto edits = PlanMp4Change(*layout, Code(c.to));
    ASSERT_FALSE(edits) << "planned " << edits->size() << " edits";
    EXPECT_EQ(edits.Error().Kind, c.kind) << ReasonOf(edits.Error());
    EXPECT_NE(ReasonOf(edits.Error()).find(c.words), std::string::npos) << ReasonOf(edits.Error());
}

INSTANTIATE_TEST_SUITE_P(Changes, RefusedChangeTest, ::testing::ValuesIn(RefusedChanges()),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

// Only the entry that the first sync sample names is compared with it.
TEST(Mp4InBand, MarksTheEntryTheSampleNames)
{
    Mp4Options o;
    // The sample's SPS is the one the second entry holds. Compared with that entry by mistake, it
    // would match and neither entry would be marked.
    o.Entries = {HevcEntry("hev1"), HevcEntry("hev1", Hvcc({Vps(), Sps(1), Pps()}))};
    o.Sample = SampleOf({Sps(1), IdrSlice()});
    const auto layout = Load(MakeMp4(o));
    ASSERT_TRUE(layout) << ReasonOf(layout.Error());
    EXPECT_TRUE(layout->Entries[0].InBandProblem);
    EXPECT_FALSE(layout->Entries[1].InBandProblem);
}

// A source that keeps where each read went.
class ReadsKept final : public HeaderSource {
public:
    explicit ReadsKept(const Bytes& data) : memory_(data) {}
    std::uint64_t Size() const override { return memory_.Size(); }
    Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf) override
    {
        // Notes the half-open range that was asked for, before the read, so a read that fails or
        // comes back short is kept as well.
        Reads.push_back({offset, offset + buf.size()});
        return memory_.ReadAt(offset, buf);
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Reads;

private:
    MemorySource memory_;
};

// An entry that already promises every parameter set out of band (hvc1 with
// each array marked complete) can be made to promise nothing new: its sample
// is not read. Any other entry's sample is.
TEST(Mp4InBand, ASampleIsReadOnlyWhereAChangeCouldPromiseNewSets)
{
    const struct {
        const char* name;
        Bytes entry;
        bool read;
    } cases[] = {
        {"hvc1, every array complete", HevcEntry("hvc1", Hvcc({Vps(), Sps(), Pps()}, true)), false},
        {"hvc1, arrays not marked complete", HevcEntry("hvc1", Hvcc({Vps(), Sps(), Pps()}, false)), true},
        {"hev1, every array complete", HevcEntry("hev1", Hvcc({Vps(), Sps(), Pps()}, true)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mp4Options o;
        o.Entries = {c.entry};
        const Bytes file = MakeMp4(o);
        // The sample's bytes are looked up in the built file, since its offset depends on the
        // boxes in front of it.
        const auto at = std::search(file.begin(), file.end(), o.Sample.begin(), o.Sample.end()) - file.begin();
        ReadsKept source(file);
        ASSERT_TRUE(LoadMp4(source)) << c.name;
        // A box header's read may run on into the sample; a read of the sample starts in it.
        const bool read = std::any_of(source.Reads.begin(), source.Reads.end(), [&](const auto& r) {
            return r.first >= std::uint64_t(at) && r.first < std::uint64_t(at) + o.Sample.size();
        });
        EXPECT_EQ(read, c.read);
    }
}

TEST(Mp4Codes, PairsTheCodesOfEachFamily)
{
    // Both directions are listed, since each code must lead to its partner and to nothing else.
    const std::map<std::string, std::string> pairs = {
        {"hev1", "hvc1"}, {"hvc1", "hev1"}, {"avc3", "avc1"}, {"avc1", "avc3"}};
    for (const auto& [from, to] : pairs) {
        const auto codes = Mp4CodesFor(Code(from));
        ASSERT_EQ(codes.size(), 1u) << from;
        EXPECT_EQ(CodeToText(codes[0]), to);
    }
    // A Dolby Vision code takes another only with its record (PlayersTest).
    for (const char* other : {"HEV1", "hev2", "mp4v", "XVID", "encv", "dvh1", "dvhe", "dva1", "dvav"})
        EXPECT_TRUE(Mp4CodesFor(Code(other)).empty()) << other;
}

TEST(Mp4Start, KnowsTheFirstBoxes)
{
    // Only the start of a file is judged, so an mdat may state far more bytes than are given. The
    // refused ones include a size of 4, less than the 8-byte header, an ftyp too short for its
    // brand and version, and a header cut after 6 bytes.
    const struct {
        Bytes first;
        bool mp4;
    } cases[] = {
        {Ftyp(), true},
        {Box("wide", Bytes{}), true},
        {Cat({Be32(0), {'m', 'd', 'a', 't'}}), true},
        {Cat({Be32(1), {'m', 'd', 'a', 't'}, Be64(1 << 20)}), true},
        {Box("moov", Bytes(8)), true},
        {Cat({Be32(4), {'f', 'r', 'e', 'e'}}), false},
        {Box("ftyp", Bytes(4)), false},
        {Box("trak", Bytes(8)), false},
        {Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, false},
        {Bytes{0, 0, 0, 8, 'f', 'r'}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMp4Start(c.first), c.mp4) << fixtures::TagAt(c.first, 4);
}

// A file of any length, as regions of bytes with zeros between: it counts
// what is read of it.
class SparseSource final : public HeaderSource {
public:
    SparseSource(std::uint64_t size, std::vector<Region> parts) : size_(size), parts_(std::move(parts)) {}
    std::uint64_t Size() const override { return size_; }
    Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buf) override
    {
        // The offset is tested first because size_ - offset is unsigned and would wrap to a huge
        // number past the end. There a read succeeds with 0 bytes.
        const std::size_t n = offset >= size_ ? 0 : std::size_t(std::min<std::uint64_t>(buf.size(), size_ - offset));
        // The zeros go in before the regions. The other way round they would wipe out the bytes
        // just copied.
        std::fill_n(buf.begin(), n, 0);
        for (const Region& p : parts_)
            for (std::size_t i = 0; i < n; ++i)
                if (offset + i >= p.Offset && offset + i < p.End())
                    buf[i] = p.Bytes[std::size_t(offset + i - p.Offset)];
        // Counts the bytes delivered, not those asked for, so a read cut off by the end of the
        // file adds only what was there. A byte read twice counts twice.
        read += n;
        return n;
    }
    std::uint64_t read = 0;

private:
    std::uint64_t size_;
    std::vector<Region> parts_;
};

// ftyp, then a 64-bit mdat of `mdatSize` whose first bytes are the sample,
// and the moov before or after it.
SparseSource LargeFile(std::uint64_t mdatSize, bool moovFirst)
{
    Mp4Options o;
    o.Sample = SampleOf({Vps(), Sps(), Pps(), IdrSlice()});
    const Bytes ftyp = Ftyp();
    // With the moov first, the mdat's place depends on the moov's size, while the moov must name
    // the sample's place. The size is therefore taken from a trial moov with offset 0, which works
    // because the offset field has a fixed width.
    const std::size_t moovSize = Moov(o, 0).size();
    const std::uint64_t mdatAt = ftyp.size() + (moovFirst ? moovSize : 0);
    // The sample starts 16 bytes into the mdat: 4 for the size, 4 for the type and 8 for the
    // 64-bit size.
    const Bytes moov = Moov(o, mdatAt + 16);
    // The region ends with the sample, though the box states mdatSize bytes. SparseSource gives
    // zeros for the rest, so a file of gigabytes takes little memory.
    const Bytes mdat = Cat({Be32(1), {'m', 'd', 'a', 't'}, Be64(mdatSize), o.Sample});
    const std::uint64_t moovAt = moovFirst ? ftyp.size() : mdatAt + mdatSize;
    return SparseSource(ftyp.size() + moovSize + mdatSize, {{0, ftyp}, {mdatAt, mdat}, {moovAt, moov}});
}

// The reads do not grow with the file, nor with where its moov lies.
TEST(Mp4Bound, ReadsTheSameOfAFileOfAnySize)
{
    // The first of the six combinations sets the count that the others must match exactly.
    std::optional<std::uint64_t> first;
    // The sizes are 1 MiB, 1 GiB and 3 GiB. In the last, a moov at the end lies beyond what a
    // signed 32-bit offset can reach.
    for (const std::uint64_t size : {std::uint64_t(1) << 20, std::uint64_t(1) << 30, std::uint64_t(3) << 30})
        for (const bool moovFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (moovFirst ? " moov first" : " moov last"));
            SparseSource source = LargeFile(size, moovFirst);
            const auto layout = LoadMp4(source);
            ASSERT_TRUE(layout) << ReasonOf(layout.Error());
            // The layout's own count must agree with what the source handed out, so no read may go
            // uncounted.
            EXPECT_EQ(layout->BytesRead, source.read);
            EXPECT_FALSE(layout->Entries.at(0).InBandProblem);
            if (!first)
                first = source.read;
            EXPECT_EQ(source.read, *first);
        }
    // Equal counts alone would also hold for a walk that always reads too much, so the amount
    // itself gets a limit.
    EXPECT_LT(*first, 8192u);
}

// The same on a real sparse file of 1 GiB with its moov at the end, read through the file.
TEST(Mp4Bound, ReadsLittleOfASparseFileOf1GiB)
{
    SparseSource image = LargeFile(std::uint64_t(1) << 30, false);
    fixtures::TempDir dir;
    const std::string path = dir.File("large.mp4");
    std::ofstream(path, std::ios::binary).close();
    // Sets the length without writing the gigabyte out. Where the file system supports it, the
    // unwritten part takes no space.
    std::filesystem::resize_file(path, image.Size());
    {
        // The image's bytes, written where they lie; the rest stays a hole.
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        std::vector<std::uint8_t> buf(64 * 1024);
        // The ftyp, the mdat header and the sample lie in the first 64 KiB and the moov in the
        // last. A moov that grew beyond 65536 bytes would lose its beginning here.
        for (std::uint64_t at : {std::uint64_t(0), image.Size() - 64 * 1024}) {
            ASSERT_TRUE(image.ReadAt(at, buf));
            out.seekp(std::streamoff(at));
            out.write(reinterpret_cast<const char*>(buf.data()), std::streamsize(buf.size()));
        }
    }
    // The stream above is closed by the end of its block, so its bytes are written out before the
    // file is opened again.
    auto file = File::OpenForReading(path);
    ASSERT_TRUE(file) << ReasonOf(file.Error());
    FileSource source(*file);
    const auto layout = LoadMp4(source);
    ASSERT_TRUE(layout) << ReasonOf(layout.Error());
    // A fresh source is needed, because the count in image already includes the two reads that
    // copied it to disk.
    SparseSource again = LargeFile(std::uint64_t(1) << 30, false);
    ASSERT_TRUE(LoadMp4(again));
    EXPECT_EQ(layout->BytesRead, again.read);
    ::testing::Test::RecordProperty("BytesRead", std::to_string(layout->BytesRead));
    std::printf("Bytes read of a 1 GiB file with its moov at the end: %llu\n",
                static_cast<unsigned long long>(layout->BytesRead));
}

// A moov of many sound tracks before its video track: the walk stops at its bound.
TEST(Mp4Bound, RefusesToReadMoreThanItsBound)
{
    // A trak of 48 bytes: headers of 8 for trak and mdia, then an hdlr of 8 + 4 + 20.
    const Bytes soundTrak =
        Box("trak", {Box("mdia", {FullBox("hdlr", 0, 0, Cat({Bytes(4), Bytes{'s', 'o', 'u', 'n'}, Bytes(12)}))})});
    // At the bound of 2097152 this makes 20971 tracks, about 1 MB of boxes, which is less than the
    // bound itself. The refusal thus depends on the bytes read being added up, repeats included,
    // and not on the size of the file.
    std::vector<Bytes> traks(Mp4MaxRead / 100, soundTrak);
    // The one video track comes last, so the walk has to pass all the sound tracks before it could
    // succeed.
    traks.push_back(Trak("vide", {HevcEntry("hev1")}, 0, 0));
    const auto layout = Load(Cat({Ftyp(), Box("moov", traks)}));
    ASSERT_FALSE(layout);
    EXPECT_EQ(layout.Error().Kind, FailureKind::UnsupportedTrack) << ReasonOf(layout.Error());
    EXPECT_NE(ReasonOf(layout.Error()).find("more than the 2097152 bytes"), std::string::npos)
        << ReasonOf(layout.Error());
}

TEST(Mp4Bound, RefusesAnStsdLargerThanItReads)
{
    Mp4Options o;
    // The free box's payload alone is as large as the limit, so with its headers and the entry
    // around it the stsd is sure to exceed it.
    o.Entries = {VisualEntry("hev1", {Box("hvcC", Hvcc({Vps(), Sps(), Pps()})), Box("free", Bytes(Mp4MaxStsd))})};
    const auto layout = Load(MakeMp4(o));
    ASSERT_FALSE(layout);
    // The kind is not Damaged: the boxes are well formed, and there is merely more of them than is
    // read.
    EXPECT_EQ(layout.Error().Kind, FailureKind::UnsupportedTrack);
    EXPECT_NE(ReasonOf(layout.Error()).find("more than the 262144 that are read"), std::string::npos)
        << ReasonOf(layout.Error());
}

TEST(Mp4Bound, RefusesMoreTopLevelBoxesThanAreWalked)
{
    Bytes file = MakeMp4();
    const Bytes free = Box("free", Bytes{});
    // The file already has its own top-level boxes, so adding as many as the limit goes past it.
    // The moov comes before the added ones, which shows that the walk does not stop once it has
    // found the moov.
    for (std::size_t i = 0; i < Mp4MaxTopLevelBoxes; ++i)
        file.insert(file.end(), free.begin(), free.end());
    const auto layout = Load(file);
    ASSERT_FALSE(layout);
    EXPECT_EQ(layout.Error().Kind, FailureKind::UnsupportedTrack);
    EXPECT_NE(ReasonOf(layout.Error()).find("more than 20000 top-level boxes"), std::string::npos);
}

// Every track players take as video is changed with the first: by its
// handler, or as ffprobe and MediaInfo do, by a video code in a track of an
// unknown kind; a sound track is not, whatever its entry says.
TEST(Mp4Tracks, EveryVideoTrackIsChanged)
{
    // The extra track has the same hev1 entry in each case, so the handler alone decides whether
    // it counts.
    const struct {
        const char* handler;
        std::size_t tracks;
    } cases[] = {{"vide", 2}, {"auxv", 2}, {"xxxx", 2}, {"soun", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        Mp4Options o;
        o.MoovExtra = {SecondTrak(c.handler, HevcEntry("hev1"))};
        const Bytes file = MakeMp4(o);
        const auto layout = Load(file);
        ASSERT_TRUE(layout) << ReasonOf(layout.Error());
        EXPECT_EQ(layout->Tracks, c.tracks);
        ASSERT_EQ(layout->Entries.size(), c.tracks);
        const auto edits = PlanMp4Change(*layout, Code("hvc1"));
        ASSERT_TRUE(edits) << ReasonOf(edits.Error());
        std::vector<std::uint64_t> codes;
        // Of the edits to hev1, the one from e to v is the second letter, so the code starts one
        // byte before it. A completeness edit cannot be taken for it, since its new byte has the
        // bit 0x80 set and v does not.
        for (const RunChange& e : *edits)
            if (e.Old[0] == 'e' && e.New[0] == 'v')
                codes.push_back(e.Offset - 1);
        std::vector<std::uint64_t> expected;
        const Bytes hev1 = Tag("hev1");
        // Finds each hev1 in the file by its letters, independently of the walk. With a sound
        // track only the first is kept, which relies on the main video track lying before the
        // added one.
        for (auto at = file.begin(); (at = std::search(at, file.end(), hev1.begin(), hev1.end())) != file.end(); ++at)
            if (c.tracks == 2 || expected.empty())
                expected.push_back(std::uint64_t(at - file.begin()));
        EXPECT_EQ(codes, expected);
    }
}

// An original format named in sinf and again, the same, in schi: both change.
TEST(Mp4Tracks, BothNamesOfAnOriginalFormatChange)
{
    Mp4Options o;
    o.Entries = {
        VisualEntry("encv", {Box("hvcC", Hvcc({Vps(), Sps(), Pps()})),
                             Box("sinf", {Box("frma", Tag("hev1")), Box("schi", {Box("frma", Tag("hev1"))})})})};
    const Bytes file = MakeMp4(o);
    const auto layout = Load(file);
    ASSERT_TRUE(layout) << ReasonOf(layout.Error());
    const auto edits = PlanMp4Change(*layout, Code("hvc1"));
    ASSERT_TRUE(edits) << ReasonOf(edits.Error());
    Bytes changed = file;
    for (const RunChange& e : *edits)
        changed[std::size_t(e.Offset)] = e.New[0];
    EXPECT_EQ(fixtures::Find(changed, "hev1"), std::string::npos);
    // Had only one of the two names been changed, this load would be refused as an original format
    // named twice, differently.
    const auto again = Load(changed);
    ASSERT_TRUE(again) << ReasonOf(again.Error());
    EXPECT_EQ(CodeToText(again->Entries.at(0).Code), "hvc1");
}

// Beside sample 1, a spread of sync samples is read, or every one when
// thorough; a set that differs in any of them refuses hvc1 with its number.
TEST(Mp4InBand, ReadsSampleOneAndASpreadOfSyncSamples)
{
    const Bytes clean = SampleOf({IdrSlice()}), differs = SampleOf({Vps(), Sps(1), Pps(), IdrSlice()});
    // The parameter odd counts from 1, as sample numbers in the messages do, hence the index odd -
    // 1.
    const auto samples = [&](std::size_t n, std::uint32_t odd) {
        std::vector<Bytes> all(n, clean);
        all[odd - 1] = differs;
        return all;
    };
    std::vector<std::uint32_t> every(40);
    for (std::uint32_t i = 0; i < 40; ++i)
        every[i] = i + 1;
    const struct {
        const char* name;
        std::vector<Bytes> samples;
        // Empty means that no stss box is written, and then every sample counts as a sync sample.
        std::vector<std::uint32_t> sync;
        bool thorough;
        const char* refused;          // the words, or null where hvc1 is planned
        std::uint32_t secondFrom = 0; // the first sample of a second description
    } cases[] = {
        {"an stss that leaves out sample 1, which differs", samples(3, 1), {2, 3}, false, "at sample 1"},
        {"the last sync sample differs, as after a concatenation", samples(40, 40), every, false, "at sample 40"},
        {"a sync sample the spread passes over", samples(40, 2), every, false, nullptr},
        {"the same, read when thorough", samples(40, 2), every, true, "at sample 2"},
        {"no stss: every sample a sync sample", samples(5, 5), {}, false, "at sample 5"},
        {"a second description's first sample, which no sync sample of the spread is",
         samples(4, 4),
         {1},
         false,
         "at sample 4",
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The two entries are alike, so a refusal hangs on which samples are read and not on which
        // entry they belong to.
        const Bytes file = MakeMp4OfSamples(c.samples, c.sync, {HevcEntry("hev1"), HevcEntry("hev1")}, c.secondFrom);
        MemorySource source(file);
        const auto layout = LoadMp4(source, {c.thorough, nullptr});
        ASSERT_TRUE(layout) << ReasonOf(layout.Error());
        const auto edits = PlanMp4Change(*layout, Code("hvc1"));
        if (!c.refused) {
            EXPECT_TRUE(edits) << ReasonOf(edits.Error());
            // A planned change has no error to look into, so the checks below are left out.
            continue;
        }
        ASSERT_FALSE(edits);
        EXPECT_NE(ReasonOf(edits.Error()).find(c.refused), std::string::npos) << ReasonOf(edits.Error());
    }
}

} // namespace
