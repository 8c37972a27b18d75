// Files of other formats, made by ffmpeg at test time: refused, left alone,
// and the file loaded before stays loaded.

#include "Fixtures.h"
#include "Missing.h"
#include "Sentences.h"
#include "flows/LoadedHeader.h"
#include "formats/Containers.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;
using fixtures::HaveTool;
using fixtures::RunQuiet;

namespace {

struct MadeByFfmpeg {
    const char* name;
    const char* args; // what ffmpeg makes, after its input options
    FailureKind expected;
    const char* what; // the message says it is this
};

// The Ogg file is refused for another reason than the rest: its container is one Velmora knows, so
// what it lacks is a video stream, while the others match no known format. Where `args` gives no
// output format, ffmpeg takes it from the extension in `name`.
const MadeByFfmpeg kNotPatchable[] = {
    {"vorbis.ogg", "-f lavfi -i sine=duration=0.5 -c:a libvorbis", FailureKind::NoVideoStream,
     "an Ogg Vorbis audio file"},
    {"still.png", "-f lavfi -i testsrc=size=32x32 -frames:v 1", FailureKind::UnknownFormat, "a PNG image"},
    {"clip.ts", "-f lavfi -i testsrc=size=32x32:rate=5 -t 0.4 -c:v mpeg4 -f mpegts", FailureKind::UnknownFormat,
     "an MPEG transport stream"},
    {"tone.wav", "-f lavfi -i sine=duration=0.5", FailureKind::UnknownFormat, "a WAV audio file"},
};

// GoogleTest finds this through the namespace of its argument, and prints the name in place of the
// raw bytes of the struct.
void PrintTo(const MadeByFfmpeg& c, std::ostream* os) { *os << c.name; }

class NotPatchableTest : public ::testing::TestWithParam<MadeByFfmpeg> {};

TEST_P(NotPatchableTest, IsRefusedAndLeftAlone)
{
    if (!HaveTool("ffmpeg"))
        VELMORA_MISSING() << "ffmpeg is not installed (Debian package ffmpeg)";
    fixtures::TempDir dir;
    const std::string good = dir.File("good.avi");
    fixtures::WriteFile(good, fixtures::MakeAvi("DIVX", "DX50"));
    const std::string path = dir.File(GetParam().name);
    // `-nostdin` keeps ffmpeg from reading the terminal of the test run. If the file was not made
    // the test stops here, since a refusal would then say nothing about its format.
    ASSERT_EQ(RunQuiet(std::string("ffmpeg -nostdin -y ") + GetParam().args + " '" + path + "'"), 0);
    const Bytes before = fixtures::ReadFile(path);
    LoadedHeader header;
    header.AllocateHeaderBuf();
    ASSERT_TRUE(header.Open(good).Ok());

    const auto result = header.Open(path);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error().Kind, GetParam().expected) << FailureMessage(result.Error());
    EXPECT_EQ(ReasonOf(result.Error()), std::string("It is ") + GetParam().what + "; Velmora changes the codes of " +
                                            ContainerNames() + " files only.");
    // A refused open must leave the earlier file in place. `Apply` takes no path, so its success
    // shows that good.avi can still be changed, and the bytes compared after it show that the
    // change did not go to the refused file.
    EXPECT_EQ(header.FilePath, good);
    ASSERT_TRUE(header.Apply("XVID", "XVID").Ok());
    EXPECT_EQ(fixtures::ReadFile(path), before);
}

INSTANTIATE_TEST_SUITE_P(Files, NotPatchableTest, ::testing::ValuesIn(kNotPatchable),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

} // namespace
