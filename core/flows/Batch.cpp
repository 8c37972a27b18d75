#include "flows/Batch.h"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

namespace {

// How soon the calling thread sees a signal while it waits for a worker: the
// signal handler runs on it alone, and its wait restarts after it.
constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr std::size_t kNone = std::size_t(-1);

// One worker for each share of a file's time: a file that waits longer for
// its storage leaves the CPUs more room for others in flight.
constexpr auto kPerJob = std::chrono::microseconds(40);
constexpr unsigned kFewestJobs = 16;

class Pool {
public:
    explicit Pool(const BatchWork& work)
        : w_(work), keys_(work.Count), keyed_(work.Count), done_(work.Count), after_(work.Count, kNone)
    {
    }

    // Up to `jobs` workers at first; `most` above it: the pool takes the
    // size the first files' times call for, at most `most`.
    std::size_t Run(unsigned jobs, unsigned most)
    {
        running_ = target_ = jobs;
        most_ = most;
        std::vector<std::thread> threads;
        StartWorkers(jobs, threads);
        std::size_t reported = 0;
        while (WaitFor(reported)) {
            w_.Report(reported++);
            std::lock_guard lock(mutex_);
            stop_ = stop_ || w_.Stop();
        }
        // The workers added later were started by one of the first, so
        // once those are joined, the list of the later is whole.
        for (std::thread& thread : threads)
            thread.join();
        for (std::thread& thread : added_)
            thread.join();
        return reported;
    }

private:
    // The workers take no signal: the handler runs on the calling thread, the
    // one that reads what it noted. Windows runs its console handler on a
    // thread of its own, so there is nothing to mask there.
    void StartWorkers(unsigned jobs, std::vector<std::thread>& threads)
    {
#ifndef _WIN32
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &before);
#endif
        for (unsigned k = 0; k < jobs; ++k)
            threads.emplace_back([this] { Worker(); });
#ifndef _WIN32
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
    }

    // False when item r will never be done: the batch ended before it.
    bool WaitFor(std::size_t r)
    {
        std::unique_lock lock(mutex_);
        awaited_ = r;
        while (!(r < next_ && done_[r])) {
            if (r >= next_ && running_ == 0)
                return false;
            reportable_.wait_for(lock, kPoll);
            stop_ = stop_ || w_.Stop();
        }
        return true;
    }

    void Worker()
    {
        for (;;) {
            std::size_t i = 0;
            {
                std::lock_guard lock(mutex_);
                if (stop_ || next_ >= w_.Count || running_ > target_) {
                    --running_;
                    reportable_.notify_one();
                    return;
                }
                i = next_++;
            }
            const auto key = w_.Key ? w_.Key(i) : std::nullopt;
            WaitForEarlierSameFile(i, key);
            const auto begun = std::chrono::steady_clock::now();
            w_.Work(i);
            const auto took = std::chrono::steady_clock::now() - begun;
            unsigned more = 0;
            {
                std::lock_guard lock(mutex_);
                done_[i] = 1;
                if (i == awaited_)
                    reportable_.notify_one();
                if (sameFileWaiters_ > 0)
                    earlierDone_.notify_all();
                more = Measured(took);
            }
            if (more > 0)
                StartWorkers(more, added_);
        }
    }

    // Notes one file's time; once the first files are timed, sets the
    // pool's size and gives how many workers are to be added for it.
    unsigned Measured(std::chrono::steady_clock::duration took)
    {
        if (times_.size() >= kTimedFiles || most_ <= target_)
            return 0;
        times_.push_back(std::chrono::duration_cast<std::chrono::microseconds>(took));
        if (times_.size() < kTimedFiles)
            return 0;
        const auto middle = times_.begin() + std::ptrdiff_t(times_.size() / 2);
        std::nth_element(times_.begin(), middle, times_.end());
        target_ = std::min(JobsForFileTime(*middle), most_);
        const std::size_t left = w_.Count - next_;
        const unsigned more = target_ > running_ ? unsigned(std::min<std::size_t>(target_ - running_, left)) : 0;
        running_ += more;
        return more;
    }

    // Keys are entered in the order of the items, so the earlier of two
    // items naming one file is the one that runs first.
    void WaitForEarlierSameFile(std::size_t i, const std::optional<FileKey>& key)
    {
        std::unique_lock lock(mutex_);
        keys_[i] = key;
        keyed_[i] = 1;
        for (; keyedUpTo_ < w_.Count && keyed_[keyedUpTo_]; ++keyedUpTo_)
            if (const auto& k = keys_[keyedUpTo_]) {
                if (const auto it = latest_.find(*k); it != latest_.end())
                    after_[keyedUpTo_] = it->second;
                latest_[*k] = keyedUpTo_;
            }
        if (keyWaiters_ > 0)
            earlierKeyed_.notify_all();
        ++keyWaiters_;
        earlierKeyed_.wait(lock, [&] { return keyedUpTo_ > i; });
        --keyWaiters_;
        if (after_[i] != kNone) {
            ++sameFileWaiters_;
            earlierDone_.wait(lock, [&] { return done_[after_[i]] != 0; });
            --sameFileWaiters_;
        }
    }

    const BatchWork& w_;
    std::mutex mutex_;
    // Each waits on its own, and is woken only when one may go on: with many
    // workers, waking them all at each file spent more time on the lock than
    // on the files.
    std::condition_variable reportable_, earlierKeyed_, earlierDone_;
    std::size_t awaited_ = kNone; // the item the calling thread waits for
    unsigned keyWaiters_ = 0, sameFileWaiters_ = 0;
    std::size_t next_ = 0; // the next item to begin
    unsigned running_ = 0; // workers not yet ended
    unsigned target_ = 0;  // workers wanted; those above it end at their next item
    unsigned most_ = 0;
    std::vector<std::chrono::microseconds> times_; // of the first files done
    std::vector<std::thread> added_;               // started once the first files were timed
    bool stop_ = false;
    std::vector<std::optional<FileKey>> keys_;
    std::vector<std::uint8_t> keyed_, done_;
    std::size_t keyedUpTo_ = 0;             // the items before it are in latest_
    std::map<FileKey, std::size_t> latest_; // the last item so far that names each file
    std::vector<std::size_t> after_;        // the earlier item naming the same file, or kNone
};

// No more workers than the descriptors allow, so that no file is ever
// refused for the pool's own want of them: each file in flight holds its
// own descriptor and, for a moment, one of its folder's; the rest of the
// program (standard streams, the journal and its folder, the walk's
// folders) keeps a reserve. The soft limit is first raised to the hard one.
unsigned DescriptorCap(unsigned jobs)
{
#ifdef _WIN32
    return jobs; // Windows handles have no such small limit
#else
    constexpr rlim_t kReserve = 24, kPerFile = 2;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return jobs;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY)
        return jobs;
    const rlim_t room = limit.rlim_cur > kReserve + kPerFile ? (limit.rlim_cur - kReserve) / kPerFile : 1;
    return unsigned(std::min<rlim_t>(jobs, room));
#endif
}

} // namespace

unsigned JobsForFileTime(std::chrono::microseconds median)
{
    return unsigned(std::clamp<std::int64_t>(median / kPerJob, kFewestJobs, kMostJobs));
}

std::size_t RunWorkers(const BatchWork& work, unsigned jobs)
{
    const bool measured = jobs == kMeasuredJobs;
    const unsigned most = DescriptorCap(measured ? kMostJobs : jobs);
    if (work.Count == 0 || work.Stop())
        return 0;
    // One file needs no thread: starting one costs more than its patch's reads.
    jobs = unsigned(std::min<std::size_t>(std::min(measured ? kFirstJobs : jobs, most), work.Count));
    if (jobs <= 1) {
        std::size_t done = 0;
        for (; done < work.Count && (done == 0 || !work.Stop()); ++done) {
            work.Work(done);
            work.Report(done);
        }
        return done;
    }
    return Pool(work).Run(jobs, measured ? most : jobs);
}

} // namespace velmora
