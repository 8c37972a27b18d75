// Any playlist text as the playlist of a package whose init segments are
// small MP4 files, changed for each player as `set --for` changes it: no
// misbehaviour, nothing written outside the package's folder, no file made,
// and a package refused or changed leaves every file either as it was or
// with only its code bytes and codecs strings changed.

#include "Mp4Fixtures.h"
#include "packages/Package.h"
#include "players/Players.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

using namespace velmora;
namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// The run's own folder, removed when the fuzzer exits.
struct Folder {
    fs::path Path = fs::temp_directory_path() / ("velmora-fuzz-package-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(Path / "pkg" / "v"); }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
};

const fs::path& Top()
{
    static const Folder folder;
    return folder.Path;
}

std::string Text(const fixtures::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// The files of the package before each run: two init segments and a media segment.
const Files& Fixed()
{
    static const Files files = [] {
        namespace mp4 = fixtures::mp4;
        mp4::Mp4Options fragmented;
        fragmented.Fragmented = true;
        mp4::Mp4Options avc;
        avc.Fragmented = true;
        avc.Entries = {mp4::AvcEntry("avc3")};
        return Files{{"pkg/init.mp4", Text(mp4::MakeMp4(fragmented))},
                     {"pkg/v/init.mp4", Text(mp4::MakeMp4(avc))},
                     {"pkg/seg.m4s", Text(mp4::MakeMp4(fragmented))},
                     {"outside.mp4", Text(mp4::MakeMp4(fragmented))}};
    }();
    return files;
}

void Put(const std::string& name, const std::string& bytes)
{
    std::ofstream(Top() / name, std::ios::binary | std::ios::trunc) << bytes;
}

Files Now()
{
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(Top()))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), Top()).string()] = {std::istreambuf_iterator<char>(in), {}};
        }
    return files;
}

// No file made or removed, none outside the folder written, and an MP4
// file keeps its length and changes in no more bytes than its codes and
// the completeness bits of its configuration span.
void CheckChangedOnlyCodes(const Files& before, const Files& after)
{
    if (before.size() != after.size())
        std::abort();
    for (const auto& [name, old] : before) {
        const auto found = after.find(name);
        if (found == after.end())
            std::abort();
        const std::string& now = found->second;
        if (name == "outside.mp4" && now != old)
            std::abort();
        if (name.ends_with(".m3u8") || name.ends_with(".mpd"))
            continue;
        if (now.size() != old.size())
            std::abort();
        std::size_t differ = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            differ += now[i] != old[i];
        if (differ > 16)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool dash = data[0] & 1;
    const std::string playlist = dash ? "pkg/index.mpd" : "pkg/index.m3u8";
    Files before = Fixed();
    before[playlist] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    fs::remove(Top() / (dash ? "pkg/index.m3u8" : "pkg/index.mpd"));
    for (const auto& [name, bytes] : before)
        Put(name, bytes);
    for (const Player& player : Players()) {
        PackageChange change;
        change.ReadStream = player.ReadsStream;
        change.CodeFor = [&player](const HeaderCodes& codes) { return CodesOfPlan(player.Plan(codes, codes.Stream)); };
        (void)ChangePackage({(Top() / playlist).string()}, change);
        CheckChangedOnlyCodes(before, Now());
    }
    return 0;
}
