// The core's repair of an OGM video page: what it plans, that it writes only
// the checksum or only the code, that it mends only what a journal record or
// the code the user names explains, and that it writes nothing when the file
// is not what was planned or a system call fails.

#include "flows/Repair.h"
#include "Fixtures.h"
#include "Sentences.h"
#include "files/File.h"
#include "formats/Containers.h"
#include "header/HeaderSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace velmora;
using fixtures::Bytes;

namespace {

class RepairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        good = fixtures::MakeOgmPage("DIVX");
        damaged = good;
        damaged[22] ^= 0x5A;
        fixtures::WriteFile(path, damaged);
    }
    void TearDown() override { Sys() = RealSysCalls(); }

    fixtures::TempDir dir;
    std::string path = dir.File("clip.ogm");
    Bytes good, damaged;
    RepairBasis named{{}, FourCC{'D', 'I', 'V', 'X'}}; // the user names the code the file held
};

TEST_F(RepairTest, PlansAndWritesOnlyTheChecksum)
{
    const auto plan = PlanRepair(path, named);
    ASSERT_TRUE(plan.Ok()) << FailureMessage(plan.Error());
    EXPECT_TRUE(plan->Needed);
    EXPECT_EQ(plan->ChecksumOffset, 22u);
    EXPECT_EQ(plan->Computed, std::uint32_t(good[22] | good[23] << 8 | good[24] << 16 | std::uint32_t(good[25]) << 24));
    EXPECT_EQ(fixtures::ReadFile(path), damaged) << "planning wrote";
    ASSERT_TRUE(Repair(path, *plan, named).Ok());
    EXPECT_EQ(fixtures::ReadFile(path), good);
    const auto again = PlanRepair(path, named);
    ASSERT_TRUE(again.Ok());
    EXPECT_FALSE(again->Needed);
}

// Between the plan and the write another program changed the subtype, or
// only touched the file (its times alone differ): either way nothing is written.
TEST_F(RepairTest, NothingIsWrittenToAFileThatIsNotAsPlanned)
{
    Bytes other = damaged;
    other[27 + other[26] + 9] = 'X';
    const struct {
        const char* what;
        Bytes bytes;
        bool touched;
    } cases[] = {{"the subtype changed", other, false}, {"only its times changed", damaged, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::WriteFile(path, damaged);
        const auto plan = PlanRepair(path, named);
        ASSERT_TRUE(plan.Ok());
        if (c.bytes != damaged)
            fixtures::WriteFile(path, c.bytes);
        if (c.touched) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
        const auto repaired = Repair(path, *plan, named);
        ASSERT_FALSE(repaired.Ok());
        EXPECT_EQ(repaired.Error().Kind, FailureKind::Changed);
        EXPECT_FALSE(repaired.Error().Changed);
        EXPECT_EQ(fixtures::ReadFile(path), c.bytes);
    }
}

TEST_F(RepairTest, AFailedWriteSaysNothingWasWritten)
{
    const auto plan = PlanRepair(path, named);
    ASSERT_TRUE(plan.Ok());
    Sys().Pwrite = [](int, const void*, size_t, off_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    const auto repaired = Repair(path, *plan, named);
    ASSERT_FALSE(repaired.Ok());
    EXPECT_FALSE(repaired.Error().Changed);
    EXPECT_EQ(fixtures::ReadFile(path), damaged);
}

TEST_F(RepairTest, AFailedSyncSaysTheFileMayHaveChanged)
{
    const auto plan = PlanRepair(path, named);
    ASSERT_TRUE(plan.Ok());
    Sys().Fsync = [](int) {
        errno = EIO;
        return -1;
    };
    const auto repaired = Repair(path, *plan, named);
    ASSERT_FALSE(repaired.Ok());
    EXPECT_TRUE(repaired.Error().Changed);
}

// A code cut short is put back as the checksum was made for it; damage that
// no interrupted change of the code explains is refused, the file untouched.
TEST_F(RepairTest, MendsOnlyWhatAnInterruptedChangeOfTheCodeExplains)
{
    Bytes cutCode = good;
    fixtures::PutTag(cutCode, 37, "XIVX");
    fixtures::WriteFile(path, cutCode);
    const auto plan = PlanRepair(path, named);
    ASSERT_TRUE(plan.Ok()) << FailureMessage(plan.Error());
    EXPECT_EQ(plan->Mend, MendKind::CodePutBack);
    ASSERT_TRUE(Repair(path, *plan, named).Ok());
    EXPECT_EQ(fixtures::ReadFile(path), good);

    Bytes serial = good;
    serial[14] ^= 0x08;
    fixtures::WriteFile(path, serial);
    const auto refused = PlanRepair(path, named);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error().Kind, FailureKind::Damaged);
    EXPECT_FALSE(refused.Error().Changed);
    EXPECT_EQ(ReasonOf(refused.Error()), "Its Ogg page at offset 0 is damaged, and no journal record of a change of "
                                         "this file explains it, so it is not repaired.");
    EXPECT_EQ(fixtures::ReadFile(path), serial);
}

// A change DIVX -> XVID cut short after its checksum and half its code. With
// the journal's record of it, the change is completed; without, the code the
// checksum fits is only suggested, and written when the user names it; a
// record or a code that does not explain the bytes mends nothing.
TEST_F(RepairTest, MendsWhatARecordExplainsAndSuggestsTheRest)
{
    const Bytes changed = fixtures::MakeOgmPage("XVID");
    const std::size_t code = 27 + good[26] + 9;
    Bytes torn = changed;
    std::copy(good.begin() + long(code + 2), good.begin() + long(code + 4), torn.begin() + long(code + 2));
    const auto runOf = [&](const Bytes& from, const Bytes& to) {
        return std::vector<RunChange>{
            {22, Bytes(from.begin() + 22, from.begin() + 26), Bytes(to.begin() + 22, to.begin() + 26)},
            {code, Bytes(from.begin() + long(code), from.begin() + long(code + 4)),
             Bytes(to.begin() + long(code), to.begin() + long(code + 4))}};
    };
    const struct {
        const char* what;
        std::vector<RunChange> record;
        std::optional<FourCC> named;
        std::optional<Bytes> after; // none: refused
        const char* words;          // in the refusal
    } cases[] = {
        {"the record of the change", runOf(good, changed), std::nullopt, changed, ""},
        {"no record",
         {},
         std::nullopt,
         std::nullopt,
         "The code XVID would make its checksum fit; `repair --code XVID`"},
        {"no record, the code named", {}, FourCC{'X', 'V', 'I', 'D'}, changed, ""},
        {"no record, another code named", {}, FourCC{'D', 'I', 'V', 'X'}, std::nullopt, "--code XVID"},
        {"the record of another change", runOf(good, fixtures::MakeOgmPage("H264")), std::nullopt, std::nullopt,
         "no journal record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::WriteFile(path, torn);
        RepairBasis basis{[&](const FileIdentity&) { return c.record; }, c.named};
        const auto plan = PlanRepair(path, basis);
        if (!c.after) {
            ASSERT_FALSE(plan.Ok());
            EXPECT_NE(ReasonOf(plan.Error()).find(c.words), std::string::npos) << ReasonOf(plan.Error());
            EXPECT_EQ(fixtures::ReadFile(path), torn);
            continue;
        }
        ASSERT_TRUE(plan.Ok()) << FailureMessage(plan.Error());
        ASSERT_TRUE(Repair(path, *plan, basis).Ok());
        EXPECT_EQ(fixtures::ReadFile(path), *c.after);
    }
}

// Velmora writes no other page than the video header's: damage there is
// refused, by the loader and by repair alike, without pointing to repair.
TEST_F(RepairTest, ABadChecksumOnAnotherPageDoesNotAdviseRepair)
{
    Bytes sound = fixtures::OggPage(Bytes{1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2}, 7, 0x02);
    sound[22] ^= 0x5A;
    Bytes file = sound;
    file.insert(file.end(), good.begin(), good.end());
    fixtures::WriteFile(path, file);
    const auto plan = PlanRepair(path, named);
    ASSERT_FALSE(plan.Ok());
    EXPECT_NE(ReasonOf(plan.Error()).find("offset 0 is damaged: the page checksum does not match."), std::string::npos);
    EXPECT_EQ(ReasonOf(plan.Error()).find("repair"), std::string::npos) << ReasonOf(plan.Error());
    MemorySource source(file);
    const auto shown = LoadHeader(source);
    ASSERT_FALSE(shown.Ok());
    EXPECT_EQ(ReasonOf(shown.Error()), ReasonOf(plan.Error()));
    EXPECT_EQ(fixtures::ReadFile(path), file);
}

// Only a sound page is repaired: a damaged structure is refused as the
// loader refuses it, and an AVI or a sound OGM has nothing to repair.
TEST_F(RepairTest, RefusesWhatIsNotOnlyAChecksum)
{
    const struct {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    } cases[] = {
        {"capture pattern", 0, 'o'},
        {"version", 4, 1},
        {"packet type", 27 + 1, 3},
        {"word video", 27 + 1 + 1, 'V'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes broken = damaged;
        broken[c.at] = c.value;
        fixtures::WriteFile(path, broken);
        const auto plan = PlanRepair(path, named);
        EXPECT_FALSE(plan.Ok());
        EXPECT_EQ(fixtures::ReadFile(path), broken);
    }
    for (const Bytes& sound : {good, fixtures::MakeAvi("DIVX", "DX50")}) {
        fixtures::WriteFile(path, sound);
        const auto plan = PlanRepair(path, named);
        ASSERT_TRUE(plan.Ok());
        EXPECT_FALSE(plan->Needed);
        EXPECT_TRUE(Repair(path, *plan, named).Ok());
        EXPECT_EQ(fixtures::ReadFile(path), sound);
    }
}

} // namespace
