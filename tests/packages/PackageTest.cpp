// A package of playlists and init segments in a folder, changed whole: the
// init segment through the MP4 row with its first media segment read for
// the in-band check, the codecs string in place; refused before any write
// for what the check finds; and a failure part-way that names the files
// already written.

#include "packages/Package.h"
#include "Fixtures.h"
#include "Mp4Fixtures.h"
#include "Sentences.h"
#include "files/File.h"
#include "packages/StreamAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

using namespace velmora;
using namespace fixtures::mp4;
using fixtures::Bytes;

namespace {

// The bytes carry no terminating zero, so they compare equal to a file's content as read from
// disk.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The end of the top-level box `type`.
std::size_t EndOf(const Bytes& file, std::string_view type)
{
    // Walks from box to box by the big-endian size at the start of each, never looking inside one.
    // With a 24-byte ftyp and then a 600-byte moov, asking for "moov" gives 624. A type that is
    // not there gives 0.
    for (std::size_t at = 0; at + 8 <= file.size();) {
        const std::size_t size = std::size_t(file[at]) << 24 | std::size_t(file[at + 1]) << 16 |
                                 std::size_t(file[at + 2]) << 8 | file[at + 3];
        if (std::string_view(reinterpret_cast<const char*>(&file[at + 4]), 4) == type)
            return at + size;
        at += size;
    }
    return 0;
}

// The master names v.m3u8, which names init.mp4 and seg1.m4s, so a test hands over the master
// alone and the other files have to be found through it.
const std::string kMaster = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS=\"hev1.1.6.L93.B0,mp4a.40.2\"\nv.m3u8\n";
const std::string kMedia = "#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\"\n#EXTINF:2,\nseg1.m4s\n";

// A fragmented hev1 file cut after its moov: the init segment and the first media segment.
struct Package {
    // The files live in this folder for as long as the object does, so a test must keep its
    // Package until the last check.
    fixtures::TempDir dir;
    explicit Package(const Bytes& sample = SampleOf({IdrSlice()}), const std::string& master = kMaster,
                     const std::vector<Bytes>& entries = {HevcEntry("hev1")},
                     const std::vector<std::vector<Bytes>>& moreVideo = {})
    {
        Mp4Options options;
        options.Fragmented = true;
        options.Sample = sample;
        options.Entries = entries;
        options.MoreVideo = moreVideo;
        const Bytes whole = MakeMp4(options);
        // All that follows the moov, the fragment with its samples, becomes seg1.m4s. The two
        // files joined again would be the whole file.
        const std::size_t cut = EndOf(whole, "moov");
        fixtures::WriteFile(dir.File("init.mp4"), Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cut)));
        fixtures::WriteFile(dir.File("seg1.m4s"), Bytes(whole.begin() + std::ptrdiff_t(cut), whole.end()));
        fixtures::WriteFile(dir.File("master.m3u8"), Text(master));
        fixtures::WriteFile(dir.File("v.m3u8"), Text(kMedia));
    }
    // Takes only what lies directly in the folder, and skips folders and links to folders. Files
    // in a subfolder are therefore missing from the snapshot, and a test that uses one has to
    // compare them itself.
    std::map<std::string, Bytes> Files() const
    {
        std::map<std::string, Bytes> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            if (!entry.is_directory())
                files[entry.path().filename().string()] = fixtures::ReadFile(entry.path().string());
        return files;
    }
};

// Notes what the hook is told before each write and lets the write go ahead. Paths and Runs grow
// together, so the same index in both means the same file.
struct Recorded {
    std::vector<std::string> Paths;
    std::vector<std::vector<RunChange>> Runs; // of each path
    BeforeFileWrite Hook()
    {
        // The function keeps a pointer to this object, so a Recorded must outlive each change that
        // uses its hook. The runs are copied because a span only views the caller's data.
        return [this](const std::string& path, const FileIdentity&, std::span<const RunChange> runs) {
            Paths.push_back(path);
            Runs.emplace_back(runs.begin(), runs.end());
            return Status(Done{});
        };
    }
};

// The plain request most tests start from: one code for the whole package, with the hook set.
// Tests then change single fields, such as DryRun or Used.
PackageChange ToHvc1(Recorded& recorded)
{
    PackageChange change;
    change.Used = TextToCode("hvc1");
    change.Approve = recorded.Hook();
    return change;
}

void ChangesInitAndCodecsAlone(const std::string& given);

// A codecs element that only begins with a video code ("hev1x.2") is no
// element of that code, and is left as it is.
TEST(PackageTest, InitAndCodecsChangeTogetherAndNothingElse)
{
    std::string longer = kMaster;
    // The codecs become "hev1.1.6.L93.B0,hev1x.2,mp4a.40.2", so a search for "hev1" without regard
    // to where the name ends would also hit the second element.
    longer.insert(longer.find("B0") + 2, ",hev1x.2");
    for (const std::string& given : {kMaster, longer}) {
        SCOPED_TRACE(given);
        ChangesInitAndCodecsAlone(given);
    }
}

// A dry run reads the package whole and says what it would change, writing nothing.
TEST(PackageTest, ADryRunWritesNothing)
{
    Package package;
    const auto before = package.Files();
    Recorded recorded;
    PackageChange change = ToHvc1(recorded);
    change.DryRun = true;
    const auto outcome = ChangePackage({package.dir.File("master.m3u8")}, change);
    ASSERT_TRUE(outcome) << ReasonOf(outcome.Error());
    EXPECT_EQ(outcome->Action, PatchAction::WouldChange);
    // The planned size is still reported, so a dry run differs from a package that is already
    // right, which gives Unchanged.
    EXPECT_GT(outcome->BytesToWrite, 0u);
    EXPECT_TRUE(recorded.Paths.empty());
    EXPECT_TRUE(outcome->Written.empty());
    EXPECT_EQ(package.Files(), before);
}

// Runs the change once and checks each file, then runs it again on the result. A failed ASSERT
// here ends only this helper, not the test that called it.
void ChangesInitAndCodecsAlone(const std::string& given)
{
    Package package(SampleOf({IdrSlice()}), given);
    const auto before = package.Files();
    Recorded recorded;
    const auto outcome = ChangePackage({package.dir.File("master.m3u8")}, ToHvc1(recorded));
    ASSERT_TRUE(outcome) << ReasonOf(outcome.Error());
    EXPECT_EQ(outcome->Action, PatchAction::Changed);
    // The order matters to the comparison: the list of files written and the hook's own record
    // must both have the init segment before the playlist.
    const std::vector<std::string> written{package.dir.File("init.mp4"), package.dir.File("master.m3u8")};
    EXPECT_EQ(outcome->Written, written) << "the init segment first, and each journaled before it is written";
    EXPECT_EQ(recorded.Paths, written);
    EXPECT_GT(outcome->MediaBytesRead, 0u);
    const auto after = package.Files();
    std::string master = given;
    // Only the first "hev1" is replaced in the expected text, so an element "hev1x.2" further on
    // is expected to stay.
    master.replace(master.find("hev1"), 4, "hvc1");
    EXPECT_EQ(after.at("master.m3u8"), Text(master));
    EXPECT_EQ(after.at("v.m3u8"), before.at("v.m3u8"));
    EXPECT_EQ(after.at("seg1.m4s"), before.at("seg1.m4s"));
    const Bytes& init = before.at("init.mp4");
    const Bytes hev1 = Text("hev1");
    const std::size_t code =
        std::size_t(std::search(init.begin(), init.end(), hev1.begin(), hev1.end()) - init.begin());
    // Each differing byte must be the second or third of the code, where "ev" becomes "vc", or a
    // byte that gained its top bit and nothing else. In an hvcC box that bit marks an array of
    // parameter sets as complete.
    for (const std::size_t at : fixtures::DiffOffsets(init, after.at("init.mp4")))
        EXPECT_TRUE(at == code + 1 || at == code + 2 || after.at("init.mp4")[at] == (init[at] | 0x80)) << at;

    // Once changed, the package is right: nothing is written again.
    Recorded again;
    // A fresh record is used, so that its empty list speaks for the second run alone.
    const auto second = ChangePackage({package.dir.File("master.m3u8")}, ToHvc1(again));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Action, PatchAction::Unchanged);
    EXPECT_TRUE(again.Paths.empty());
}

TEST(PackageTest, RefusedWholeBeforeAnyWrite)
{
    std::string avc = kMaster;
    // The master now promises avc1 while the init segment holds hev1, so no element of its codecs
    // belongs to the track being changed.
    avc.replace(avc.find("hev1"), 4, "avc1");
    // Each row spoils the package in one way. Spoil runs after the files are written, and Sentence
    // is a part of the refusal that tells this cause from the others.
    const struct {
        const char* What;
        Bytes Sample;
        std::string Master;
        std::function<void(Package&)> Spoil;
        const char* Sentence;
    } cases[] = {
        {"a parameter set in band that its init segment lacks", SampleOf({Vps(), Sps(1), Pps(), IdrSlice()}), kMaster,
         [](Package&) {}, "its stream changes parameter sets in band"},
        {"codecs of another code", SampleOf({IdrSlice()}), avc, [](Package&) {}, "gives the codecs"},
        {"a missing media segment", SampleOf({IdrSlice()}), kMaster,
         [](Package& p) { std::filesystem::remove(p.dir.File("seg1.m4s")); },
         "v.m3u8\" names \"seg1.m4s\", which is missing"},
        {"a missing media playlist", SampleOf({IdrSlice()}), kMaster,
         [](Package& p) { std::filesystem::remove(p.dir.File("v.m3u8")); }, "\"v.m3u8\", which is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Package package(c.Sample, c.Master);
        c.Spoil(package);
        // The snapshot is taken after the spoiling, so a file removed on purpose is absent from
        // both sides of the comparison.
        const auto before = package.Files();
        Recorded recorded;
        const auto outcome = ChangePackage({package.dir.File("master.m3u8")}, ToHvc1(recorded));
        ASSERT_FALSE(outcome);
        const std::string reason = ReasonOf(outcome.Error());
        EXPECT_NE(reason.find(c.Sentence), std::string::npos) << reason;
        EXPECT_NE(reason.find("no file of the package was changed"), std::string::npos) << reason;
        // The three checks after the reason agree that nothing was touched: the error says so, the
        // hook was never asked, and the files are the same.
        EXPECT_FALSE(outcome.Error().Changed);
        EXPECT_TRUE(recorded.Paths.empty());
        EXPECT_EQ(package.Files(), before);
    }
}

// A reference is resolved from the package's folder one folder at a time:
// a link on the way, or in the reference's own place, leads nowhere, however
// the playlist reaches it; a real folder on the way is taken.
TEST(PackageTest, NoReferenceIsFollowedThroughALink)
{
    // This playlist reaches its init segment and media segment through sub/, while the next one
    // reaches the media playlist itself that way.
    const std::string media = "#EXTM3U\n#EXT-X-MAP:URI=\"sub/init.mp4\"\n#EXTINF:2,\nsub/seg1.m4s\n";
    std::string master = kMaster;
    master.replace(master.find("v.m3u8"), 6, "sub/v.m3u8");
    // The first two rows make sub a link, the third makes init.mp4 itself one, and the last uses a
    // real folder. That last row shows that the refusals come from the link and not from the
    // subfolder.
    const struct {
        const char* What;
        std::string Master, Media;
        std::vector<const char*> Moved; // into the other folder
        bool SubIsLink, InitIsLink;
        const char* Sentence; // none: changed
    } cases[] = {
        {"a linked folder in an init segment's reference",
         kMaster,
         media,
         {"init.mp4", "seg1.m4s"},
         true,
         false,
         "/sub\" on its way is a symbolic link, which is not followed"},
        {"a linked folder in a master's variant",
         master,
         kMedia,
         {"v.m3u8", "init.mp4", "seg1.m4s"},
         true,
         false,
         "/sub\" on its way is a symbolic link, which is not followed"},
        {"a reference that always was a link",
         kMaster,
         kMedia,
         {"init.mp4"},
         false,
         true,
         "names \"init.mp4\", which cannot be opened: it is a symbolic link, which is not followed"},
        {"a real folder on the way", kMaster, media, {"init.mp4", "seg1.m4s"}, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Package package(SampleOf({IdrSlice()}), c.Master);
        // Package writes its standard media playlist, so the row's own is put over it before the
        // change runs.
        fixtures::WriteFile(package.dir.File("v.m3u8"), Text(c.Media));
        fixtures::TempDir other;
        const std::filesystem::path sub = package.dir.Path() / "sub";
        if (!c.SubIsLink && !c.InitIsLink)
            std::filesystem::create_directory(sub);
        // The files move into the other folder when a link is to lead to them, and into the real
        // sub when there is none.
        const std::filesystem::path to = c.SubIsLink || c.InitIsLink ? other.Path() : sub;
        for (const char* name : c.Moved)
            std::filesystem::rename(package.dir.Path() / name, to / name);
        // The link is made after the files have moved, so all the names resolve for an ordinary
        // open, and a refusal can only come from not following the link.
        if (c.SubIsLink)
            std::filesystem::create_directory_symlink(other.Path(), sub);
        if (c.InitIsLink)
            std::filesystem::create_symlink(other.Path() / "init.mp4", package.dir.Path() / "init.mp4");
        // The init segment's real bytes are read at the place they were moved to, since Files()
        // does not look into sub.
        const Bytes outside = fixtures::ReadFile((to / "init.mp4").string());
        const auto before = package.Files();
        Recorded recorded;
        const auto outcome = ChangePackage({package.dir.File("master.m3u8")}, ToHvc1(recorded));
        // A row without a sentence expects success, and the init segment inside the real subfolder
        // has to have changed.
        if (!c.Sentence) {
            ASSERT_TRUE(outcome) << ReasonOf(outcome.Error());
            EXPECT_EQ(outcome->Action, PatchAction::Changed);
            EXPECT_NE(fixtures::ReadFile((to / "init.mp4").string()), outside);
            continue;
        }
        ASSERT_FALSE(outcome);
        const std::string reason = ReasonOf(outcome.Error());
        EXPECT_NE(reason.find(c.Sentence), std::string::npos) << reason;
        // A link that was there from the start must not be reported as a change that happened
        // during the run.
        EXPECT_EQ(reason.find("since its folder was read"), std::string::npos) << reason;
        EXPECT_FALSE(outcome.Error().Changed);
        EXPECT_TRUE(recorded.Paths.empty());
        EXPECT_EQ(package.Files(), before);
        EXPECT_EQ(fixtures::ReadFile((to / "init.mp4").string()), outside);
    }
}

// A choice made for each init segment from its codes, as a player's plan makes it.
TEST(PackageTest, EachInitSegmentsCodeChosenFromItsCodes)
{
    Package package;
    const auto before = package.Files();
    Recorded recorded;
    PackageChange change = ToHvc1(recorded);
    // With the fixed code cleared, CodeFor alone decides what the init segment gets.
    change.Used.reset();
    std::vector<std::string> asked;
    // The first choice notes the code it was shown and then refuses. Its reason has to appear in
    // the package's error, and the list shows that it was asked once, about hev1.
    change.CodeFor = [&](const HeaderCodes& codes) -> Result<std::optional<NewCodes>> {
        asked.push_back(CodeToText(*codes.Used));
        return Fail(FailureKind::BadCode, "this player cannot play it");
    };
    const auto refused = ChangePackage({package.dir.File("master.m3u8")}, change);
    ASSERT_FALSE(refused);
    EXPECT_NE(ReasonOf(refused.Error()).find("cannot change: this player cannot play it"), std::string::npos);
    EXPECT_EQ(asked, std::vector<std::string>{"hev1"});
    EXPECT_EQ(package.Files(), before);
    change.CodeFor = [](const HeaderCodes&) -> Result<std::optional<NewCodes>> {
        return std::optional(NewCodes{TextToCode("hvc1"), std::nullopt});
    };
    const auto changed = ChangePackage({package.dir.File("master.m3u8")}, change);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->Action, PatchAction::Changed);
    // One record serves both runs. Its two entries are the init segment and the master of the
    // second run, so the refused run added none.
    EXPECT_EQ(recorded.Paths.size(), 2u);
}

bool Holds(const Bytes& bytes, std::string_view text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// Under a player's plan an init segment is planned as a single MP4 file is:
// each track its own code, a Dolby Vision record's box the type its profile
// calls for; each codecs element follows its own track, and the old bytes
// recorded before each write give the package back.
TEST(PackageTest, APlayersPlanGivesEachTrackItsOwnCodeAndMendsARecordsBox)
{
    // A profile 8 record placed in a dvcC box, though the box type for that profile is dvvC. The
    // plan has to mend the box's type along with the code.
    const Bytes dv81 =
        VisualEntry("hev1", {Box("hvcC", Hvcc({Vps(), Sps(), Pps()})), Box("dvcC", DolbyRecord(8, 6, 1))});
    // Gone and Come are looked for anywhere in the init segment: the old types must be absent from
    // it and the new ones present. The sound's codecs element stays the same in both rows.
    const struct {
        const char* What;
        std::vector<Bytes> Entries;
        std::vector<std::vector<Bytes>> More;
        std::string Codecs, After;
        std::vector<std::string_view> Gone, Come; // in the init segment
    } cases[] = {
        {"hev1 and avc3 tracks",
         {HevcEntry("hev1")},
         {{AvcEntry("avc3")}},
         "hev1.1.6.L93.B0,avc3.64001f,mp4a.40.2",
         "hvc1.1.6.L93.B0,avc1.64001f,mp4a.40.2",
         {"hev1", "avc3"},
         {"hvc1", "avc1"}},
        {"8.1 in a dvcC box",
         {dv81},
         {},
         "hev1.1.6.L93.B0,mp4a.40.2",
         "hvc1.1.6.L93.B0,mp4a.40.2",
         {"hev1", "dvcC"},
         {"hvc1", "dvvC"}},
    };
    const Player& apple = *PlayerNamed("apple");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const auto master = [&](const std::string& codecs) {
            return "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS=\"" + codecs + "\"\nv.m3u8\n";
        };
        Package package(SampleOf({IdrSlice()}), master(c.Codecs), c.Entries, c.More);
        const auto before = package.Files();
        Recorded recorded;
        PackageChange change;
        change.Approve = recorded.Hook();
        change.ReadStream = apple.ReadsStream;
        // The player's plan is made from the codes and stream details of the init segment at hand
        // and turned into the codes to write, so no code is fixed in advance.
        change.CodeFor = [&](const HeaderCodes& codes) { return CodesOfPlan(apple.Plan(codes, codes.Stream)); };
        const auto outcome = ChangePackage({package.dir.File("master.m3u8")}, change);
        ASSERT_TRUE(outcome) << ReasonOf(outcome.Error());
        EXPECT_EQ(outcome->Action, PatchAction::Changed);
        // This map is a copy that can be changed, because the loop below undoes the edits in it in
        // place.
        auto after = package.Files();
        EXPECT_EQ(after["master.m3u8"], Text(master(c.After)));
        for (const auto gone : c.Gone)
            EXPECT_FALSE(Holds(after["init.mp4"], gone)) << gone;
        for (const auto come : c.Come)
            EXPECT_TRUE(Holds(after["init.mp4"], come)) << come;
        EXPECT_EQ(after["seg1.m4s"], before.at("seg1.m4s"));
        ASSERT_EQ(recorded.Paths.size(), 2u);
        // Undoes the change from the record alone. Each run must hold as many old bytes as new, so
        // no offset shifts, and the new bytes must be found at the run's offset before the old
        // ones replace them.
        for (std::size_t f = 0; f < recorded.Paths.size(); ++f) {
            Bytes& bytes = after[std::filesystem::path(recorded.Paths[f]).filename().string()];
            for (const RunChange& run : recorded.Runs[f]) {
                ASSERT_EQ(run.Old.size(), run.New.size());
                ASSERT_TRUE(std::equal(run.New.begin(), run.New.end(), bytes.begin() + std::ptrdiff_t(run.Offset)));
                std::copy(run.Old.begin(), run.Old.end(), bytes.begin() + std::ptrdiff_t(run.Offset));
            }
        }
        // Equality of the whole maps shows that the recorded runs cover each changed byte: one
        // that was not recorded would still differ here.
        EXPECT_EQ(after, before);
    }
}

// What another program does to the package at our first write, that of the
// init segment, through the table of system calls.
std::function<void()> atFirstWrite;

// Another program rewriting a file of the package after it was read: the
// check just before each file's write finds it, and the package stays whole:
// nothing is written, or the init segment written first gets its old bytes back.
TEST(PackageTest, AFileRewrittenByAnotherProgramSinceTheReadRefusesThePackageWhole)
{
    // The added line makes the playlist longer and moves the codecs. The second text swaps hev1
    // for hvc1 and keeps the length, so a check of the length alone would miss it.
    std::string moved = kMaster;
    moved.insert(moved.find("#EXT-X-STREAM-INF"), "#EXT-X-VERSION:7\n");
    std::string recoded = kMaster;
    recoded.replace(recoded.find("hev1"), 4, "hvc1");
    const struct {
        const char* What;
        std::string Theirs; // the playlist as the other program leaves it; empty: the init segment touched
        const char* Sentence;
    } cases[] = {
        {"the playlist rewritten longer while the init segment is written", moved, "Its length is not what it was"},
        {"the playlist's code rewritten in place", recoded, "Another program changed its header"},
        {"the init segment touched before its write", "", "Another program wrote to it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Package package;
        auto before = package.Files();
        const std::string master = package.dir.File("master.m3u8"), init = package.dir.File("init.mp4");
        Recorded recorded;
        PackageChange change = ToHvc1(recorded);
        // Here the hook plays the other program. It runs before the init segment is written and
        // moves only the file's time, by 5 seconds, so that even a coarse clock shows it. The
        // bytes stay the same.
        if (c.Theirs.empty())
            change.Approve = [&](const std::string&, const FileIdentity&, std::span<const RunChange>) {
                std::filesystem::last_write_time(init,
                                                 std::filesystem::last_write_time(init) + std::chrono::seconds(5));
                return Status(Done{});
            };
        // The playlist is rewritten during the first write, when the init segment is already under
        // way, so the change is found only when the playlist's turn comes.
        if (!c.Theirs.empty())
            atFirstWrite = [&] {
                fixtures::WriteFile(master, Text(c.Theirs));
                // Clearing the hook makes it fire once, so later writes, such as those that put
                // bytes back, pass straight through. It comes last because it destroys the running
                // function with its captures.
                atFirstWrite = nullptr;
            };
        SysCalls faulty = RealSysCalls();
        // Captures nothing and reaches the test's action through the global, then passes the call
        // on to the real write.
        faulty.Pwrite = [](int fd, const void* buf, size_t n, off_t at) {
            if (atFirstWrite)
                atFirstWrite();
            return RealSysCalls().Pwrite(fd, buf, n, at);
        };
        Sys() = faulty;
        const auto outcome = ChangePackage({master}, change);
        // The real calls are restored before the first ASSERT, which could leave the test early
        // and let the replaced table reach the tests that follow.
        Sys() = RealSysCalls();
        atFirstWrite = nullptr;
        ASSERT_FALSE(outcome);
        const std::string reason = ReasonOf(outcome.Error());
        EXPECT_NE(reason.find(c.Sentence), std::string::npos) << reason;
        EXPECT_NE(reason.find("no file of the package was changed"), std::string::npos) << reason;
        EXPECT_FALSE(outcome.Error().Changed);
        // In these rows the init segment had already been written, so the reason must name it as
        // put back. The playlist is expected as the other program left it, not as it was at the
        // start.
        if (!c.Theirs.empty()) {
            EXPECT_NE(reason.find("were put back (" + init + ")"), std::string::npos) << reason;
            before["master.m3u8"] = Text(c.Theirs);
        }
        EXPECT_EQ(package.Files(), before);
    }
}

// Counts the calls to Fsync. It is a global because the function that replaces the call captures
// nothing.
int syncs = 0;

TEST(PackageTest, AFailurePartWayNamesTheFilesWritten)
{
    Package package;
    SysCalls faulty = RealSysCalls();
    // Set back to 0 so that the count starts afresh if the test is run again in the same process.
    syncs = 0;
    // The first sync goes through and the second fails with EIO. The comma expression sets errno
    // before giving -1, as the real call reports a failure.
    faulty.Fsync = [](int fd) { return ++syncs == 2 ? (errno = EIO, -1) : RealSysCalls().Fsync(fd); };
    Sys() = faulty;
    Recorded recorded;
    const auto outcome = ChangePackage({package.dir.File("master.m3u8")}, ToHvc1(recorded));
    Sys() = RealSysCalls();
    ASSERT_FALSE(outcome);
    // Unlike the refusals above, a file stays changed here. The error's path is the playlist that
    // failed, while the reason names the init segment as the one that undo puts back.
    EXPECT_TRUE(outcome.Error().Changed);
    EXPECT_EQ(outcome.Error().Path, package.dir.File("master.m3u8"));
    const std::string reason = ReasonOf(outcome.Error());
    EXPECT_NE(reason.find(package.dir.File("init.mp4") + "), and velmora-cli undo puts them back"), std::string::npos)
        << reason;
}

// What Apple's players read on a variant's line, from its video: the range
// by the transfer characteristics or the Dolby Vision profile, and the
// layers' codes; a line already right keeps every byte.
TEST(PackageTest, AVariantsLineGetsWhatApplesPlayersRead)
{
    // Varies only the profile and the compatibility; the 6 is the level that appears as the "06"
    // in "dvh1.08.06".
    const auto dv = [](int profile, int compatibility) {
        return DolbyVision{profile, 6, true, false, profile == 8, compatibility};
    };
    const std::string line = "#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS=\"hvc1.2.4.L93.B0,mp4a.40.2\"";
    // The number after the code is the transfer characteristic: 16 is PQ, 18 is HLG and 1 is
    // BT.709, which gives SDR. The profile 5 rows pass 0 and still expect PQ, so there the profile
    // decides. The last row's fourth value supplies the codecs for a line that has none.
    const struct {
        const char* What;
        std::string Line;
        VariantVideo Video;
        std::string After;
    } cases[] = {
        {"PQ", line, {*TextToCode("hvc1"), 16, {}}, line + ",VIDEO-RANGE=PQ"},
        {"HLG", line, {*TextToCode("hvc1"), 18, {}}, line + ",VIDEO-RANGE=HLG"},
        {"SDR, as BT.709 or untold", line, {*TextToCode("hvc1"), 1, {}}, line + ",VIDEO-RANGE=SDR"},
        {"a range that contradicts the stream",
         line + ",VIDEO-RANGE=SDR,FRAME-RATE=25",
         {*TextToCode("hvc1"), 16, {}},
         line + ",VIDEO-RANGE=PQ,FRAME-RATE=25"},
        {"right already", line + ",VIDEO-RANGE=PQ", {*TextToCode("hvc1"), 16, {}}, line + ",VIDEO-RANGE=PQ"},
        {"Dolby Vision 8.1",
         line,
         {*TextToCode("hvc1"), 16, dv(8, 1)},
         line + ",VIDEO-RANGE=PQ,SUPPLEMENTAL-CODECS=\"dvh1.08.06/db1p\""},
        {"Dolby Vision 8.4",
         line,
         {*TextToCode("hvc1"), 18, dv(8, 4)},
         line + ",VIDEO-RANGE=HLG,SUPPLEMENTAL-CODECS=\"dvh1.08.06/db4h\""},
        {"Dolby Vision 5",
         "#EXT-X-STREAM-INF:CODECS=\"dvh1.05.06,mp4a.40.2\",BANDWIDTH=1",
         {*TextToCode("dvh1"), 0, dv(5, 0)},
         "#EXT-X-STREAM-INF:CODECS=\"dvh1.05.06,mp4a.40.2\",BANDWIDTH=1,VIDEO-RANGE=PQ"},
        {"Dolby Vision 5 named by its base's code",
         "#EXT-X-STREAM-INF:CODECS=\"hev1.2.4.L93.B0\"",
         {*TextToCode("dvh1"), 0, dv(5, 0)},
         "#EXT-X-STREAM-INF:CODECS=\"dvh1.05.06\",VIDEO-RANGE=PQ"},
        {"Dolby Vision 5 without CODECS",
         "#EXT-X-STREAM-INF:BANDWIDTH=1",
         {*TextToCode("dvh1"), 0, dv(5, 0), "dvh1.2.4.L93.B0,mp4a.40.2"},
         "#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS=\"dvh1.05.06,mp4a.40.2\",VIDEO-RANGE=PQ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(AppleLine(c.Line, c.Video), c.After);
    }
    // The lines end in CRLF, a comment stands between the tag and its address, and a second tag at
    // the end has no address after it.
    const std::string master = "#EXTM3U\r\n" + line + "\r\n#comment\r\nv.m3u8\r\n#EXT-X-STREAM-INF:BANDWIDTH=2\n";
    const auto lines = StreamInfLines(master);
    ASSERT_EQ(lines.size(), 1u) << "a line that names no variant is none";
    // The span covers the tag's text without its CRLF, so a rewritten line can replace it and keep
    // the file's line endings.
    EXPECT_EQ(master.substr(lines[0].Offset, lines[0].Length), line);
    EXPECT_EQ(lines[0].Uri, "v.m3u8");
}

// Where the stream's SPS does not say, a colr box tells the range.
TEST(PackageTest, TheRangeOfAColrBoxWhereTheStreamDoesNotSay)
{
    for (const auto& [transfer, range] : {std::pair{16, "PQ"}, std::pair{18, "HLG"}, std::pair{1, "SDR"}}) {
        SCOPED_TRACE(range);
        // An nclx colr payload is the type, then primaries, transfer and matrix in 2 bytes each,
        // then a byte for the range flag. Only the transfer varies: 16, 18 and 1, as in the test
        // above.
        const Bytes nclx{'n', 'c', 'l', 'x', 0, 9, 0, std::uint8_t(transfer), 0, 9, 0};
        const Bytes entry = VisualEntry("hev1", {Box("hvcC", Hvcc({Vps(), Sps(), Pps()})), Box("colr", nclx)});
        Package package(SampleOf({IdrSlice()}), kMaster, {entry});
        Recorded recorded;
        PackageChange change = ToHvc1(recorded);
        // The attributes are asked for separately from the code, and both edits must arrive in the
        // same rewritten master.
        change.AppleAttributes = true;
        const auto outcome = ChangePackage({package.dir.File("master.m3u8")}, change);
        ASSERT_TRUE(outcome) << ReasonOf(outcome.Error());
        std::string master = kMaster;
        master.replace(master.find("hev1"), 4, "hvc1");
        // The attribute is expected at the end of the tag's line, just before the newline that
        // precedes v.m3u8.
        master.insert(master.find("\nv.m3u8"), std::string(",VIDEO-RANGE=") + range);
        EXPECT_EQ(package.Files().at("master.m3u8"), Text(master));
    }
}

} // namespace
