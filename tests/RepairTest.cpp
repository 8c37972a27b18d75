// The core's repair of an OGM video page: what it plans, that it writes only
// the checksum or only the code, that it refuses damage an interrupted change
// does not explain, and that it writes nothing when the file is not what was
// planned or a system call fails.

#include "write/Repair.h"
#include "Containers.h"
#include "Fixtures.h"
#include "HeaderSource.h"
#include "Words.h"
#include "files/File.h"

#include <gtest/gtest.h>

#include <cerrno>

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
};

TEST_F(RepairTest, PlansAndWritesOnlyTheChecksum)
{
    const auto plan = PlanRepair(path);
    ASSERT_TRUE(plan.Ok()) << FailureMessage(plan.Error());
    EXPECT_TRUE(plan->Needed);
    EXPECT_EQ(plan->ChecksumOffset, 22u);
    EXPECT_EQ(plan->Computed, std::uint32_t(good[22] | good[23] << 8 | good[24] << 16 | std::uint32_t(good[25]) << 24));
    EXPECT_EQ(fixtures::ReadFile(path), damaged) << "planning wrote";
    ASSERT_TRUE(Repair(path, *plan).Ok());
    EXPECT_EQ(fixtures::ReadFile(path), good);
    const auto again = PlanRepair(path);
    ASSERT_TRUE(again.Ok());
    EXPECT_FALSE(again->Needed);
}

TEST_F(RepairTest, NothingIsWrittenToAFileThatIsNotAsPlanned)
{
    const auto plan = PlanRepair(path);
    ASSERT_TRUE(plan.Ok());
    Bytes other = damaged;
    other[27 + other[26] + 9] = 'X'; // another program changed the subtype
    fixtures::WriteFile(path, other);
    const auto repaired = Repair(path, *plan);
    ASSERT_FALSE(repaired.Ok());
    EXPECT_EQ(repaired.Error().Kind, FailureKind::Changed);
    EXPECT_FALSE(repaired.Error().Changed);
    EXPECT_EQ(fixtures::ReadFile(path), other);
}

TEST_F(RepairTest, AFailedWriteSaysNothingWasWritten)
{
    const auto plan = PlanRepair(path);
    ASSERT_TRUE(plan.Ok());
    Sys().Pwrite = [](int, const void*, size_t, off_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    const auto repaired = Repair(path, *plan);
    ASSERT_FALSE(repaired.Ok());
    EXPECT_FALSE(repaired.Error().Changed);
    EXPECT_EQ(fixtures::ReadFile(path), damaged);
}

TEST_F(RepairTest, AFailedSyncSaysTheFileMayHaveChanged)
{
    const auto plan = PlanRepair(path);
    ASSERT_TRUE(plan.Ok());
    Sys().Fsync = [](int) {
        errno = EIO;
        return -1;
    };
    const auto repaired = Repair(path, *plan);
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
    const auto plan = PlanRepair(path);
    ASSERT_TRUE(plan.Ok()) << FailureMessage(plan.Error());
    EXPECT_EQ(plan->Mend, MendKind::CodePutBack);
    ASSERT_TRUE(Repair(path, *plan).Ok());
    EXPECT_EQ(fixtures::ReadFile(path), good);

    Bytes serial = good;
    serial[14] ^= 0x08;
    fixtures::WriteFile(path, serial);
    const auto refused = PlanRepair(path);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error().Kind, FailureKind::Damaged);
    EXPECT_FALSE(refused.Error().Changed);
    EXPECT_NE(ReasonOf(refused.Error())
                  .find("Its Ogg page at offset 0 is damaged in a way an interrupted change of its "
                        "code cannot explain."),
              std::string::npos)
        << ReasonOf(refused.Error());
    EXPECT_EQ(fixtures::ReadFile(path), serial);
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
    const auto plan = PlanRepair(path);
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
        const auto plan = PlanRepair(path);
        EXPECT_FALSE(plan.Ok());
        EXPECT_EQ(fixtures::ReadFile(path), broken);
    }
    for (const Bytes& sound : {good, fixtures::MakeAvi("DIVX", "DX50")}) {
        fixtures::WriteFile(path, sound);
        const auto plan = PlanRepair(path);
        ASSERT_TRUE(plan.Ok());
        EXPECT_FALSE(plan->Needed);
        EXPECT_TRUE(Repair(path, *plan).Ok());
        EXPECT_EQ(fixtures::ReadFile(path), sound);
    }
}

} // namespace
