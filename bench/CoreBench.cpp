// The cost of a patch: the core's open-then-apply cycle on AVI and OGM files
// of 1 MiB, 1 GiB and 16 GiB (sparse: a real header, then truncated to size),
// with and without fsync, beside the least a patch can do in plain POSIX.

#include "Fixtures.h"
#include "Sentences.h"
#include "files/File.h"
#include "flows/LoadedHeader.h"
#include "ogm/OggPage.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace velmora;

namespace {

std::string BenchDir()
{
    const char* dir = std::getenv("VELMORA_BENCH_DIR");
    return dir ? dir : "build/bench-files";
}

// One file per format and size, made once.
std::string BenchFile(bool ogm, std::int64_t size)
{
    static std::map<std::pair<bool, std::int64_t>, std::string> made;
    auto& path = made[{ogm, size}];
    if (path.empty()) {
        std::filesystem::create_directories(BenchDir());
        path = BenchDir() + "/bench-" + std::to_string(size) + (ogm ? ".ogm" : ".avi");
        fixtures::WriteFile(path, ogm ? fixtures::MakeOgmPage("DIVX") : fixtures::MakeAvi("DIVX", "DX50"));
        std::filesystem::resize_file(path, std::uintmax_t(size));
    }
    return path;
}

int NoFsync(int) { return 0; }

// The window's open, then its apply, on one file; codes alternate so every
// apply really writes.
class Cycle {
public:
    explicit Cycle(std::string path) : path_(std::move(path)) { header_.AllocateHeaderBuf(); }
    std::optional<Failure> operator()()
    {
        const auto opened = header_.Open(path_);
        if (!opened)
            return opened.Error();
        const char* code = (flip_ = !flip_) ? "XVID" : "DIVX";
        if (auto applied = header_.Apply(code, code); !applied)
            return applied.Error();
        return std::nullopt;
    }

private:
    std::string path_;
    LoadedHeader header_;
    bool flip_ = false;
};

struct FsyncSetting {
    explicit FsyncSetting(bool on)
    {
        Sys() = RealSysCalls();
        if (!on)
            Sys().Fsync = NoFsync;
    }
    ~FsyncSetting() { Sys() = RealSysCalls(); }
};

// Args: format (0 AVI, 1 OGM), size in MiB, fsync (0 or 1).
void CoreCycle(benchmark::State& state)
{
    const FsyncSetting fsync(state.range(2) == 1);
    Cycle cycle(BenchFile(state.range(0) == 1, state.range(1) << 20));
    for (auto _ : state)
        if (const auto failure = cycle()) {
            state.SkipWithError(FailureMessage(*failure).c_str());
            break;
        }
}

void CycleArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"ogm", "MiB", "fsync"});
    for (int fsync : {0, 1})
        for (int ogm : {0, 1})
            for (std::int64_t mib : {1, 1024, 16384})
                b->Args({ogm, mib, fsync});
}
BENCHMARK(CoreCycle)->Apply(CycleArgs);

// The least a patch can do: open, read 193 bytes, write 192 bytes at offset 0,
// (fsync,) close; nothing checked. The shipped configuration syncs, so its
// baseline does too.
bool PlainPatch(const std::string& path, bool fsync = false)
{
    std::uint8_t buf[193];
    const int fd = ::open(path.c_str(), O_RDWR);
    const bool ok = fd >= 0 && ::pread(fd, buf, sizeof buf, 0) == 193 && ::pwrite(fd, buf, 192, 0) == 192 &&
                    (!fsync || ::fsync(fd) == 0);
    return fd >= 0 && ::close(fd) == 0 && ok;
}

// Args: size in MiB, fsync (0 or 1).
void PlainPosix(benchmark::State& state)
{
    const std::string path = BenchFile(false, state.range(0) << 20);
    for (auto _ : state)
        if (!PlainPatch(path, state.range(1) == 1)) {
            state.SkipWithError("plain POSIX patch failed");
            break;
        }
}
BENCHMARK(PlainPosix)->ArgNames({"MiB", "fsync"})->Args({1, 0})->Args({16384, 0})->Args({1, 1})->Args({16384, 1});

// One cycle every few milliseconds, as a user or a script meets it, rather
// than back to back with every cache hot: only the cycle is timed.
template <class F> void Spaced(benchmark::State& state, F cycle)
{
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        cycle();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

// Args: fsync (0 or 1); AVI, 1 MiB.
void CoreCycleSpaced(benchmark::State& state)
{
    const FsyncSetting fsync(state.range(0) == 1);
    Cycle cycle(BenchFile(false, 1 << 20));
    Spaced(state, [&] {
        if (const auto failure = cycle())
            state.SkipWithError(FailureMessage(*failure).c_str());
    });
}
BENCHMARK(CoreCycleSpaced)->ArgName("fsync")->Arg(0)->Arg(1)->UseManualTime()->Iterations(300);

void PlainPosixSpaced(benchmark::State& state)
{
    const std::string path = BenchFile(false, 1 << 20);
    Spaced(state, [&] {
        if (!PlainPatch(path, state.range(0) == 1))
            state.SkipWithError("plain POSIX patch failed");
    });
}
BENCHMARK(PlainPosixSpaced)->ArgName("fsync")->Arg(0)->Arg(1)->UseManualTime()->Iterations(300);

// A against B, timed in turn within each iteration so that the machine's drift
// hits both; the median of the per-pair ratios is the figure.
template <class A, class B> void PairedRatio(benchmark::State& state, A a, B b)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool aFirst = ratios.size() % 2 == 0; // alternate the order too
        const auto t0 = Clock::now();
        aFirst ? a() : b();
        const auto t1 = Clock::now();
        aFirst ? b() : a();
        const auto t2 = Clock::now();
        const double first = double((t1 - t0).count()), second = double((t2 - t1).count());
        ratios.push_back(aFirst ? first / second : second / first);
    }
    std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];
}

void Check(benchmark::State& state, const std::optional<Failure>& failure)
{
    if (failure)
        state.SkipWithError(FailureMessage(*failure).c_str());
}

// Args: format (0 AVI, 1 OGM), fsync (0 or 1): the 16 GiB cycle over the 1 MiB one.
void FlatCost(benchmark::State& state)
{
    const FsyncSetting fsync(state.range(1) == 1);
    const bool ogm = state.range(0) == 1;
    Cycle big(BenchFile(ogm, std::int64_t(16384) << 20)), small(BenchFile(ogm, 1 << 20));
    PairedRatio(
        state, [&] { Check(state, big()); }, [&] { Check(state, small()); });
}
BENCHMARK(FlatCost)->ArgNames({"ogm", "fsync"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

// The core cycle over the plain-POSIX patch, on the same file, both with
// fsync or both without. Args: fsync (0 or 1).
void OverPlain(benchmark::State& state)
{
    const bool on = state.range(0) == 1;
    const FsyncSetting fsync(on);
    const std::string path = BenchFile(false, 1 << 20);
    Cycle cycle(path);
    PairedRatio(
        state, [&] { Check(state, cycle()); },
        [&] {
            if (!PlainPatch(path, on))
                state.SkipWithError("plain POSIX patch failed");
        });
}
BENCHMARK(OverPlain)->ArgName("fsync")->Arg(0)->Arg(1);

void PageChecksum(benchmark::State& state)
{
    std::vector<std::uint8_t> page(std::size_t(state.range(0)), 0x5A);
    for (auto _ : state)
        benchmark::DoNotOptimize(OggPageChecksum(page));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(PageChecksum)->ArgName("bytes")->Arg(85)->Arg(65307);

} // namespace

BENCHMARK_MAIN();
