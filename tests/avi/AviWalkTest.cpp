// AVI headers made in code: which streams the walk finds, which fields it writes.

#include "BoxText.h"
#include "Fixtures.h"
#include "Sentences.h"
#include "WalkTest.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;

namespace {

using namespace fixtures::walk;

TEST_F(WalkTest, TheRefusalOfAnAviWithoutVideoNamesItsStreams)
{
    Bytes text = List("strl", {Strh("txts", "\0\0\0\0"), Strf("", 20)});
    const auto opened = header.Open(Put(RiffAvi({Hdrl({Audio(), text}), Movie()})));
    ASSERT_FALSE(opened.Ok());
    EXPECT_EQ(ReasonOf(opened.Error()), "Its header holds no video stream: it has the streams auds, txts.");
}

TEST_F(WalkTest, TypeOneDvHasAHandlerButNoCompressionCode)
{
    // One interleaved stream; its format is a 32-byte DVINFO, not a bitmap header.
    const Bytes dvinfo(32, 0xD1);
    const Bytes original = RiffAvi({Hdrl({List("strl", {Strh("iavs", "dvsd"), Chunk("strf", dvinfo)})}), Movie()});
    const std::string path = Put(original);
    const auto opened = header.Open(path);
    ASSERT_TRUE(opened.Ok()) << FailureMessage(opened.Error());
    EXPECT_EQ(fixtures::BoxText(opened->Descr), "dvsd");
    EXPECT_TRUE(opened->Descr.has_value());
    EXPECT_EQ(fixtures::BoxText(opened->Used), "");
    EXPECT_FALSE(opened->Used.has_value());
    ASSERT_TRUE(header.Apply("", "CDVC").Ok());
    const std::size_t handler = fixtures::Find(original, "dvsd");
    EXPECT_EQ(fixtures::DiffOffsets(original, fixtures::ReadFile(path)), fixtures::Ranges({{handler, handler + 4}}));

    // The next file gives the used box back.
    const auto next = header.Open(Put(RiffAvi({Hdrl({Video()}), Movie()})));
    ASSERT_TRUE(next.Ok());
    EXPECT_TRUE(next->Used.has_value());
}

} // namespace
