// The rule of repair on bytes alone: the code that fits a stored checksum,
// every state a write of a code and its checksums cut after any byte leaves
// (each is mended to the old or the new header, nothing else), and damage
// that no interrupted change explains (refused).

#include "write/TornWrite.h"
#include "Bytes.h"
#include "Fixtures.h"
#include "MkvFixtures.h"
#include "ogm/OggPage.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace velmora;
using fixtures::Bytes;

namespace {

constexpr std::size_t kOgmCode = 37; // in fixtures::MakeOgmPage
constexpr std::size_t kOgmWidth = 28 + 45;

FourCC Code(std::string_view text)
{
    return {std::uint8_t(text[0]), std::uint8_t(text[1]), std::uint8_t(text[2]), std::uint8_t(text[3])};
}

CodeFields OgmFields(const Bytes& page) { return {kOgmCode, {{ChecksumKind::OggPage, 22, 0, page.size()}}}; }

Bytes OgmWith(std::string_view code)
{
    Bytes page = fixtures::MakeOgmPage("DIVX");
    fixtures::PutTag(page, kOgmCode, code);
    fixtures::SetReferenceChecksum(page);
    return page;
}

// A Matroska header with a CRC-32 in Tracks and one in the TrackEntry, and
// where its fields lie; the sizes are written in fixed widths to find them.
struct Mkv {
    Bytes file;
    CodeFields fields;
};

Mkv MkvWith(std::string_view code)
{
    using namespace fixtures::mkv;
    const Bytes entry = MasterWithCrc(TrackEntryId,
                                      {Unsigned(TrackNumberId, 1), Unsigned(TrackTypeId, 1),
                                       Text(CodecIdId, "V_MS/VFW/FOURCC"), Element(CodecPrivateId, BitmapInfo(code))},
                                      2);
    const Bytes tracks = MasterWithCrc(TracksId, {entry}, 2);
    Mkv mkv{MakeMkv(tracks), {}};
    const std::size_t tracksAt = fixtures::Find(mkv.file, tracks), entryAt = fixtures::Find(mkv.file, entry);
    const std::size_t entryCrc = entryAt + 1 + 2 + 2, tracksCrc = tracksAt + 4 + 2 + 2;
    mkv.fields = {fixtures::Find(mkv.file, code),
                  {{ChecksumKind::EbmlCrc32, entryCrc, entryCrc + 4, entryAt + entry.size()},
                   {ChecksumKind::EbmlCrc32, tracksCrc, tracksCrc + 4, tracksAt + tracks.size()}}};
    return mkv;
}

TEST(CodeThatFits, IsTheOneCodeThatMakesTheStoredChecksumFit)
{
    const Bytes page = OgmWith("DIVX");
    Bytes changed = page;
    fixtures::PutTag(changed, kOgmCode, "XVID");
    EXPECT_EQ(CodeThatFitsOgg(changed, kOgmCode, ogg::ChecksumAt, ReadLe32(page, ogg::ChecksumAt)), Code("DIVX"));
    // Any bytes, any stored value: the code found makes an independent CRC-32 give it.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        Bytes covered(4 + random() % 300);
        for (auto& b : covered)
            b = std::uint8_t(random());
        const std::size_t at = random() % (covered.size() - 3);
        const std::uint32_t stored = std::uint32_t(random());
        const auto fit = CodeThatFitsEbml(covered, at, stored);
        ASSERT_TRUE(fit);
        std::copy(fit->begin(), fit->end(), covered.begin() + std::ptrdiff_t(at));
        EXPECT_EQ(fixtures::mkv::ReferenceCrc32(covered), stored);
    }
}

TEST(CodeThatFits, PlausibleCodesAreTheOnesFilesHold)
{
    for (const FourCC& code :
         {Code("XVID"), Code("dx50"), Code("Y8  "), FourCC{'Y', '8', 0, 0}, FourCC{}, FourCC{1, 0, 0, 0}})
        EXPECT_TRUE(PlausibleCode(code));
    for (const FourCC& code : {FourCC{'X', 0, 'I', 'D'}, FourCC{0xC3, 'V', 'I', 'D'}, Code("XV!D"), FourCC{9, 0, 0, 0}})
        EXPECT_FALSE(PlausibleCode(code));
}

// Every state that writing `runs` of `after` over `before`, in that order,
// leaves when cut after any byte.
std::set<Bytes> CutStates(const Bytes& before, const Bytes& after,
                          const std::vector<std::pair<std::size_t, std::size_t>>& runs)
{
    std::set<Bytes> states;
    Bytes now = before;
    for (const auto& [from, to] : runs)
        for (std::size_t i = from; i < to; ++i) {
            now[i] = after[i];
            states.insert(now);
        }
    states.erase(before);
    states.erase(after);
    return states;
}

void ExpectEachMendedToOneEnd(const std::set<Bytes>& states, const Bytes& before, const Bytes& after,
                              const CodeFields& fields)
{
    ASSERT_FALSE(states.empty());
    for (const Bytes& state : states) {
        const auto mend = MendTornChange(state, fields);
        ASSERT_TRUE(mend) << "a cut write refused at "
                          << ::testing::PrintToString(fixtures::DiffOffsets(state, before));
        EXPECT_TRUE(mend->Bytes == before || mend->Bytes == after);
        EXPECT_NE(mend->Kind, MendKind::None);
    }
}

TEST(MendTornChange, EveryCutOfAnOgmCodeChangeIsMendedToTheOldOrTheNewPage)
{
    const Bytes before = OgmWith("DIVX"), after = OgmWith("XVID");
    const CodeFields fields = OgmFields(before);
    // The code, then the checksum, each a run of its own ...
    ExpectEachMendedToOneEnd(CutStates(before, after, {{kOgmCode, kOgmCode + 4}, {22, 26}}), before, after, fields);
    // ... and the checksum, then the code, as one run from the one to the other.
    ExpectEachMendedToOneEnd(CutStates(before, after, {{22, kOgmCode + 4}}), before, after, fields);
    // A cut code is put back as the checksum says it was, never sealed half-written.
    Bytes cutCode = before;
    fixtures::PutTag(cutCode, kOgmCode, "XVVX");
    const auto mend = MendTornChange(cutCode, fields);
    ASSERT_TRUE(mend);
    EXPECT_EQ(mend->Kind, MendKind::CodePutBack);
    EXPECT_EQ(mend->Bytes, before);
    ASSERT_TRUE(MendTornChange(before, fields));
    EXPECT_EQ(MendTornChange(before, fields)->Kind, MendKind::None);
}

TEST(MendTornChange, EveryCutOfAMatroskaCodeChangeIsMendedToTheOldOrTheNewHeader)
{
    const Mkv before = MkvWith("DIVX"), after = MkvWith("XVID");
    const CodeFields& f = before.fields;
    const std::size_t code = f.CodeAt, inner = f.Checksums[0].Offset, outer = f.Checksums[1].Offset;
    ExpectEachMendedToOneEnd(
        CutStates(before.file, after.file, {{code, code + 4}, {inner, inner + 4}, {outer, outer + 4}}), before.file,
        after.file, f);
    ExpectEachMendedToOneEnd(CutStates(before.file, after.file, {{outer, code + 4}}), before.file, after.file, f);
}

// Whichever bytes of the change reached the storage (a prefix, or all but
// the first, as a device that persists its sectors out of order leaves it),
// the record explains them and the change is completed.
TEST(MendTornChange, AJournalCompletesTheChangeItRecorded)
{
    const Bytes before = OgmWith("DIVX"), after = OgmWith("FOO!"); // not a plausible code: only the journal knows it
    const std::vector<RunChange> journal{
        {kOgmCode, Bytes(before.begin() + kOgmCode, before.begin() + kOgmCode + 4),
         Bytes(after.begin() + kOgmCode, after.begin() + kOgmCode + 4)},
        {22, Bytes(before.begin() + 22, before.begin() + 26), Bytes(after.begin() + 22, after.begin() + 26)}};
    const struct {
        const char* what;
        std::vector<std::size_t> written; // the offsets that hold the new byte
    } cuts[] = {
        {"half the code", {kOgmCode, kOgmCode + 1}},
        {"all but the code's first byte", {kOgmCode + 1, kOgmCode + 2, kOgmCode + 3, 22, 23, 24, 25}},
        {"every other byte", {kOgmCode, kOgmCode + 2, 22, 24}},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        Bytes cut = before;
        for (std::size_t at : c.written)
            cut[at] = after[at];
        const auto mend = MendTornChange(cut, OgmFields(before), journal);
        ASSERT_TRUE(mend);
        EXPECT_EQ(mend->Kind, MendKind::ChangeCompleted);
        EXPECT_EQ(mend->Bytes, after);
        // A byte the journal does not account for: in the page, or in a run, neither old nor new.
        for (const auto& [at, value] :
             {std::pair(kOgmWidth, std::uint8_t(before[kOgmWidth] ^ 1)), std::pair(kOgmCode + 3, std::uint8_t('?'))}) {
            Bytes other = cut;
            other[at] = value;
            EXPECT_FALSE(MendTornChange(other, OgmFields(before), journal)) << at;
        }
    }
}

struct Damage {
    const char* name;
    Bytes bytes;
    CodeFields fields;
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

std::vector<Damage> Damages()
{
    const Bytes page = OgmWith("DIVX");
    Bytes serial = page, lacing = page, width = page, torn = page;
    serial[14] ^= 0x08;
    lacing[27] = std::uint8_t(lacing[27] - 8);
    lacing.resize(lacing.size() - 8); // the page now ends 8 bytes sooner
    width[kOgmWidth] ^= 0x01;
    fixtures::PutTag(torn, kOgmCode, "XVID");
    torn[14] ^= 0x08;
    const Mkv mkv = MkvWith("DIVX");
    Bytes entryByte = mkv.file, mkvTorn = mkv.file;
    entryByte[mkv.fields.CodeAt + 4] ^= 0x01; // biSizeImage, right after the code
    fixtures::PutTag(mkvTorn, mkv.fields.CodeAt, "XVID");
    mkvTorn[mkv.fields.CodeAt - 8] ^= 0x40; // biHeight
    return {
        {"a flipped serial-number bit", serial, OgmFields(serial)},
        {"a lacing value lowered by 8", lacing, OgmFields(lacing)},
        {"a flipped width byte", width, OgmFields(width)},
        {"a flipped serial-number bit beside a changed code", torn, OgmFields(torn)},
        {"a flipped byte in a Matroska bitmap header", entryByte, mkv.fields},
        {"a flipped byte beside a changed Matroska code", mkvTorn, mkv.fields},
    };
}

class DamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamageTest, IsNotTakenForAnInterruptedChange)
{
    EXPECT_FALSE(MendTornChange(GetParam().bytes, GetParam().fields));
}

INSTANTIATE_TEST_SUITE_P(NotVelmoras, DamageTest, ::testing::ValuesIn(Damages()),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

} // namespace
