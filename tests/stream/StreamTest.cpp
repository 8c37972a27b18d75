// Streams told from byte images of first frames, the words for them, the
// guard against a code of another family, and the table of known codes.

#include "Fixtures.h"
#include "FourCC.h"
#include "stream/Bitstream.h"
#include "stream/KnownCodes.h"

#include <gtest/gtest.h>

#include <cctype>

#include <random>
#include <set>

using namespace velmora;
using fixtures::Bytes;

namespace {

// Fields most significant bit first, as the video headers lay them out.
class Bits {
public:
    Bits& Put(std::uint32_t value, unsigned count)
    {
        for (unsigned i = count; i-- > 0; ++len_) {
            if (len_ % 8 == 0)
                bytes_.push_back(0);
            bytes_.back() |= std::uint8_t(((value >> i) & 1) << (7 - len_ % 8));
        }
        return *this;
    }
    Bytes Done() const { return bytes_; }

private:
    Bytes bytes_;
    std::size_t len_ = 0;
};

Bytes StartCode(std::uint8_t code, const Bytes& body = {})
{
    Bytes b{0, 0, 1, code};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct Vol {
    bool LowDelay = true, Interlaced = false, Qpel = false;
    unsigned Sprite = 0; // 2: global motion compensation
};

// A rectangular VOL of object layer version 2, 176x144, 25 units per second.
Bytes VolHeader(const Vol& vol)
{
    Bits bits;
    bits.Put(0, 1).Put(17, 8);                                // random access, Advanced Simple object type
    bits.Put(1, 1).Put(2, 4).Put(1, 3);                       // object layer identifier: version 2, priority
    bits.Put(1, 4);                                           // square pixels
    bits.Put(1, 1).Put(1, 2).Put(vol.LowDelay, 1).Put(0, 1);  // control: 4:2:0, low_delay, no VBV
    bits.Put(0, 2).Put(1, 1).Put(25, 16).Put(1, 1).Put(0, 1); // rectangular, resolution, not fixed
    bits.Put(1, 1).Put(176, 13).Put(1, 1).Put(144, 13).Put(1, 1);
    bits.Put(vol.Interlaced, 1).Put(1, 1).Put(vol.Sprite, 2);
    if (vol.Sprite == 2)
        bits.Put(1, 6).Put(0, 2).Put(0, 1);              // warping points, accuracy, brightness
    bits.Put(0, 1).Put(0, 1);                            // 8 bits, H.263 quantisation
    bits.Put(vol.Qpel, 1).Put(1, 1).Put(1, 1).Put(0, 1); // quarter_sample, then what follows
    return StartCode(0x20, bits.Done());
}

Bytes Vop(unsigned codingType) { return StartCode(0xB6, {std::uint8_t(codingType << 6), 0x12, 0x34}); }

Bytes Mpeg4Frame(const Vol& vol, std::string_view userData, std::uint8_t profile = 0xF5)
{
    return Join({StartCode(0xB0, {profile}), StartCode(0xB5, {0x09}), StartCode(0x00), VolHeader(vol),
                 StartCode(0xB2, Text(userData)), Vop(0)});
}

TEST(Stream, DivXPackedBitstreamUserData)
{
    const StreamInfo info = ReadStream(Mpeg4Frame({}, "DivX503b1393p"));
    EXPECT_EQ(info.Kind, StreamKind::Mpeg4Part2);
    EXPECT_EQ(info.Profile, "Advanced Simple@L5");
    EXPECT_TRUE(info.Packed);
    EXPECT_EQ(info.Encoder, "DivX503b1393");
    EXPECT_EQ(DescribeStream(info), "MPEG-4 Part 2, Advanced Simple@L5, packed bitstream");
    EXPECT_TRUE(HardwarePlayersMayRefuse(info));

    const StreamInfo unpacked = ReadStream(Mpeg4Frame({}, "DivX503b1393"));
    EXPECT_FALSE(unpacked.Packed);
    EXPECT_EQ(unpacked.Encoder, "DivX503b1393");
    EXPECT_FALSE(HardwarePlayersMayRefuse(unpacked));
}

TEST(Stream, VolFlags)
{
    const struct {
        Vol vol;
        std::string words;
    } cases[] = {
        {{}, "MPEG-4 Part 2, Advanced Simple@L5"},
        {{false, false, false, 0}, "MPEG-4 Part 2, Advanced Simple@L5, B-frames"},
        {{true, true, false, 0}, "MPEG-4 Part 2, Advanced Simple@L5, interlaced"},
        {{true, false, true, 0}, "MPEG-4 Part 2, Advanced Simple@L5, quarter-pixel motion"},
        {{true, false, false, 2}, "MPEG-4 Part 2, Advanced Simple@L5, global motion compensation"},
        {{false, false, true, 2},
         "MPEG-4 Part 2, Advanced Simple@L5, B-frames, quarter-pixel motion, "
         "global motion compensation"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeStream(ReadStream(Mpeg4Frame(c.vol, "XviD0050"))), c.words);
}

TEST(Stream, XvidsOwnUserDataNamesTheEncoder)
{
    const Bytes frame = Join({Mpeg4Frame({}, "DivX503b1393p"), StartCode(0xB2, Text("XviD0050"))});
    const StreamInfo info = ReadStream(frame);
    EXPECT_TRUE(info.Packed);
    EXPECT_EQ(info.Encoder, "XviD0050");
}

// An SPS of High profile at level 3.1, and one of HEVC's base layer.
const Bytes kH264Sps{0x67, 0x64, 0x00, 0x1F, 0xAC, 0xD9};
const Bytes kH264Idr{0x65, 0x88, 0x84};

Bytes WithLengths(std::initializer_list<Bytes> units, std::size_t size)
{
    Bytes all;
    for (const Bytes& unit : units) {
        for (std::size_t i = size; i-- > 0;)
            all.push_back(std::uint8_t(unit.size() >> (8 * i)));
        all.insert(all.end(), unit.begin(), unit.end());
    }
    return all;
}

// An SPS without VUI leaves B-frames to the profile: Baseline has no B
// slices, even where the SPS is cut; Main may have them or not, so the
// first frame cannot tell.
TEST(Stream, H264BFramesWithoutABitstreamRestriction)
{
    // seq_parameter_set_id 0, frame numbers of 4 bits, picture order type 2, one
    // reference frame, 11 x 9 macroblocks, frames only, no cropping, no VUI.
    const Bytes rest = {0xDA, 0x0B, 0x13, 0x90};
    const auto sps = [&](std::uint8_t profile, const Bytes& after) {
        Bytes body = {profile, 0xC0, 30};
        body.insert(body.end(), after.begin(), after.end());
        return Join({StartCode(0x67, body), StartCode(0x65, {0x88})});
    };
    const struct {
        const char* name;
        Bytes frame;
        std::optional<bool> bFrames;
    } cases[] = {
        {"Baseline", sps(66, rest), false},
        {"Main", sps(77, rest), std::nullopt},
        {"Baseline, cut", sps(66, {0xDA}), false},
    };
    for (const auto& c : cases) {
        const StreamInfo info = ReadStream(c.frame);
        EXPECT_EQ(info.Kind, StreamKind::H264) << c.name;
        EXPECT_EQ(info.BFrames, c.bFrames) << c.name;
    }
}

TEST(Stream, KindsFromByteImages)
{
    const Bytes dv = [] {
        Bytes b(400, 0xFF);
        const std::uint8_t ids[][4] = {
            {0x1F, 0x07, 0x00, 0xBF}, {0x3F, 0x07, 0x00}, {0x3F, 0x07, 0x01}, {0x56, 0x07, 0x00}};
        for (std::size_t i = 0; i < 4; ++i)
            std::copy(std::begin(ids[i]), std::end(ids[i]), b.begin() + std::ptrdiff_t(80 * i));
        return b;
    }();
    const Bytes mpeg2Sequence = Join({StartCode(0xB3, {0x0B, 0x00, 0x90, 0x13, 0xFF, 0xFF, 0xE0, 0x18}),
                                      StartCode(0xB5, {0x14, 0x8A, 0x00, 0x01}), StartCode(0xB8, {0, 0, 0})});
    const struct {
        std::string name;
        Bytes frame;
        FrameLayout layout;
        StreamKind kind;
        std::string profile;
    } cases[] = {
        {"H.264 with start codes",
         Join({StartCode(0x09, {0xF0}), StartCode(0x67, {0x64, 0x00, 0x1F, 0xAC}), StartCode(0x65)}),
         {},
         StreamKind::H264,
         "High@L3.1"},
        {"H.264 with two-byte lengths", WithLengths({kH264Sps, kH264Idr}, 2), {2}, StreamKind::H264, "High@L3.1"},
        {"H.264 lengths read as start codes", WithLengths({kH264Sps, kH264Idr}, 2), {}, StreamKind::NotRecognised, ""},
        {"H.264 of reference level 1",
         Join({StartCode(0x09, {0xF0}), StartCode(0x27, {0x4D, 0x40, 0x1E, 0x8D, 0x8D}), StartCode(0x28, {0xEE}),
               StartCode(0x25, {0x88})}),
         {},
         StreamKind::H264,
         "Main@L3"},
        {"H.264 without its SPS",
         Join({StartCode(0x09, {0xF0}), StartCode(0x65, {0x88})}),
         {},
         StreamKind::NotRecognised,
         ""},
        {"a VOP of its own", Vop(2), {}, StreamKind::Mpeg4Part2, ""},
        {"a VOL with a clear marker bit",
         Join({StartCode(0x20, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), Vop(0)}),
         {},
         StreamKind::NotRecognised,
         ""},
        {"MPEG-2 video", mpeg2Sequence, {}, StreamKind::Mpeg2Video, "Main@ML"},
        {"MPEG-1 video",
         StartCode(0xB3, {0x0B, 0x00, 0x90, 0x13, 0xFF, 0xFF, 0xE0, 0x18}),
         {},
         StreamKind::Mpeg1Video,
         ""},
        {"a sequence header of frame rate 0",
         StartCode(0xB3, {0x0B, 0x00, 0x90, 0x10, 0xFF, 0xFF, 0xE0, 0x18}),
         {},
         StreamKind::NotRecognised,
         ""},
        {"Motion JPEG",
         {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0, 0, 0xFF, 0xC0, 0x00, 0x11},
         {},
         StreamKind::Mjpeg,
         "Baseline"},
        {"JPEG scan before its frame header",
         {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x04, 0, 0, 0xFF, 0xC0, 0x00, 0x11},
         {},
         StreamKind::NotRecognised,
         ""},
        {"DV", dv, {}, StreamKind::Dv, "625/50"},
        {"zeros", Bytes(64, 0), {}, StreamKind::NotRecognised, ""},
        {"nothing", {}, {}, StreamKind::NotRecognised, ""},
        {"text", Text("RIFF....AVI LIST"), {}, StreamKind::NotRecognised, ""},
    };
    for (const auto& c : cases) {
        const StreamInfo info = ReadStream(c.frame, c.layout);
        EXPECT_EQ(info.Kind, c.kind) << c.name << ": " << DescribeStream(info);
        EXPECT_EQ(info.Profile, c.profile) << c.name;
    }
}

// Every prefix of a real-looking frame is read without fault and never
// taken for another kind.
TEST(Stream, CutFramesAreNoOtherKind)
{
    const Bytes frame = Mpeg4Frame({false, true, true, 2}, "DivX503b1393p");
    for (std::size_t len = 0; len <= frame.size(); ++len) {
        const StreamKind kind = ReadStream(std::span(frame).first(len)).Kind;
        EXPECT_TRUE(kind == StreamKind::Mpeg4Part2 || kind == StreamKind::NotRecognised) << len;
    }
}

FourCC Code(std::string_view text) { return *TextToCode(text); }

// Where the first frame could not be read at all, the code the file holds
// stands for the stream (`unreadHolding`), so the guard is no weaker for it.
TEST(Stream, GuardRefusesOnlyACodeOfAnotherKnownFamily)
{
    const struct {
        StreamKind stream;
        std::string code;
        bool refused;
        const char* unreadHolding = nullptr;
    } cases[] = {
        {StreamKind::Mpeg4Part2, "H264", true},
        {StreamKind::Mpeg4Part2, "DIV3", true}, // Microsoft MPEG-4 v3 is another bitstream
        {StreamKind::Mpeg4Part2, "MP43", true},
        {StreamKind::Mpeg4Part2, "XVID", false},
        {StreamKind::Mpeg4Part2, "fmp4", false},
        {StreamKind::Mpeg4Part2, "ABCD", false}, // unknown
        {StreamKind::NotRecognised, "H264", false},
        {StreamKind::H264, "avc1", false},
        {StreamKind::H264, "hev1", true},
        {StreamKind::Hevc, "hvc1", false},
        {StreamKind::Mpeg1Video, "mpg2", false}, // an MPEG-2 decoder reads MPEG-1
        {StreamKind::Mpeg2Video, "MPG1", true},
        {StreamKind::Dv, "dvsd", false},
        {StreamKind::Mjpeg, "HFYU", true},
        {StreamKind::NotRecognised, "H264", true, "XVID"},
        {StreamKind::NotRecognised, "DX50", false, "XVID"},
        {StreamKind::NotRecognised, "ABCD", false, "XVID"},
        {StreamKind::NotRecognised, "mpg2", false, "MPG1"},
        {StreamKind::NotRecognised, "H264", true, "FOO!"}, // a code of no family claims none
    };
    for (const auto& c : cases) {
        StreamInfo stream;
        stream.Kind = c.stream;
        if (c.unreadHolding)
            stream.Unread = Say(SentenceId::FrameBeyondReads);
        const auto claimed = c.unreadHolding ? TextToCode(c.unreadHolding) : std::nullopt;
        const auto refusal = CodeDoesNotFit(stream, Code(c.code), claimed);
        EXPECT_EQ(refusal.has_value(), c.refused) << KindName(c.stream) << " / " << c.code;
    }
    StreamInfo mpeg4;
    mpeg4.Kind = StreamKind::Mpeg4Part2;
    EXPECT_EQ(Render(CodeDoesNotFit(mpeg4, Code("H264")).value_or(Literal(""))),
              "The code H264 names H.264, but the stream is MPEG-4 Part 2: players would not decode it.");
    mpeg4.Unread = Say(SentenceId::FrameBeyondReads);
    EXPECT_EQ(Render(CodeDoesNotFit(mpeg4, Code("H264"), Code("XVID")).value_or(Literal(""))),
              "Its first video frame lies beyond the headers that are read to find it. What the stream is cannot be "
              "told, and the code H264 names H.264, not the family of the code the file holds: players might not "
              "decode it.");
}

// One row per code in any letter case: a code twice would give it two
// meanings or families. Upper case but for MP4's sample entry codes, which
// are shown as MP4 writes them.
TEST(Stream, TableHoldsEachCodeOnceUpperCased)
{
    const std::set<std::string> mp4 = {"avc1", "avc3", "hvc1", "hev1", "dvh1", "dvhe", "dva1", "dvav"};
    std::set<std::string> seen;
    for (const CodeRow& row : CodeTable()) {
        std::string upper = CodeToText(row.Code);
        for (char& c : upper)
            c = char(std::toupper(std::uint8_t(c)));
        EXPECT_TRUE(seen.insert(upper).second) << CodeToText(row.Code);
        EXPECT_EQ(CodeMeaning(row.Code), row.Meaning);
        EXPECT_TRUE(mp4.count(CodeToText(row.Code)) || CodeToText(row.Code) == upper) << CodeToText(row.Code);
    }
    EXPECT_EQ(KindOfCode(Code("xViD")), StreamKind::Mpeg4Part2);
    EXPECT_EQ(KindOfCode(Code("ABCD")), std::nullopt);
}

} // namespace

namespace {

// Frames with their bytes changed at random: read without fault (the
// sanitizer build checks every read), and never a kind from nothing.
TEST(Stream, ChangedFramesAreReadSafely)
{
    const Bytes seeds[] = {Mpeg4Frame({false, true, true, 2}, "DivX503b1393p"),
                           Join({StartCode(0x67, {0x64, 0x00, 0x1F}), StartCode(0x65)}),
                           Join({StartCode(0x40, {0x01, 0x0C, 0x01, 0xFF, 0xFF, 0x01, 0x60, 0, 0, 0, 0, 0})}),
                           {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0, 0, 0xFF, 0xC0}};
    std::mt19937 random(21);
    for (const Bytes& seed : seeds)
        for (int round = 0; round < 2000; ++round) {
            Bytes frame = seed;
            for (int n = 0; n < 3; ++n)
                frame[random() % frame.size()] ^= std::uint8_t(1 << (random() % 8));
            frame.resize(random() % (frame.size() + 1));
            for (const FrameLayout layout : {FrameLayout{}, FrameLayout{1}, FrameLayout{4}})
                (void)ReadStream(frame, layout);
        }
    Bytes noise(FirstFrameMaxLen + 100);
    for (auto& b : noise)
        b = std::uint8_t(random());
    EXPECT_EQ(ReadStream(noise).Kind, StreamKind::NotRecognised);
}

} // namespace
