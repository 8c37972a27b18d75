// The cost of a patch: the core's open-then-apply cycle on AVI and OGM files
// of 1 MiB, 1 GiB and 16 GiB (sparse: a real header, then truncated to size),
// with and without fsync, beside the least a patch can do in plain POSIX.

#include "Fixtures.h"
#include "LoadedHeader.h"
#include "OggCrc.h"
#include "PosixFile.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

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

// Args: format (0 AVI, 1 OGM), size in MiB, fsync (0 or 1).
void CoreCycle(benchmark::State& state)
{
    const bool ogm = state.range(0) == 1;
    const std::int64_t size = state.range(1) << 20;
    const std::string path = BenchFile(ogm, size);
    Sys() = RealSysCalls();
    if (state.range(2) == 0)
        Sys().Fsync = NoFsync;
    LoadedHeader header;
    header.AllocateHeaderBuf();
    bool flip = false;
    for (auto _ : state) {
        const OpenResult opened = header.Open(path);
        const char* code = (flip = !flip) ? "XVID" : "DIVX";
        const auto failure = opened.Error ? opened.Error : header.Apply(code, code);
        if (failure) {
            state.SkipWithError(failure->Message.c_str());
            break;
        }
    }
    Sys() = RealSysCalls();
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

// Open, read 193 bytes, write 192 bytes at offset 0, close: nothing checked.
void PlainPosix(benchmark::State& state)
{
    const std::string path = BenchFile(false, state.range(0) << 20);
    std::uint8_t buf[193];
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDWR);
        if (fd < 0 || ::read(fd, buf, sizeof buf) != 193 || ::pwrite(fd, buf, 192, 0) != 192 || ::close(fd) != 0) {
            state.SkipWithError("plain POSIX patch failed");
            break;
        }
    }
}
BENCHMARK(PlainPosix)->ArgName("MiB")->Arg(1)->Arg(1024)->Arg(16384);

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
