// The players table against files built in code: every outcome of each
// player, the codes a Dolby Vision entry may take by its profile (Debian's
// ffmpeg makes no Dolby Vision records, so they are written byte by byte
// here), and that a change a plan gives is one the container takes.

#include "Fixtures.h"
#include "MkvFixtures.h"
#include "Mp4Fixtures.h"

#include "formats/Containers.h"
#include "mp4/Mp4Walk.h"
#include "players/Players.h"

#include "flows/Patch.h"
#include "stream/DolbyVision.h"
#include <any>

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;
using namespace fixtures::mp4;

namespace {

// Builds MP4, Matroska and AVI files in memory and checks which codes they may be given. Load
// reads a file's header, codes and stream; a player from the table turns these into a plan, and
// Change or StoreCodes then tries that plan, so a plan the container would refuse fails the test.
// The Dolby Vision tests ask for codes directly, with and without force, and compare the answers
// with what TargetsOf offers. LookAndChange runs Inspect and Patch on a real file and counts the
// bytes that changed. Code reads four characters, so its text must have at least that many.
FourCC Code(std::string_view text)
{
    return {std::uint8_t(text[0]), std::uint8_t(text[1]), std::uint8_t(text[2]), std::uint8_t(text[3])};
}

// Makes a whole MP4 with one HEVC entry. `record` is the type of the Dolby Vision box and `dv` its
// payload; with a null `record` no such box is added and `dv` is ignored. The code is free of the
// payload, so a test can pair dvh1 with a missing record.
Bytes Hevc(std::string_view code, const char* record = nullptr, const Bytes& dv = {})
{
    std::vector<Bytes> children = {Box("hvcC", Hvcc({Vps(), Sps(), Pps()}))};
    if (record)
        children.push_back(Box(record, dv));
    Mp4Options o;
    o.Entries = {VisualEntry(code, children)};
    return MakeMp4(o);
}

// The H.264 counterpart of Hevc, with avcC in place of hvcC.
Bytes Avc(std::string_view code, const char* record = nullptr, const Bytes& dv = {})
{
    std::vector<Bytes> children = {Box("avcC", Avcc({AvcSps()}, {AvcPps()}))};
    if (record)
        children.push_back(Box(record, dv));
    Mp4Options o;
    o.Entries = {VisualEntry(code, children)};
    // The sample has to be H.264 as well, or the stream would contradict the entry's avcC.
    o.Sample = SampleOf({AvcIdr()});
    return MakeMp4(o);
}

// Holds one track entry and no clusters, so there is no frame to read: enough for players that
// skip Matroska for its container. The mkv names are opened only in here because the mp4 ones are
// open for the whole file.
Bytes Mkv(std::string_view code)
{
    using namespace fixtures::mkv;
    return MakeMkv(Master(TracksId, {VfwTrack(code)}));
}

// The usual AVI header, its movie data one frame of the stream `tag` names:
// the plan goes by what the frame shows.
const Bytes kH264Frame{0,    0,    0,    1, 0x67, 0x42, 0xC0, 0x1E, 0xDA, 0x02, 0x80, 0xBF,
                       0xE5, 0xC0, 0x44, 0, 0,    0,    1,    0x68, 0xCE, 0x3C, 0x80}; // SPS, PPS
// `code` fills both codes of the header, while `tag` and `frame` decide what a reader of the
// stream finds. The two can disagree on purpose: XVID over an H.264 frame, or 01dc, which names
// stream 1 and leaves stream 0 without a frame.
Bytes AviOf(std::string_view code, const Bytes& frame, std::string_view tag = "00dc")
{
    Bytes avi = fixtures::MakeAvi(code, code);
    // Keeps the 12-byte RIFF header, the 8-byte head of the first list and its 192-byte body, 212
    // bytes in all, so that the new movie data follows the header list directly.
    avi.resize(12 + 8 + 192); // to the end of its LIST hdrl
    const Bytes movi = fixtures::List("movi", {fixtures::Chunk(tag, frame)});
    avi.insert(avi.end(), movi.begin(), movi.end());
    // The RIFF size at offset 4 leaves out the 8 bytes of the tag and of the size itself. It has
    // to be set after the movie data is appended, since MakeAvi wrote it for another length.
    fixtures::PutLe32(avi, 4, std::uint32_t(avi.size() - 8));
    return avi;
}

// Profile 5 (no base layer a plain decoder shows), 8.1 (HDR10 base), 8.4
// (HLG base) and 9 (an SDR H.264 base).
const Bytes kDv5 = Hevc("dvhe", "dvcC", DolbyRecord(5, 6, 0));
// DolbyRecord takes profile, level and compatibility id, so (8, 6, 1) is 8.1 at level 6. The box
// type goes with the profile: dvcC for 5, dvvC for 8 and 9.
const Bytes kDv81 = Hevc("hev1", "dvvC", DolbyRecord(8, 6, 1));
const Bytes kDv84 = Hevc("dvh1", "dvvC", DolbyRecord(8, 9, 4));
// Made by Avc because profile 9 stands on H.264; over an hvcC the record would contradict its
// entry.
const Bytes kDv9 = Avc("dvav", "dvvC", DolbyRecord(9, 5, 2));

// What a plan and a store need of one file: the image is what StoreCodes works on, the codes are
// what Plan, TargetsOf and CheckFits judge.
struct Loaded {
    HeaderImage Image;
    HeaderCodes Codes;
};

// A header that cannot be read is recorded as a test failure and gives an empty Loaded, so the
// caller goes on. A test that expects a refusal therefore calls LoadHeader itself.
Loaded Load(const Bytes& file)
{
    MemorySource source(file);
    auto image = LoadHeader(source);
    EXPECT_TRUE(image) << ReasonOf(image.Error());
    if (!image)
        return {};
    HeaderCodes codes = CodesIn(image->Read, image->Layout);
    // CodesIn sees just the header bytes already read. What the stream shows needs the source, so
    // it is filled in separately; without it a plan could not tell H.264 coded as XVID from real
    // Xvid.
    codes.Stream = StreamIn(source, image->Layout);
    return {std::move(*image), std::move(codes)};
}

// The change `to` as a write would make it: the container's store, then the
// check of the code against the stream and the Dolby Vision profile.
Status Change(const Loaded& file, const NewCodes& to, bool force)
{
    // Only whether the store succeeds matters here; its bytes are dropped and `file` stays as it
    // was, so the same Loaded can be tried again. `force` does not reach the store, so what the
    // store refuses cannot be forced.
    const auto stored = StoreCodes(file.Image, to);
    if (!stored)
        return stored.Error();
    return CheckFits(file.Codes, to, force);
}

// `used` must be set for Change and Right, where it is compared as text. The defaults suit Skip
// and Refuse, which plan no code.
struct PlayerCase {
    const char* name;
    const char* player;
    Bytes file;
    PlayerOutcome outcome;
    const char* used = nullptr;  // change and right: the used code planned
    const char* descr = nullptr; // the description code planned, where the container has one
    const char* words = "";      // skip and refuse: in the reason
};
// GoogleTest calls this to print a parameter; without it a failure would show the case as raw
// bytes.
void PrintTo(const PlayerCase& c, std::ostream* os) { *os << c.name; }

std::vector<PlayerCase> PlayerCases()
{
    // The second argument of Hvcc marks the parameter set arrays complete, as hvc1 promises. With
    // the arrays unmarked there would still be something to mend.
    Mp4Options hvc1;
    hvc1.Entries = {HevcEntry("hvc1", Hvcc({Vps(), Sps(), Pps()}, true))};
    Mp4Options mp4v;
    mp4v.Entries = {VisualEntry("mp4v", {})};
    using O = PlayerOutcome;
    // The Dolby Vision rows show the base layer deciding: 5 has none a plain decoder can show and
    // gets dvh1, while 8.1 and 8.4 get hvc1 and 9 gets avc1. In the divx rows the frame outweighs
    // the code: H.264 coded as XVID is skipped just like H264, and an unread frame is skipped too,
    // not assumed to be MPEG-4.
    return {
        {"apple, hev1", "apple", MakeMp4(), O::Change, "hvc1"},
        {"apple, hvc1 already", "apple", MakeMp4(hvc1), O::Right, "hvc1"},
        {"apple, avc3", "apple", Avc("avc3"), O::Change, "avc1"},
        {"apple, Dolby Vision 5 as dvhe", "apple", kDv5, O::Change, "dvh1"},
        {"apple, Dolby Vision 8.1 as hev1", "apple", kDv81, O::Change, "hvc1"},
        {"apple, Dolby Vision 8.4 as dvh1", "apple", kDv84, O::Change, "hvc1"},
        {"apple, Dolby Vision 9 as dvav", "apple", kDv9, O::Change, "avc1"},
        {"apple, dvh1 without its record", "apple", Hevc("dvh1"), O::Refuse, nullptr, nullptr,
         "Dolby Vision configuration is missing"},
        {"apple, mp4v", "apple", MakeMp4(mp4v), O::Skip, nullptr, nullptr, "mp4v"},
        {"apple, AVI", "apple", fixtures::MakeAvi("XVID", "XVID"), O::Skip, nullptr, nullptr, "a remux to MP4"},
        {"apple, Matroska", "apple", Mkv("XVID"), O::Skip, nullptr, nullptr, "a remux to MP4"},
        {"divx, Xvid in AVI", "divx", fixtures::MakeAvi("XVID", "XVID"), O::Change, "DX50", "divx"},
        {"divx, DX50 in AVI already", "divx", fixtures::MakeAvi("divx", "DX50"), O::Right, "DX50", "divx"},
        {"divx, H.264 in AVI", "divx", AviOf("H264", kH264Frame), O::Skip, nullptr, nullptr,
         "a re-encode to MPEG-4 Part 2"},
        {"divx, H.264 in AVI coded as Xvid", "divx", AviOf("XVID", kH264Frame), O::Skip, nullptr, nullptr,
         "a re-encode to MPEG-4 Part 2"},
        {"divx, Xvid in AVI whose first frame is not found", "divx", AviOf("XVID", kH264Frame, "01dc"), O::Skip,
         nullptr, nullptr, "its first video frame read"},
        {"divx, Xvid in Matroska", "divx", Mkv("XVID"), O::Skip, nullptr, nullptr, "a remux to AVI"},
        {"divx, HEVC in MP4", "divx", MakeMp4(), O::Skip, nullptr, nullptr, "a re-encode"},
    };
}

class PlayerPlanTest : public ::testing::TestWithParam<PlayerCase> {};

TEST_P(PlayerPlanTest, GivesEachFileItsOutcome)
{
    const PlayerCase& c = GetParam();
    const Player* player = PlayerNamed(c.player);
    // Stops here because the next lines call through the pointer.
    ASSERT_NE(player, nullptr);
    const Loaded file = Load(c.file);
    const PlayerPlan plan = player->Plan(file.Codes, file.Codes.Stream);
    const std::string reason = Render(plan.Reason);
    // Comparing names rather than enum values makes a failure readable, and stopping at a wrong
    // verdict keeps the code checks below from running on a plan that has none.
    ASSERT_EQ(OutcomeName(plan.Verdict), OutcomeName(c.outcome)) << reason;
    // An empty `words` is found in any text, so cases that state no reason pass here.
    EXPECT_NE(reason.find(c.words), std::string::npos) << reason;
    if (c.outcome != PlayerOutcome::Change && c.outcome != PlayerOutcome::Right)
        return;
    // A plan without a code compares as the text of a zero code and fails with a message, where
    // reading an empty optional would not.
    EXPECT_EQ(CodeToText(plan.Codes.Used.value_or(FourCC{})), c.used);
    EXPECT_EQ(CodeToText(plan.Codes.Descr.value_or(FourCC{})), c.descr ? c.descr : "");
    // What the plan gives, the container takes, with no --force.
    const auto changed = Change(file, plan.Codes, plan.Force);
    EXPECT_TRUE(changed) << ReasonOf(changed.Error());
}

// The name of each test is made from its case's name, so case names have to stay distinct after
// TestName; GoogleTest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Files, PlayerPlanTest, ::testing::ValuesIn(PlayerCases()),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

// Yes passes without force, WithForce only with it, and Never in neither run.
enum class May { Yes, WithForce, Never };

// `words` is looked for in the reason given without force, so it has no use in a Yes case.
struct DolbyCase {
    const char* name;
    Bytes file;
    const char* to;
    May may;
    const char* words = "";
};
void PrintTo(const DolbyCase& c, std::ostream* os) { *os << c.name; }

std::vector<DolbyCase> DolbyCases()
{
    // These have an hvcC but no Dolby Vision box. One has a code that calls for the record and the
    // other is asked to take such a code; both are refused even with force.
    const Bytes dvh1Bare = Hevc("dvh1"), hvc1Bare = Hevc("hvc1");
    // Moving within the base layer's family may need force, as 5 to hvc1 does, but crossing from
    // HEVC to H.264 or back is never allowed. For 8.4 the two Dolby codes differ from the plain
    // ones: hvc1 and hev1 pass, dvhe needs force. A record of 4 bytes is too short and counts as
    // missing.
    return {
        {"5 to dvh1", kDv5, "dvh1", May::Yes},
        {"5 to hvc1", kDv5, "hvc1", May::WithForce, "wrong colours"},
        {"5 to hev1", kDv5, "hev1", May::WithForce, "wrong colours"},
        {"5 to avc1", kDv5, "avc1", May::Never, "cannot be coded as"},
        {"8.1 to hvc1", kDv81, "hvc1", May::Yes},
        {"8.1 to dvh1", kDv81, "dvh1", May::Yes},
        {"8.1 to dvhe", kDv81, "dvhe", May::Yes},
        {"8.4 to hvc1", kDv84, "hvc1", May::Yes},
        {"8.4 to hev1", kDv84, "hev1", May::Yes},
        {"8.4 to dvhe", kDv84, "dvhe", May::WithForce, "Safari"},
        {"9 to avc1", kDv9, "avc1", May::Yes},
        {"9 to avc3", kDv9, "avc3", May::Yes},
        {"9 to dva1", kDv9, "dva1", May::Yes},
        {"9 to hvc1", kDv9, "hvc1", May::Never, "cannot be coded as"},
        {"dvh1 without a record to dvhe", dvh1Bare, "dvhe", May::Never, "Dolby Vision configuration is missing"},
        {"dvh1 without a record to hvc1", dvh1Bare, "hvc1", May::Never, "Dolby Vision configuration is missing"},
        {"hvc1 without a record to dvh1", hvc1Bare, "dvh1", May::Never, "Dolby Vision configuration is missing"},
        {"a record too short", Hevc("dvhe", "dvcC", Bytes(4, 0)), "dvh1", May::Never, "configuration is missing"},
    };
}

class DolbyCodesTest : public ::testing::TestWithParam<DolbyCase> {};

TEST_P(DolbyCodesTest, FollowTheProfile)
{
    const DolbyCase& c = GetParam();
    const Loaded file = Load(c.file);
    const NewCodes to{Code(c.to), std::nullopt};
    // Both runs start from the same loaded file, which Change leaves untouched, so the second does
    // not see the effect of the first.
    const auto plain = Change(file, to, false), forced = Change(file, to, true);
    // Two checks cover three states: success without force means exactly Yes, and success with
    // force means anything but Never.
    EXPECT_EQ(bool(plain), c.may == May::Yes) << (plain ? "" : ReasonOf(plain.Error()));
    EXPECT_EQ(bool(forced), c.may != May::Never) << (forced ? "" : ReasonOf(forced.Error()));
    if (!plain) {
        EXPECT_NE(ReasonOf(plain.Error()).find(c.words), std::string::npos) << ReasonOf(plain.Error());
    }
    // The codes offered are those allowed without --force.
    const auto offered = TargetsOf(file.Codes);
    // No row asks for the code its file already has. Such a code can be written without being
    // offered, as when dvh1 is set again just to mark its arrays, and would break this equality.
    EXPECT_EQ(std::find(offered.begin(), offered.end(), Code(c.to)) != offered.end(), c.may == May::Yes);
}

INSTANTIATE_TEST_SUITE_P(Profiles, DolbyCodesTest, ::testing::ValuesIn(DolbyCases()),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

TEST(DolbyRecord, ReadsEveryFieldAndSaysIt)
{
    // The id is the third argument of DolbyRecord but the last of these fields of DolbyVision; the
    // three flags between keep their order and default to true, false, true. Values such as 63,
    // 127 and 15 fill their fields, so a wrong shift or mask shows. An id of 0 is left out of the
    // words: "Dolby Vision 5", not "5.0".
    const struct {
        Bytes record;
        DolbyVision dv;
        const char* words;
    } cases[] = {
        {DolbyRecord(8, 6, 1), {8, 6, true, false, true, 1}, "Dolby Vision 8.1, level 6"},
        {DolbyRecord(5, 13, 0, true, false, true), {5, 13, true, false, true, 0}, "Dolby Vision 5, level 13"},
        {DolbyRecord(7, 63, 6, false, true, true), {7, 63, false, true, true, 6}, "Dolby Vision 7.6, level 63"},
        {DolbyRecord(127, 32, 15, true, true, false),
         {127, 32, true, true, false, 15},
         "Dolby Vision 127.15, level 32"},
    };
    for (const auto& c : cases) {
        const auto dv = ReadDolbyVision(c.record);
        ASSERT_TRUE(dv) << c.words;
        EXPECT_EQ(*dv, c.dv) << c.words;
        EXPECT_EQ(DescribeDolbyVision(*dv), c.words);
    }
    // Refused for its length, whatever the bytes hold.
    EXPECT_FALSE(ReadDolbyVision(Bytes(4, 0xFF)));
    // The record reaches the file's codes, and a second one is refused.
    EXPECT_EQ(Load(kDv81).Codes.Dolby, (DolbyVision{8, 6, true, false, true, 1, Code("dvvC")}));
    // The boxes differ in type and in profile, yet they count as two configurations of one entry:
    // neither is preferred to the other.
    Mp4Options two;
    two.Entries = {VisualEntry("dvhe", {Box("hvcC", Hvcc({Vps(), Sps(), Pps()})), Box("dvcC", DolbyRecord(5, 6, 0)),
                                        Box("dvvC", DolbyRecord(8, 6, 1))})};
    const Bytes twice = MakeMp4(two);
    MemorySource source(twice);
    const auto image = LoadHeader(source);
    ASSERT_FALSE(image);
    EXPECT_NE(ReasonOf(image.Error()).find("two Dolby Vision configuration boxes"), std::string::npos)
        << ReasonOf(image.Error());
}

TEST(DolbyRecord, NotesTheLostFallbackOf81)
{
    // Coded as dvh1, a player without Dolby Vision no longer gets the HDR10 picture of 8.1, hence
    // the note. hvc1 keeps that fallback, and compatibility id 2 has no HDR10 base to lose, so
    // neither gets one.
    const auto note = DolbyVisionNote(DolbyVision{8, 6, true, false, true, 1}, Code("dvh1"));
    ASSERT_TRUE(note);
    EXPECT_NE(Render(*note).find("HDR10 fallback"), std::string::npos);
    EXPECT_FALSE(DolbyVisionNote(DolbyVision{8, 6, true, false, true, 1}, Code("hvc1")));
    EXPECT_FALSE(DolbyVisionNote(DolbyVision{8, 6, true, false, true, 2}, Code("dvh1")));
}

// Apple devices over files of several entries and video tracks: each entry
// gets the code its own stream and its own Dolby Vision record call for,
// its record's box the type its profile calls for; a record that
// contradicts itself or its entry refuses the file whole.
Bytes HevcWith(std::string_view code, const char* box, const Bytes& record, bool complete = false)
{
    // Gives a sample entry, not a file as Hevc does, so that several can be put into one track or
    // spread over many. `complete` marks the parameter set arrays, which a case needs for its
    // entry to be right already.
    return VisualEntry(code, {Box("hvcC", Hvcc({Vps(), Sps(), Pps()}, complete)), Box(box, record)});
}

Bytes AvcWith(std::string_view code, const char* box, const Bytes& record)
{
    return VisualEntry(code, {Box("avcC", Avcc({AvcSps()}, {AvcPps()})), Box(box, record)});
}

// `codes` and `boxes` run over the entries of the whole file: first those of the first track, then
// those of each further track in turn. For Change and Right both need one item for each entry.
struct TracksCase {
    const char* name;
    std::vector<Bytes> entries;                // of the first video track
    std::vector<std::vector<Bytes>> moreVideo; // further video tracks
    PlayerOutcome outcome;
    std::vector<const char*> codes = {}; // change and right: each entry's code after the store
    std::vector<const char*> boxes = {}; // each entry's record box after the store, "" where it has none
    const char* words = "";              // refuse and skip: in the reason
};
void PrintTo(const TracksCase& c, std::ostream* os) { *os << c.name; }

std::vector<TracksCase> TracksCases()
{
    // hvc1 is built with its arrays marked complete and hev1 is not. An hvc1 with unmarked arrays
    // would make the Right rows fail, as storing the plan would change bytes.
    const Bytes hev1 = HevcEntry("hev1"), hvc1 = HevcEntry("hvc1", Hvcc({Vps(), Sps(), Pps()}, true));
    const Bytes avc3 = AvcEntry("avc3"), avc1 = AvcEntry("avc1");
    const Bytes dv5 = DolbyRecord(5, 6, 0), dv81 = DolbyRecord(8, 6, 1), dv84 = DolbyRecord(8, 9, 4);
    using O = PlayerOutcome;
    // The box follows the profile just as the code does: profile 5 ends in dvcC and 8 in dvvC,
    // whichever it was in before. A file whose codes are all right can thus still be a Change, as
    // in the 8.4 row, where only the box moves. One track the player cannot play, or one
    // contradictory record, decides for the whole file.
    return {
        {"hev1 and avc3 tracks", {hev1}, {{avc3}}, O::Change, {"hvc1", "avc1"}, {"", ""}},
        {"hvc1 and avc3 tracks", {hvc1}, {{avc3}}, O::Change, {"hvc1", "avc1"}, {"", ""}},
        {"avc1 and hev1 tracks", {avc1}, {{hev1}}, O::Change, {"avc1", "hvc1"}, {"", ""}},
        {"hvc1 and avc1 tracks already", {hvc1}, {{avc1}}, O::Right, {"hvc1", "avc1"}, {"", ""}},
        {"an mp4v track beside", {hev1}, {{VisualEntry("mp4v", {})}}, O::Skip, {}, {}, "mp4v"},
        {"5 in dvcC as the second entry",
         {hev1, HevcWith("hev1", "dvcC", dv5)},
         {},
         O::Change,
         {"hvc1", "dvh1"},
         {"", "dvcC"}},
        {"5 in dvcC on the second track",
         {hev1},
         {{HevcWith("hev1", "dvcC", dv5)}},
         O::Change,
         {"hvc1", "dvh1"},
         {"", "dvcC"}},
        {"5 in dvvC on the first entry",
         {HevcWith("dvhe", "dvvC", dv5), hev1},
         {},
         O::Change,
         {"dvh1", "hvc1"},
         {"dvcC", ""}},
        {"8.1 in dvcC as the first entry", {HevcWith("hev1", "dvcC", dv81)}, {}, O::Change, {"hvc1"}, {"dvvC"}},
        {"8.1 in dvvC already right", {HevcWith("hvc1", "dvvC", dv81, true)}, {}, O::Right, {"hvc1"}, {"dvvC"}},
        {"8.4 in dvcC on the second track, its code right",
         {hvc1},
         {{HevcWith("hvc1", "dvcC", dv84, true)}},
         O::Change,
         {"hvc1", "hvc1"},
         {"", "dvvC"}},
        {"8.4 in dvvC as the second entry",
         {hev1, HevcWith("dvh1", "dvvC", dv84)},
         {},
         O::Change,
         {"hvc1", "hvc1"},
         {"", "dvvC"}},
        {"5 on avc1", {AvcWith("avc1", "dvcC", dv5)}, {}, O::Refuse, {}, {}, "profile 5 has an HEVC base layer"},
        {"5 on avc3 as the second track",
         {hvc1},
         {{AvcWith("avc3", "dvcC", dv5)}},
         O::Refuse,
         {},
         {},
         "profile 5 has an HEVC base layer"},
        {"9 on hev1",
         {HevcWith("hev1", "dvvC", DolbyRecord(9, 5, 2))},
         {},
         O::Refuse,
         {},
         {},
         "profile 9 has an H.264 base layer"},
        {"8 without a base layer",
         {HevcWith("hev1", "dvvC", DolbyRecord(8, 6, 1, true, false, false))},
         {},
         O::Refuse,
         {},
         {},
         "the record says it has none"},
        {"compatibility id 7",
         {hev1, HevcWith("hev1", "dvvC", DolbyRecord(8, 6, 7))},
         {},
         O::Refuse,
         {},
         {},
         "compatibility id is 7"},
    };
}

class TracksPlanTest : public ::testing::TestWithParam<TracksCase> {};

TEST_P(TracksPlanTest, EachEntryTakesItsOwnCode)
{
    const TracksCase& c = GetParam();
    Mp4Options o;
    o.Entries = c.entries;
    o.MoreVideo = c.moreVideo;
    const Loaded file = Load(MakeMp4(o));
    const PlayerPlan plan = PlayerNamed("apple")->Plan(file.Codes, file.Codes.Stream);
    const std::string reason = Render(plan.Reason);
    ASSERT_EQ(OutcomeName(plan.Verdict), OutcomeName(c.outcome)) << reason;
    EXPECT_NE(reason.find(c.words), std::string::npos) << reason;
    // A refused record is refused by the store too, whatever the code asked.
    if (c.outcome == PlayerOutcome::Refuse) {
        // The code asked is the one the file already has, so the refusal comes from the record and
        // not from the code.
        EXPECT_FALSE(StoreCodes(file.Image, {file.Codes.Used, std::nullopt}));
        return;
    }
    if (c.outcome == PlayerOutcome::Skip)
        return;
    const auto stored = StoreCodes(file.Image, plan.Codes);
    ASSERT_TRUE(stored) << ReasonOf(stored.Error());
    EXPECT_TRUE(CheckFits(file.Codes, plan.Codes, false));
    // The layout was read before the store and its offsets are used on the stored bytes below.
    // That works because the store overwrites codes and flags in place and moves nothing.
    const auto& layout = std::any_cast<const Mp4Layout&>(file.Image.Layout.Detail);
    // Must stop on a mismatch, since the loop indexes the expected lists by entry.
    ASSERT_EQ(layout.Entries.size(), c.codes.size());
    for (std::size_t i = 0; i < layout.Entries.size(); ++i) {
        const Mp4Entry& entry = layout.Entries[i];
        EXPECT_EQ(CodeToText(CodeAt(BytesAt(*stored, entry.CodeOffset, 4), 0)), c.codes[i]) << "entry " << i;
        // DolbyBoxAt is used only when the entry has a record; an entry without one gives "", the
        // same as in the table.
        const auto box = entry.Dolby ? CodeToText(CodeAt(BytesAt(*stored, entry.DolbyBoxAt, 4), 0)) : "";
        EXPECT_EQ(box, c.boxes[i]) << "entry " << i;
    }
    // Right is exactly where storing the plan changes no byte.
    bool same = true;
    // Pieces are compared pairwise, so stored bytes have to come back in the same pieces and order
    // as Image.Read.
    for (std::size_t i = 0; i < stored->size(); ++i)
        same = same && (*stored)[i].Bytes == file.Image.Read[i].Bytes;
    // Tested both ways: a Right plan that writes a byte fails, and so does a Change that writes
    // none.
    EXPECT_EQ(same, c.outcome == PlayerOutcome::Right);
}

INSTANTIATE_TEST_SUITE_P(Files, TracksPlanTest, ::testing::ValuesIn(TracksCases()),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

// An explicit code over tracks of two families: refused whole, naming the
// tracks that cannot take it, in the singular or the plural.
TEST(TracksPlan, AnExplicitCodeNamesTheTracksThatCannotTakeIt)
{
    // Track 1 is the default HEVC entry, and `more` holds the tracks after it, so its first item
    // is track 2. That is why avc1 names track 1 as the one that cannot follow, while hvc1 names
    // the others.
    const struct {
        std::vector<std::vector<Bytes>> more;
        const char* to;
        const char* words;
    } cases[] = {
        {{{AvcEntry("avc3")}}, "hvc1", "The file's video track 2 cannot be coded as \"hvc1\""},
        {{{AvcEntry("avc3")}, {AvcEntry("avc1")}}, "hvc1", "The file's video tracks 2 and 3 cannot be coded"},
        {{{AvcEntry("avc3")}}, "avc1", "The file's video track 1 cannot be coded as \"avc1\""},
    };
    for (const auto& c : cases) {
        Mp4Options o;
        o.MoreVideo = c.more;
        const Loaded file = Load(MakeMp4(o));
        const auto stored = StoreCodes(file.Image, {Code(c.to), std::nullopt});
        ASSERT_FALSE(stored) << c.words;
        const std::string reason = ReasonOf(stored.Error());
        EXPECT_NE(reason.find(c.words), std::string::npos) << reason;
        // A single code cannot fit both families, so the message has to point to the option that
        // gives each track its own.
        EXPECT_NE(reason.find("--for apple"), std::string::npos) << reason;
    }
}

// What a look at a file offers is what a change then writes: a code it
// offers is written, one it does not is refused; a code that stays as it
// is writes nothing unless the flags it promises are wrong, and then says so.
TEST(LookAndChange, OffersWhatAChangeWritesAndSaysWhatASameCodeMends)
{
    const Bytes dv81 = DolbyRecord(8, 6, 1);
    // The default sample is a lone slice with no parameter sets in it. Cases that add Sps(1) put a
    // second SPS into the stream, which hvc1 does not allow: its parameter sets belong in the
    // entry.
    const auto file = [](std::vector<Bytes> entries, Bytes sample = SampleOf({IdrSlice()})) {
        Mp4Options o;
        o.Entries = std::move(entries);
        o.Sample = std::move(sample);
        return MakeMp4(o);
    };
    // The byte counts can be traced: hev1 to hvc1 changes 2 letters and marks 3 arrays (VPS, SPS,
    // PPS), so 5. dvh1 set again marks just the 3 arrays, and dvcC to dvvC is 1 letter. `offered`
    // and `written` differ where the code stays and only its flags are mended.
    const struct {
        const char* name;
        Bytes file;
        const char* to;        // the code set; none: for apple
        bool offered, written; // the look offers `to`; the change writes
        std::size_t bytes;     // that many
        const char* note;      // in what the change says
    } cases[] = {
        {"hev1 to hvc1", file({HevcEntry("hev1")}), "hvc1", true, true, 5, ""},
        {"hev1 whose stream carries another SPS", file({HevcEntry("hev1")}, SampleOf({Sps(1), IdrSlice()})), "hvc1",
         false, false, 0, ""},
        {"dvh1 again, its arrays not marked", file({HevcWith("dvh1", "dvvC", dv81)}), "dvh1", false, true, 3,
         "only its parameter set arrays are marked complete"},
        {"dvh1 again, its arrays marked", file({HevcWith("dvh1", "dvvC", dv81, true)}), "dvh1", false, false, 0, ""},
        {"hvc1 again over another SPS in its stream", file({HevcEntry("hvc1")}, SampleOf({Sps(1), IdrSlice()})), "hvc1",
         false, false, 0, ""},
        {"8.1 in dvcC for apple", file({HevcWith("hvc1", "dvcC", dv81, true)}), nullptr, false, true, 1,
         "moves from a dvcC box to a dvvC box"},
    };
    fixtures::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so nothing a former case patched is left when the
        // next is inspected.
        const std::string path = dir.File("f.mp4");
        fixtures::WriteFile(path, c.file);
        const auto look = Inspect(path);
        ASSERT_TRUE(look) << ReasonOf(look.Error());
        ASSERT_TRUE(look->Writable);
        if (c.to) {
            const auto& offered = *look->Writable;
            EXPECT_EQ(std::find(offered.begin(), offered.end(), Code(c.to)) != offered.end(), c.offered);
            // MendsAsIs is expected only when the code asked is the present one and there is still
            // something to write.
            EXPECT_EQ(look->MendsAsIs, c.written && look->Used == Code(c.to));
        }
        // A change carries either an explicit code or a player, never both here.
        CodeChange change;
        if (c.to)
            change.Used = Code(c.to);
        else
            change.For = PlayerNamed("apple");
        const auto patched = Patch(path, change);
        // Setting the present code again succeeds even if it is not offered, so only an unoffered,
        // different code fails. Without `to` the comparison is of Used with itself, so the
        // player's change is expected to succeed.
        EXPECT_EQ(patched.Ok(), c.offered || look->Used == (c.to ? Code(c.to) : look->Used))
            << (patched ? "" : ReasonOf(patched.Error()));
        // Read back from disk even after a refusal, when the count must be 0: a refused patch may
        // not leave a half-written file.
        const auto changed = fixtures::DiffOffsets(c.file, fixtures::ReadFile(path));
        EXPECT_EQ(changed.size(), c.bytes);
        if (patched) {
            // Success is not the same as a change: dvh1 set again with its arrays marked succeeds
            // and writes nothing.
            EXPECT_EQ(patched->Action == PatchAction::Changed, c.written);
            const std::string notes = RenderAll(patched->AfterChange);
            EXPECT_NE(notes.find(c.note), std::string::npos) << notes;
        }
    }
}

TEST(PlayersTable, NamesAreUniqueAndFound)
{
    for (const Player& player : Players()) {
        // Compares addresses, not names: if two players shared a name, one of them would be looked
        // up as the other and fail here.
        EXPECT_EQ(PlayerNamed(player.Name), &player);
        EXPECT_FALSE(Render(Say(player.Title)).empty());
        EXPECT_FALSE(player.Wants.empty());
    }
    EXPECT_EQ(PlayerNamed("roku"), nullptr);
    // The lookup is by exact case, so only "apple" finds the player.
    EXPECT_EQ(PlayerNamed("Apple"), nullptr);
}

// A file whose header cannot be read is skipped only for a reason of its
// content, in a container the player does not play; damage stays a refusal.
TEST(PlayersTable, SkipsAnUnreadFileOnlyWhereThePlayerPlaysNoneOfItsKind)
{
    const Player& apple = *PlayerNamed("apple");
    // Stands for a file that was understood but has no code to change, unlike the Damaged failure
    // below.
    const auto noCode = Fail(FailureKind::UnsupportedTrack, "no FourCC");
    const auto skipped = SkipUnread(apple, noCode, HeaderFormat::Mkv);
    ASSERT_TRUE(skipped);
    // The same words as for a Matroska file that can be read, so the reason does not depend on how
    // far the reading got.
    EXPECT_EQ(Render(skipped->Reason), "a remux to MP4");
    EXPECT_FALSE(SkipUnread(apple, Fail(FailureKind::Damaged, "cut"), HeaderFormat::Mkv));
    // Each player is given its own container here. The failure must then stay visible, since no
    // remux would explain it.
    EXPECT_FALSE(SkipUnread(apple, noCode, HeaderFormat::Mp4));
    EXPECT_FALSE(SkipUnread(*PlayerNamed("divx"), noCode, HeaderFormat::Avi));
}

} // namespace
