// The batch pool: its size follows how long the first files take, an asked
// size stays exactly that, and the lines come in the order of the files.

#include "flows/Batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(BatchPool, SizeFollowsTheTimeOfAFile)
{
    // A local disk's sync, a few at once: a few dozen; a NAS's round trips: the most.
    const struct {
        microseconds Median;
        unsigned Jobs;
    } cases[] = {
        {microseconds(0), 16},     {microseconds(300), 16},    {microseconds(1000), 25}, {microseconds(2000), 50},
        {microseconds(4000), 100}, {microseconds(10240), 256}, {milliseconds(25), 256},  {std::chrono::hours(1), 256},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobsForFileTime(c.Median), c.Jobs) << c.Median.count() << " µs";
    for (unsigned us = 0; us < 20000; us += 97)
        EXPECT_LE(JobsForFileTime(microseconds(us)), JobsForFileTime(microseconds(us + 97)));
}

// Counts the items in Work at once; an item holds until enough have been in
// at once (or a while has passed, which fails the test that waits for it).
struct InFlight {
    std::mutex Mutex;
    std::condition_variable Changed;
    unsigned Now = 0, Most = 0;
    bool Reached = false;

    void Enter(unsigned waitFor)
    {
        std::unique_lock lock(Mutex);
        Most = std::max(Most, ++Now);
        Reached = Reached || Now >= waitFor;
        Changed.notify_all();
        Changed.wait_for(lock, std::chrono::seconds(10), [&] { return Reached; });
        Reached = true; // a failed wait fails the test once, not once per item
        Changed.notify_all();
    }
    void Leave()
    {
        std::lock_guard lock(Mutex);
        --Now;
    }
};

BatchWork Work(std::size_t count, std::vector<std::size_t>& reported, const std::function<void(std::size_t)>& body)
{
    BatchWork work;
    work.Count = count;
    work.Work = body;
    work.Report = [&reported](std::size_t i) { reported.push_back(i); };
    work.Stop = [] { return false; };
    return work;
}

void ExpectInOrder(const std::vector<std::size_t>& reported, std::size_t count)
{
    ASSERT_EQ(reported.size(), count);
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(reported[i], i);
}

TEST(BatchPool, SlowFilesGrowThePoolPastItsStart)
{
    // The first files wait 20 ms each, as on a NAS; the rest hold until 100
    // are in flight at once, which only a grown pool reaches.
    InFlight flight;
    std::vector<std::size_t> reported;
    const BatchWork work = Work(400, reported, [&](std::size_t i) {
        if (i < kTimedFiles) {
            std::this_thread::sleep_for(milliseconds(20));
            return;
        }
        flight.Enter(100);
        flight.Leave();
    });
    EXPECT_EQ(RunWorkers(work, kMeasuredJobs), 400u);
    ExpectInOrder(reported, 400);
    EXPECT_GE(flight.Most, 100u);
    EXPECT_LE(flight.Most, kMostJobs);
}

TEST(BatchPool, AnAskedSizeStaysExactlyThat)
{
    for (const unsigned jobs : {2u, 7u, 64u}) {
        InFlight flight;
        std::vector<std::size_t> reported;
        // Slow files would grow a measured pool; an asked one holds its size,
        // and reaches it.
        const BatchWork work = Work(300, reported, [&](std::size_t i) {
            if (i < kTimedFiles)
                std::this_thread::sleep_for(milliseconds(20));
            flight.Enter(jobs);
            flight.Leave();
        });
        EXPECT_EQ(RunWorkers(work, jobs), 300u);
        ExpectInOrder(reported, 300);
        EXPECT_EQ(flight.Most, jobs) << jobs;
    }
}

} // namespace
} // namespace velmora
