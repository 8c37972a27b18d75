#include "write/Batch.h"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

#include <chrono>
#include <condition_variable>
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

class Pool {
public:
    explicit Pool(const BatchWork& work)
        : w_(work), keys_(work.Count), keyed_(work.Count), done_(work.Count), after_(work.Count, kNone)
    {
    }

    std::size_t Run(unsigned jobs)
    {
        running_ = jobs;
        std::vector<std::thread> threads;
        StartWorkers(jobs, threads);
        std::size_t reported = 0;
        while (WaitFor(reported)) {
            w_.Report(reported++);
            std::lock_guard lock(mutex_);
            stop_ = stop_ || w_.Stop();
        }
        for (std::thread& thread : threads)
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
        while (!(r < next_ && done_[r])) {
            if (r >= next_ && running_ == 0)
                return false;
            synced_.wait_for(lock, kPoll);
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
                if (stop_ || next_ >= w_.Count) {
                    --running_;
                    synced_.notify_all();
                    return;
                }
                i = next_++;
            }
            const auto key = w_.Key ? w_.Key(i) : std::nullopt;
            WaitForEarlierSameFile(i, key);
            w_.Work(i);
            std::lock_guard lock(mutex_);
            done_[i] = 1;
            synced_.notify_all();
        }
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
        synced_.notify_all();
        synced_.wait(lock, [&] { return keyedUpTo_ > i; });
        if (after_[i] != kNone)
            synced_.wait(lock, [&] { return done_[after_[i]] != 0; });
    }

    const BatchWork& w_;
    std::mutex mutex_;
    std::condition_variable synced_;
    std::size_t next_ = 0; // the next item to begin
    unsigned running_ = 0; // workers not yet ended
    bool stop_ = false;
    std::vector<std::optional<FileKey>> keys_;
    std::vector<std::uint8_t> keyed_, done_;
    std::size_t keyedUpTo_ = 0;             // the items before it are in latest_
    std::map<FileKey, std::size_t> latest_; // the last item so far that names each file
    std::vector<std::size_t> after_;        // the earlier item naming the same file, or kNone
};

} // namespace

std::size_t RunWorkers(const BatchWork& work, unsigned jobs)
{
    if (work.Count == 0 || work.Stop())
        return 0;
    if (jobs <= 1) {
        std::size_t done = 0;
        for (; done < work.Count && (done == 0 || !work.Stop()); ++done) {
            work.Work(done);
            work.Report(done);
        }
        return done;
    }
    return Pool(work).Run(unsigned(std::min<std::size_t>(jobs, work.Count)));
}

} // namespace velmora
