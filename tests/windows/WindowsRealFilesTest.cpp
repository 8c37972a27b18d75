// Files that ffmpeg, ogmmerge and mkvmerge made on the Linux side (the
// RealFiles fixture, tests/windows/RealFiles.sh), changed here through the
// Win32 file layer; the same script then judges each with ffprobe, cmp and
// ffmpeg, which a program under Wine cannot run.

#include "Fixtures.h"
#include "Missing.h"
#include "Sentences.h"
#include "flows/Patch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace velmora;
using fixtures::Bytes;

namespace {

// RealFiles.sh's table, in its order: the file and the codes it is given.
struct RealCase {
    const char* name;
    const char* used;
    const char* descr; // or null where the container has no second code
};
constexpr RealCase kRealCases[] = {
    {"clip.avi", "XVID", "XVID"},  {"clip.ogm", "XVID", nullptr}, {"clip.mkv", "XVID", nullptr},
    {"hev1.mp4", "hvc1", nullptr}, {"avc3.mov", "avc1", nullptr},
};

FourCC CodeOf(const char* text)
{
    return {std::uint8_t(text[0]), std::uint8_t(text[1]), std::uint8_t(text[2]), std::uint8_t(text[3])};
}

TEST(WindowsRealFiles, EachIsChangedInPlaceForTheLinuxToolsToJudge)
{
    const char* dir = std::getenv("VELMORA_REAL_FILES");
    if (!dir || !*dir)
        VELMORA_MISSING() << "VELMORA_REAL_FILES names no folder of real files (the RealFiles fixture makes one)";
    for (const RealCase& c : kRealCases) {
        SCOPED_TRACE(c.name);
        const std::string to = std::string(dir) + "/changed-" + c.name;
        const Bytes original = fixtures::ReadFile(std::string(dir) + "/" + c.name);
        ASSERT_FALSE(original.empty()) << "the fixture made no " << c.name;
        fixtures::WriteFile(to, original);
        CodeChange change;
        change.Used = CodeOf(c.used);
        if (c.descr)
            change.Descr = CodeOf(c.descr);
        const auto patched = Patch(to, change);
        ASSERT_TRUE(patched.Ok()) << FailureMessage(patched.Error());
        const Bytes now = fixtures::ReadFile(to);
        ASSERT_EQ(now.size(), original.size());
        const auto moved = fixtures::DiffOffsets(original, now);
        // The new code stands where a byte moved, as its first byte or a later one.
        const bool codeWritten = std::any_of(moved.begin(), moved.end(), [&](std::size_t at) {
            for (std::size_t from = at >= 3 ? at - 3 : 0; from <= at; ++from)
                if (from + 4 <= now.size() && std::memcmp(&now[from], c.used, 4) == 0)
                    return true;
            return false;
        });
        EXPECT_TRUE(codeWritten) << moved.size() << " bytes moved, none in " << c.used;
    }
}

} // namespace
