// Files made by ffmpeg at test time, in AVI, and from it in Matroska by
// mkvmerge and in OGM by ogmmerge: the stream told from the first frame is
// the one ffprobe names in the AVI file, with ffprobe's profile where it
// gives one. The AVI is the reference for all three: ffprobe does not name
// every code in the other two, though the frames are the same bytes.

#include "CountingSource.h"
#include "Fixtures.h"
#include "Missing.h"
#include "MkvFixtures.h"
#include "avi/AviWalk.h"
#include "header/FirstFrameReads.h"
#include "mkv/MkvWalk.h"
#include "ogm/OgmWalk.h"
#include "stream/Bitstream.h"

#include "Sentences.h"

#include <gtest/gtest.h>

using namespace velmora;
using fixtures::Bytes;
using fixtures::HaveTool;
using fixtures::Output;
using fixtures::RunQuiet;

namespace {

// Makes one short clip for each encoder listed, puts it in up to four container files, and checks
// that the first frame alone tells the same stream as ffprobe and as the list. The fixture encodes
// the AVI clip before each test, the test remuxes it if needed, and one shared check locates the
// frame and reads it. The tests after that use small files built in memory, where the position and
// bytes of the right frame are known, to cover what a walk must skip, cut short or refuse.
struct MadeStream {
    std::string Name;
    std::string Encoder; // what ffmpeg -encoders must list
    std::string Args;    // the video options
    StreamKind Kind;
    std::optional<bool> BFrames = false; // none: the first frame cannot tell
    bool Qpel = false, Gmc = false;
    std::string EncoderPrefix = {}; // of the user-data string
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name.
std::ostream& operator<<(std::ostream& out, const MadeStream& made) { return out << made.Name; }

// Values follow the order of the fields, and a row that stops early takes the defaults:
// X264NoBFrames names no B-frame value and so expects false, while Mpeg4Qpel's "false, true" means
// no B-frames but Qpel. Huffyuv is the negative case, a stream that must come out as not
// recognised. The names become parts of test names, so they may hold only letters and digits.
const MadeStream kMade[] = {
    {"Mpeg4Simple", "mpeg4", "-c:v mpeg4 -vtag XVID", StreamKind::Mpeg4Part2, false, false, false, "Lavc"},
    {"Mpeg4BFrames", "mpeg4", "-c:v mpeg4 -bf 2 -vtag XVID", StreamKind::Mpeg4Part2, true},
    {"Mpeg4Qpel", "mpeg4", "-c:v mpeg4 -flags +qpel -vtag XVID", StreamKind::Mpeg4Part2, false, true},
    {"Xvid", "libxvid", "-c:v libxvid -vtag XVID", StreamKind::Mpeg4Part2, false, false, false, "XviD"},
    {"XvidBFrames", "libxvid", "-c:v libxvid -bf 2 -vtag XVID", StreamKind::Mpeg4Part2, true, false, false, "XviD"},
    {"XvidQpel", "libxvid", "-c:v libxvid -flags +qpel -vtag XVID", StreamKind::Mpeg4Part2, false, true},
    {"XvidGmc", "libxvid", "-c:v libxvid -gmc 1 -vtag XVID", StreamKind::Mpeg4Part2, false, false, true},
    {"X264", "libx264", "-c:v libx264 -vtag H264", StreamKind::H264, true},
    {"X264NoBFrames", "libx264", "-c:v libx264 -bf 0 -vtag H264", StreamKind::H264},
    {"X265", "libx265", "-c:v libx265 -vtag HEVC", StreamKind::Hevc, true},
    {"X265NoBFrames", "libx265", "-c:v libx265 -bf 0 -vtag HEVC", StreamKind::Hevc},
    {"Mjpeg", "mjpeg", "-c:v mjpeg -pix_fmt yuvj420p", StreamKind::Mjpeg},
    {"Mpeg2", "mpeg2video", "-c:v mpeg2video", StreamKind::Mpeg2Video, std::nullopt},
    {"Mpeg1", "mpeg1video", "-c:v mpeg1video", StreamKind::Mpeg1Video, std::nullopt},
    {"Dv", "dvvideo", "-c:v dvvideo -s 720x576 -r 25 -pix_fmt yuv420p", StreamKind::Dv},
    {"Huffyuv", "huffyuv", "-c:v huffyuv -pix_fmt yuv422p", StreamKind::NotRecognised, std::nullopt},
};

// Asks ffprobe for one field of the first video stream; nk=1 leaves out the key, so the answer is
// the bare value. The path goes into a shell command inside single quotes, so it must not contain
// one itself.
std::string Probe(const std::string& path, const std::string& entry)
{
    return Output("ffprobe -v error -select_streams v:0 -show_entries stream=" + entry + " -of default=nw=1:nk=1 '" +
                  path + "'");
}

// ffprobe's codec names for the kinds told.
StreamKind KindOf(const std::string& codecName)
{
    const std::pair<const char*, StreamKind> names[] = {
        {"mpeg4", StreamKind::Mpeg4Part2},
        {"h264", StreamKind::H264},
        {"hevc", StreamKind::Hevc},
        {"mjpeg", StreamKind::Mjpeg},
        {"mpeg1video", StreamKind::Mpeg1Video},
        {"mpeg2video", StreamKind::Mpeg2Video},
        {"dvvideo", StreamKind::Dv},
    };
    for (const auto& [name, kind] : names)
        if (codecName == name)
            return kind;
    // A codec without a row, such as huffyuv, ends here, which lets the Huffyuv clip pass the same
    // comparison as the others.
    return StreamKind::NotRecognised;
}

using Locator = Result<std::vector<std::uint8_t>> (*)(HeaderSource&);

class FirstFrameTest : public ::testing::TestWithParam<MadeStream> {
protected:
    // Runs before each test, so every test has its own clip. A fatal failure here keeps GoogleTest
    // from running the test body, which therefore may count on the clip being there.
    void SetUp() override
    {
        for (const char* tool : {"ffmpeg", "ffprobe"})
            if (!HaveTool(tool))
                VELMORA_MISSING() << tool << " is not installed (Debian package ffmpeg)";
        // The second column of the list is the encoder's name, and -x makes grep match the whole
        // of it: without that, libx264rgb would pass for libx264.
        if (RunQuiet("ffmpeg -hide_banner -encoders | awk '{print $2}' | grep -qx " + GetParam().Encoder) != 0)
            VELMORA_MISSING() << "this ffmpeg has no encoder " << GetParam().Encoder;
        avi = dir.File("clip.avi");
        // One second at 25 frames a second. The row's options come after the source, so the Dv row
        // can scale the picture to the 720x576 that its encoder needs.
        ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -f lavfi -i testsrc=size=176x144:rate=25 -t 1 " + GetParam().Args +
                           " '" + avi + "'"),
                  0);
    }

    // The stream told from the file's first frame, checked against ffprobe.
    void ExpectAsProbed(const std::string& path, Locator locate, FrameLayout layout = {})
    {
        const Bytes bytes = fixtures::ReadFile(path);
        // Counts the bytes the walk asks for, so that the limit below is checked on real clips
        // too.
        fixtures::CountingSource source(bytes);
        const auto frame = locate(source);
        // These checks do not stop the function, so the later lines must cope with a missing
        // frame: they take a size of 0 and an empty StreamInfo, and never dereference the failed
        // result.
        EXPECT_TRUE(frame.Ok()) << path << ": " << (frame ? "" : ReasonOf(frame.Error()));
        EXPECT_LE(frame ? frame->size() : 0, FirstFrameMaxLen) << path;
        // The walk to the frame and the frame itself have separate limits, so together they may
        // read at most the sum.
        EXPECT_LE(source.BytesRead, FirstFrameWalkMaxLen + FirstFrameMaxLen) << path;
        const StreamInfo info = frame ? ReadStream(*frame, layout) : StreamInfo{};
        // The kind is compared twice: here with what ffprobe sees in the clip, and next with the
        // row, which also catches an encoder that made something other than the row says.
        EXPECT_EQ(info.Kind, KindOf(Probe(avi, "codec_name"))) << path << ": " << DescribeStream(info);
        EXPECT_EQ(info.Kind, GetParam().Kind) << path;
        std::string profile = Probe(avi, "profile");
        // The suffix is 8 characters long, so "Simple Profile" of 14 becomes "Simple" of 6, the
        // form that the stream reader gives.
        if (profile.ends_with(" Profile"))
            profile.resize(profile.size() - 8);
        if (!profile.empty() && profile != "unknown") {
            // Only the part before '@' is compared, so a level after it does not matter. Without
            // an '@', find gives npos and substr keeps the whole string.
            EXPECT_EQ(info.Profile.substr(0, info.Profile.find('@')), profile) << path;
        }
        // Both sides are optional, so a row with nullopt demands that the reader gives no answer;
        // a false would fail there.
        EXPECT_EQ(info.BFrames, GetParam().BFrames) << path;
        // An empty optional does not equal false, so this branch runs only when the reader has
        // said that there are no B-frames.
        if (info.BFrames == false) { // never a false "no": ffprobe finds no reordering either
            EXPECT_EQ(Probe(avi, "has_b_frames"), "0") << path;
        }
        EXPECT_EQ(info.Qpel, GetParam().Qpel) << path;
        EXPECT_EQ(info.Gmc, GetParam().Gmc) << path;
        // Every string starts with the empty prefix, so rows that name no encoder check nothing
        // here.
        EXPECT_TRUE(info.Encoder.starts_with(GetParam().EncoderPrefix)) << path << ": " << info.Encoder;
    }

    fixtures::TempDir dir;
    // Path of the reference clip. Each container test probes this file, whichever file it takes
    // the frame from.
    std::string avi;
};

TEST_P(FirstFrameTest, Avi) { ExpectAsProbed(avi, AviFirstFrame); }

TEST_P(FirstFrameTest, OpenDmlAvi)
{
    // ffmpeg writes the OpenDML index chunks into every file; a second RIFF
    // needs more than a gigabyte, so a forced one is not made.
    const std::string odml = dir.File("odml.avi");
    // The video is copied, not encoded again, so the answers ffprobe gives for the first clip
    // still hold. The sine input adds an audio stream, whose chunks then lie among the video's.
    ASSERT_EQ(RunQuiet("ffmpeg -nostdin -y -i '" + avi +
                       "' -f lavfi -i sine=duration=1 -c:v copy -c:a pcm_s16le "
                       "-write_index 1 '" +
                       odml + "'"),
              0);
    ExpectAsProbed(odml, AviFirstFrame);
}

TEST_P(FirstFrameTest, Matroska)
{
    if (!HaveTool("mkvmerge"))
        VELMORA_MISSING() << "mkvmerge is not installed (Debian package mkvtoolnix)";
    const std::string mkv = dir.File("clip.mkv");
    ASSERT_EQ(RunQuiet("mkvmerge -o '" + mkv + "' '" + avi + "'"), 0);
    // mkvmerge makes H.264 a track of Matroska's own: units with lengths of four bytes.
    if (RunQuiet("mkvinfo '" + mkv + "' | grep -q V_MPEG4/ISO/AVC") == 0)
        return ExpectAsProbed(mkv, MkvFirstFrame, FrameLayout{4});
    // Other streams are read with the default layout, the same as their frames in the AVI file.
    ExpectAsProbed(mkv, MkvFirstFrame);
}

TEST_P(FirstFrameTest, Ogm)
{
    if (!HaveTool("ogmmerge"))
        VELMORA_MISSING() << "ogmmerge is not installed (Debian package ogmtools)";
    const std::string ogm = dir.File("clip.ogm");
    // A refusal by ogmmerge is a skip and not a failure, because the list of clips is shared by
    // all containers and holds streams it may not take.
    if (RunQuiet("ogmmerge -o '" + ogm + "' '" + avi + "'") != 0)
        GTEST_SKIP() << "ogmmerge does not take this stream";
    ExpectAsProbed(ogm, OgmFirstFrame);
}

// The row's name is used as it stands for the test's suffix, so two rows must not share one.
INSTANTIATE_TEST_SUITE_P(Made, FirstFrameTest, ::testing::ValuesIn(kMade),
                         [](const auto& info) { return info.param.Name; });

// dvgrab writes type-1 DV: one interleaved stream "iavs" of "00__" chunks.
TEST(AviFirstFrame, TypeOneDvFromDvgrab)
{
    for (const char* tool : {"ffmpeg", "dvgrab"})
        if (!HaveTool(tool))
            VELMORA_MISSING() << tool << " is not installed (Debian packages ffmpeg, dvgrab)";
    fixtures::TempDir dir;
    const std::string avi = fixtures::TypeOneDvFromDvgrab(dir);
    ASSERT_FALSE(avi.empty()) << "dvgrab is installed but made no type-1 DV AVI in four tries";
    const Bytes file = fixtures::ReadFile(avi);
    MemorySource source(file);
    const auto frame = AviFirstFrame(source);
    ASSERT_TRUE(frame.Ok()) << ReasonOf(frame.Error());
    // The whole description is compared: 625/50 is the system with 625 lines and 50 fields a
    // second.
    EXPECT_EQ(DescribeStream(ReadStream(*frame)), "DV, 625/50");
}

using fixtures::Chunk;
using fixtures::List;

// Stream 0 is sound; the video stream is stream 1.
Bytes AviWithMovi(const std::vector<Bytes>& movi)
{
    using namespace fixtures;
    // The order of the strl lists numbers the streams, and the first two characters of a movi
    // chunk's id are that number: "00wb" belongs to the audio here and "01dc" to the video.
    const Bytes hdrl = List("hdrl", {Avih(), List("strl", {Strh("auds", "\1\0\0\0"), Chunk("strf", Bytes(18))}),
                                     List("strl", {Strh("vids", "XVID"), Strf("XVID")})});
    return RiffAvi({hdrl, Chunk("JUNK", Bytes(20)), List("movi", movi), Chunk("idx1", Bytes(16))});
}

// The source lives only for this call; the frame comes back in a vector of its own, so the caller
// may keep it.
Result<std::vector<std::uint8_t>> AviFrame(const Bytes& file)
{
    MemorySource source(file);
    return AviFirstFrame(source);
}

TEST(AviFirstFrame, SkipsOtherStreamsIndexesAndDroppedFrames)
{
    // Starts with 00 00 01 B6, the start code of an MPEG-4 Part 2 picture. The seven bytes are an
    // odd length, so the pad byte of the chunk must not come back with them.
    const Bytes frame = {0, 0, 1, 0xB6, 0x10, 0x20, 0x30};
    // Each chunk before the frame is a different trap: an odd-sized JUNK, an index whose id ends
    // in the video's number, audio, an empty video chunk that stands for a dropped frame, data of
    // stream 0 under a video-like id, and a palette change "01pc". The frame itself lies one level
    // deeper, in a "rec " list.
    const Bytes file =
        AviWithMovi({Chunk("JUNK", Bytes(9)), Chunk("ix01", Bytes(24)), Chunk("00wb", Bytes(7)), Chunk("01dc", {}),
                     Chunk("00dc", Bytes(5, 0xAA)), List("rec ", {Chunk("01pc", Bytes(4)), Chunk("01dc", frame)})});
    const auto found = AviFrame(file);
    ASSERT_TRUE(found.Ok()) << ReasonOf(found.Error());
    EXPECT_EQ(*found, frame);
}

TEST(AviFirstFrame, ReadsNoMoreThanTheBound)
{
    // A frame 1000 bytes over the limit is not refused; it comes back cut to the limit.
    const auto whole = AviFrame(AviWithMovi({Chunk("01db", Bytes(FirstFrameMaxLen + 1000, 7))}));
    ASSERT_TRUE(whole.Ok());
    EXPECT_EQ(whole->size(), FirstFrameMaxLen);

    // So many chunks before the frame that their headers alone pass the walk's bound.
    std::vector<Bytes> movi(FirstFrameWalkMaxLen / 8, Chunk("JUNK", {}));
    // An empty chunk is a header of 8 bytes, so the JUNK alone takes up the limit. The frame after
    // it is sound, and only the limit can be the reason for the refusal.
    movi.push_back(Chunk("01dc", Bytes(4, 1)));
    EXPECT_FALSE(AviFrame(AviWithMovi(movi)).Ok());
}

TEST(AviFirstFrame, RefusesWhatItCannotTrust)
{
    Bytes cut = AviWithMovi({Chunk("01dc", Bytes(100, 1))});
    // The idx1 chunk takes 8 + 16 = 24 bytes and the frame's data 100, so taking off 130 leaves 2
    // of the 8 bytes of the frame chunk's header.
    cut.resize(cut.size() - 130); // into the frame chunk
    Bytes noVideo = AviWithMovi({Chunk("01dc", Bytes(4, 1))});
    // Relabels the only video stream as text. The "01dc" chunk stays, so its id alone must not be
    // enough to take it for video.
    fixtures::PutTag(noVideo, fixtures::Find(noVideo, "vids"), "txts");
    const Bytes moviFirst = fixtures::RiffAvi({List("movi", {Chunk("00dc", Bytes(4, 1))})});
    // The last two end inside the 12 bytes that open a RIFF file: 11 zero bytes, and the bare tag.
    for (const Bytes& file : {cut, noVideo, moviFirst, Bytes(11, 0), fixtures::Bytes{'R', 'I', 'F', 'F'}})
        EXPECT_FALSE(AviFrame(file).Ok());
}

} // namespace

namespace mkv = fixtures::mkv;

// A block of one frame: the track number, a timestamp, the flags.
Bytes SimpleBlock(std::uint8_t track, const Bytes& frame, std::uint8_t flags = 0x80)
{
    // Four bytes come before the frame. The track number is a one-byte EBML number, whose top bit
    // marks its length, so track 2 is written 0x82; this holds for tracks up to 126. Bytes 1 and
    // 2, the timestamp, stay zero.
    Bytes data(4 + frame.size());
    data[0] = std::uint8_t(0x80 | track);
    data[3] = flags;
    std::copy(frame.begin(), frame.end(), data.begin() + 4);
    return mkv::Element(mkv::SimpleBlockId, data);
}

// Track 1 is sound; the video track is track 2.
Bytes MkvWith(const std::vector<Bytes>& clusters, const std::vector<Bytes>& videoExtra = {})
{
    // Extra elements go into the video track only, so a refusal they cause cannot come from the
    // audio track.
    const Bytes tracks =
        mkv::Master(mkv::TracksId, {mkv::Track(1, 2, "A_PCM/INT/LIT", {}),
                                    mkv::Track(2, 1, "V_MS/VFW/FOURCC", mkv::BitmapInfo("XVID"), videoExtra)});
    std::vector<Bytes> segment{mkv::Info(), tracks};
    segment.insert(segment.end(), clusters.begin(), clusters.end());
    return mkv::Cat({mkv::EbmlHeader(), mkv::Master(mkv::SegmentId, segment)});
}

Result<std::vector<std::uint8_t>> MkvFrame(const Bytes& file)
{
    MemorySource source(file);
    return MkvFirstFrame(source);
}

TEST(MkvFirstFrame, TakesTheFirstBlockOfTheVideoTrack)
{
    const Bytes frame{0xFF, 0xD8, 0xFF, 0xE0};
    const Bytes timestamp = mkv::Unsigned(mkv::ClusterTimestampId, 0);
    const Bytes audioOnly = mkv::Master(mkv::ClusterId, {timestamp, SimpleBlock(1, Bytes(30, 5)), mkv::Void(4)});
    // In both files the first cluster has no video block, so the walk must go on to the second one
    // and pass the audio blocks by their track number.
    for (const Bytes& file :
         {MkvWith({audioOnly, mkv::Master(mkv::ClusterId, {timestamp, SimpleBlock(1, {1}), SimpleBlock(2, frame)})}),
          MkvWith({mkv::OpenMaster(mkv::ClusterId, {timestamp, SimpleBlock(1, {1})}),
                   mkv::OpenMaster(mkv::ClusterId, {timestamp, SimpleBlock(2, frame)})})}) {
        const auto found = MkvFrame(file);
        ASSERT_TRUE(found.Ok()) << ReasonOf(found.Error());
        EXPECT_EQ(*found, frame);
    }
}

TEST(MkvFirstFrame, RefusesFramesItCannotTakeAsTheyAre)
{
    const Bytes timestamp = mkv::Unsigned(mkv::ClusterTimestampId, 0);
    // 0x82 is the key-frame bit 0x80 with the lacing bit 0x02: such a block can hold several
    // frames behind a table of sizes, so its bytes are not simply one frame.
    const Bytes laced = mkv::Master(mkv::ClusterId, {timestamp, SimpleBlock(2, {0, 3, 1, 2, 3, 4}, 0x82)});
    // Sound by itself. It is refused below only because of the track's encoding or the cut, which
    // shows that those are the reasons.
    const Bytes plain = mkv::Master(mkv::ClusterId, {timestamp, SimpleBlock(2, {1, 2, 3})});
    const Bytes compressed = mkv::Master(mkv::ContentEncodingsId, {mkv::Master(mkv::ContentEncodingId, {})});
    // The frame is the last 3 bytes, so cutting 5 also takes the flags and half of the timestamp.
    Bytes cut = MkvWith({plain});
    cut.resize(cut.size() - 5);
    for (const Bytes& file : {MkvWith({laced}), MkvWith({plain}, {compressed}), MkvWith({}), cut})
        EXPECT_FALSE(MkvFrame(file).Ok());
}

Result<std::vector<std::uint8_t>> OgmFrame(const Bytes& file)
{
    MemorySource source(file);
    return OgmFirstFrame(source);
}

TEST(OgmFirstFrame, GathersTheFirstDataPacketAcrossPages)
{
    using fixtures::OggPage;
    // Header flags of an Ogg page: the first page of a stream, and a page that begins with the
    // rest of an earlier packet.
    constexpr std::uint8_t kBos = 0x02, kContinued = 0x01;
    // A data packet of one length byte (bits 6 and 7), a key frame (bit 3).
    Bytes packet{0x48, 0x01};
    for (std::size_t i = 0; i < 700; ++i)
        packet.push_back(std::uint8_t(i));
    // 510 bytes are two full lacing values of 255. A packet ends at the first value below 255, so
    // the page is made with a closing 0 as its third value.
    Bytes first = OggPage(Bytes(packet.begin(), packet.begin() + 510), 7, 0);
    // The lacing table starts after the 27 fixed bytes, so index 29 is that third value. With it
    // gone, and the count in byte 26 set to 2, the packet runs on into the next page of its
    // stream.
    first.erase(first.begin() + 27 + 2); // the lacing value that would end the packet here
    first[26] = 2;
    // The stream with serial 7 is the video. Before its data come an audio header, a comment
    // packet (type 3) and an audio data packet, and after it another whole video packet that must
    // not be joined on.
    const Bytes file = mkv::Cat(
        {OggPage(fixtures::OgmVideoPacket("XVID"), 7, kBos), OggPage({1, 'a', 'u', 'd', 'i', 'o', 0, 0, 0}, 9, kBos),
         OggPage({3, 'c', 'o', 'm', 'm', 'e', 'n', 't'}, 7, 0), OggPage({0x08, 1, 2}, 9, 0), first,
         OggPage(Bytes(packet.begin() + 510, packet.end()), 7, kContinued), OggPage({0x48, 1, 9, 9}, 7, 0)});
    const auto found = OgmFrame(file);
    ASSERT_TRUE(found.Ok()) << ReasonOf(found.Error());
    // The packet has 2 + 700 = 702 bytes, 510 on the first page and 192 on the second. The flag
    // byte and the length byte are dropped, which leaves the 700 of the frame.
    EXPECT_EQ(*found, Bytes(packet.begin() + 2, packet.end()));

    const Bytes noVideo = mkv::Cat({OggPage({1, 'a', 'u', 'd', 'i', 'o', 0, 0, 0}, 9, kBos), OggPage({0x08}, 9, 0)});
    EXPECT_FALSE(OgmFrame(noVideo).Ok());
    // The first data page alone takes 27 + 2 + 510 = 539 bytes, so 400 bytes of the file cannot
    // hold the packet.
    EXPECT_FALSE(OgmFrame(Bytes(file.begin(), file.begin() + 400)).Ok());
}
