// The fixture of the tests on files made by real tools at test time: an AVI
// made by ffmpeg, patched and compared byte by byte with what it was.

#pragma once

#include "BoxText.h"
#include "Fixtures.h"
#include "Missing.h"
#include "Sentences.h"
#include "flows/LoadedHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RealFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"ffmpeg", "ffprobe"})
            if (!fixtures::HaveTool(tool))
                VELMORA_MISSING() << tool << " is not installed (Debian package ffmpeg)";
        avi = dir.File("clip.avi");
        ASSERT_EQ(
            fixtures::RunQuiet(
                "ffmpeg -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v mpeg4 -vtag DIVX '" + avi + "'"),
            0);
        header.AllocateHeaderBuf();
    }

    // Opens `path`, expects "DIVX", applies the codes; gives the offsets that changed.
    std::vector<std::size_t> PatchAndCompare(const std::string& path, const char* used, const char* descr)
    {
        const fixtures::Bytes before = fixtures::ReadFile(path);
        const auto opened = header.Open(path);
        EXPECT_TRUE(opened.Ok()) << FailureMessage(opened.Error());
        EXPECT_EQ(opened ? fixtures::BoxText(opened->Used) : "", "DIVX");
        const auto applied = header.Apply(used, descr);
        EXPECT_TRUE(applied.Ok()) << FailureMessage(applied.Error());
        return fixtures::DiffOffsets(before, fixtures::ReadFile(path));
    }

    fixtures::TempDir dir;
    std::string avi;
    velmora::LoadedHeader header;
};
