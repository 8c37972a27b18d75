// Matroska images built in code: the EBML walk to a VfW video track at the
// edges of the format, the CRC-32 elements around the code, and the bytes an
// apply writes.

#include "BoxText.h"
#include "Bytes.h"
#include "MkvFixtures.h"
#include "RefusedCase.h"
#include "Sentences.h"
#include "flows/LoadedHeader.h"
#include "flows/Repair.h"
#include "formats/Containers.h"
#include "mkv/MkvWalk.h"
#include "write/Checksums.h"
#include "write/WriteSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

using namespace velmora;
using fixtures::Bytes;
using namespace fixtures::mkv;

namespace {

// The source lives only for this call, while the tests go on using the image afterwards. The image
// therefore has to hold the bytes it read, and `image->Read` is later checked without the source.
Result<HeaderImage> Load(const Bytes& bytes)
{
    MemorySource source(bytes);
    return LoadHeader(source);
}

// Track type 2 is audio and type 1 is video. These tracks stand beside or in place of the video
// track, so that the walk has to choose by type and not take the first entry.
Bytes Pcm(std::uint64_t number) { return Track(number, 2, "A_PCM/INT/LIT", {}); }
Bytes TracksOf(const std::vector<Bytes>& entries) { return Master(TracksId, entries); }
// The Segment's size is written in 8 bytes, so the children begin at the same offset whatever
// their length. `InOpenSegment` differs in giving no size: nothing in the Segment's own header
// then says where its children end.
Bytes InSegment(const std::vector<Bytes>& children) { return Cat({EbmlHeader(), Master(SegmentId, children, 8)}); }
Bytes InOpenSegment(const std::vector<Bytes>& children) { return Cat({EbmlHeader(), OpenMaster(SegmentId, children)}); }

// The scope is a bit field: 1 stands for the frames, 2 for the codec private data. So 1 leaves the
// bitmap header readable, while 2 and 3 (1 + 2) both cover it and must be refused.
Bytes Scope(std::uint64_t scope)
{
    return Master(ContentEncodingsId, {Master(ContentEncodingId, {Unsigned(ContentEncodingScopeId, scope)})});
}

// Takes the children of one ContentEncoding as they are, so that a case can repeat an element
// within the same master, which `Scope` cannot do.
Bytes Encoding(const std::vector<Bytes>& children)
{
    return Master(ContentEncodingsId, {Master(ContentEncodingId, children)});
}

// A Video master with colour data; its height last, so that a longer size runs past it.
Bytes VideoOf(std::uint64_t width, std::uint64_t height)
{
    // Nests three levels deep (Video, Colour, MasteringMetadata), so a case can spoil a size at an
    // inner level while the outer masters stay consistent.
    return Master(VideoId, {Unsigned(PixelWidthId, width),
                            Master(ColourId, {Master(MasteringMetadataId, {Unsigned(PrimaryRChromaticityXId, 1)})}),
                            Unsigned(PixelHeightId, height)});
}

// `element`'s first data byte, a 1-byte size, raised by `more`: it then runs
// past its parent while every element around it keeps its size.
Bytes Oversized(Bytes entry, const Bytes& element, std::size_t idLen, std::uint8_t more)
{
    // The size begins right after the ID, hence `idLen`: 1 for PixelHeight (0xBA), 2 for
    // MasteringMetadata. `Find` takes the first match, so `element` must be byte for byte what was
    // built into the entry and not occur earlier in it. The entry is a copy, and its own size
    // stays as it was; wrap it in Tracks after this call.
    entry.at(fixtures::Find(entry, element) + idLen) += more;
    return entry;
}

// A TrackEntry written as ffmpeg writes it: its size in 8 bytes, a CRC-32 first.
Bytes VfwEntryWithCrc(std::string_view code)
{
    // The track number is 2 because one case puts this entry after `Pcm(1)`. The bitmap header
    // gives its size as 48 and is 48 bytes long: the fixed 40 and 8 of extra data, which the
    // CRC-32 covers too.
    return MasterWithCrc(TrackEntryId,
                         {Unsigned(TrackNumberId, 2), Unsigned(TrackTypeId, 1), Text(CodecIdId, "V_MS/VFW/FOURCC"),
                          Element(CodecPrivateId, BitmapInfo(code, 48, 48), 2)},
                         8);
}

// Files the walk accepts; `tracks` is the Tracks element inside `file`.
struct Accepted {
    const char* name;
    Bytes file;
    // Has to be the very bytes placed in `file`, because the test finds the end of Tracks by
    // searching for them.
    Bytes tracks;
    // How many CRC-32 elements cover the code, and so how many an apply has to renew: 0, 1, or 2
    // when Tracks and its TrackEntry both have one.
    std::size_t crcs;
};
// gtest finds this by argument-dependent lookup and prints the case's name. Without it, a failing
// test would show the struct as a dump of raw bytes.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }

std::vector<Accepted> AcceptedCases()
{
    const Bytes plain = TracksOf({VfwTrack("XVID")});
    // Three widths meet on the way to the code: 2 bytes for the size of Tracks, 8 for the
    // TrackEntry and 2 for CodecPrivate. A walk that took one width for granted would land on the
    // wrong offset.
    const Bytes sized =
        Master(TracksId,
               {Master(TrackEntryId,
                       {Unsigned(TrackNumberId, 1), Unsigned(TrackTypeId, 1), Text(CodecIdId, "V_MS/VFW/FOURCC"),
                        Element(CodecPrivateId, BitmapInfo("XVID"), 2)},
                       8)},
               2);
    const Bytes audioFirst = TracksOf({Pcm(1), Track(2, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID"))});
    const Bytes extra = TracksOf({Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID", 52, 52))});
    // The length 17 is given because the codec ID is 15 characters and the two zero bytes after it
    // belong to the value; without a length, the string would end at the first zero.
    const Bytes padded = TracksOf({Track(1, 1, std::string("V_MS/VFW/FOURCC\0\0", 17), BitmapInfo("XVID"))});
    const Bytes framesOnly = TracksOf({Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID"), {Scope(1)})});
    const Bytes voidInside = TracksOf({Void(20), VfwTrack("XVID"), Void(3)});
    const Bytes video = TracksOf({Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID"), {VideoOf(64, 48)})});
    const Bytes crc = MasterWithCrc(TracksId, {VfwTrack("XVID")}, 2);
    // The CRC-32 of Tracks covers the whole TrackEntry, including the entry's own CRC-32 bytes.
    // The inner value must therefore be settled before the outer one is computed, both here and
    // whenever a code is stored.
    const Bytes twoCrcs = MasterWithCrc(TracksId, {Pcm(1), VfwEntryWithCrc("XVID")}, 2);
    // Only the inner element has a CRC-32 here, so a layout that looked for one directly under
    // Tracks alone would miss it.
    const Bytes entryCrc = TracksOf({VfwEntryWithCrc("XVID")});
    // The Void sizes place Tracks relative to the first 65536 bytes. With 70000 it begins beyond
    // them. With 65300 at most 236 of those bytes are left for all the other elements, so that
    // Tracks ends past the limit. The last three rows differ in whether a CRC-32 makes the end of
    // Tracks matter as well as the code's place.
    return {
        {"a VfW track", MakeMkv(plain), plain, 0},
        {"an unknown-size Segment", InOpenSegment({Info(), plain, Cluster()}), plain, 0},
        {"a SeekHead and a Void before Tracks", InSegment({Master(SeekHeadId, {Void(3)}), Void(500), Info(), plain}),
         plain, 0},
        {"2-byte and 8-byte size encodings", MakeMkv(sized), sized, 0},
        {"an audio track before the video track", MakeMkv(audioFirst), audioFirst, 0},
        {"a bitmap header with extra data", MakeMkv(extra), extra, 0},
        {"a codec ID padded with zero bytes", MakeMkv(padded), padded, 0},
        {"frames compressed, codec private data not", MakeMkv(framesOnly), framesOnly, 0},
        {"Void elements inside Tracks", MakeMkv(voidInside), voidInside, 0},
        {"a Video master with colour data", MakeMkv(video), video, 0},
        {"a CRC-32 in Tracks", MakeMkv(crc), crc, 1},
        {"a CRC-32 in the TrackEntry only", MakeMkv(entryCrc), entryCrc, 1},
        {"CRC-32 elements in Tracks and in the TrackEntry", MakeMkv(twoCrcs), twoCrcs, 2},
        {"Tracks beginning beyond the first 65536 bytes", InSegment({Info(), Void(70000), plain}), plain, 0},
        {"Tracks under a CRC-32 ending beyond the first 65536 bytes", InSegment({Info(), Void(65300), twoCrcs}),
         twoCrcs, 2},
        {"Tracks under a CRC-32 beyond the first 65536 bytes", InSegment({Info(), Void(70000), crc}), crc, 1},
    };
}

class AcceptedMkvTest : public ::testing::TestWithParam<Accepted> {};

// Compares the layout with places found by plain search in the built bytes, so an error in the
// walk's offset arithmetic cannot hide in the expected values.
TEST_P(AcceptedMkvTest, LoadsTheCodeAndItsCrcs)
{
    const Accepted& c = GetParam();
    const auto image = Load(c.file);
    ASSERT_TRUE(image) << ReasonOf(image.Error());
    const HeaderLayout& layout = image->Layout;
    EXPECT_EQ(layout.Format, HeaderFormat::Mkv);
    ASSERT_TRUE(layout.Used);
    // A VfW track holds its code once, in the bitmap header, so the second code that the layout
    // has room for stays empty.
    EXPECT_FALSE(layout.Descr);
    EXPECT_EQ(CodeToText(layout.Used->Loaded), "XVID");
    EXPECT_EQ(layout.Used->Offset, fixtures::Find(c.file, "XVID"));
    ASSERT_EQ(layout.Checksums.size(), c.crcs);
    const std::size_t tracksEnd = fixtures::Find(c.file, c.tracks) + c.tracks.size();
    // Without a CRC-32, a write needs nothing past the four code bytes. With one, the bytes up to
    // the end of the covered range are needed to compute it. That is the end of Tracks even when
    // only the TrackEntry has a CRC-32, because in that case the entry is the last child and both
    // end together.
    const std::size_t expectedLen = c.crcs == 0 ? layout.Used->Offset + 4 : tracksEnd;
    EXPECT_EQ(WriteEnd(layout), expectedLen);
    if (c.crcs > 0) {
        // The list runs from the innermost CRC-32 to the outermost, which is the order they must
        // be computed in.
        EXPECT_EQ(layout.Checksums.back().To, tracksEnd) << "the outermost CRC-32 covers to the end of Tracks";
        EXPECT_TRUE(ChecksumsMatch(image->Read, layout.Checksums));
    }
}

// The window's open and apply on the file: the code bytes change, and the
// CRC-32 bytes, to values that the bit-by-bit reference agrees with.
TEST_P(AcceptedMkvTest, ApplyWritesOnlyTheCodeAndTheCrcs)
{
    const Accepted& c = GetParam();
    fixtures::TempDir dir;
    const std::string path = dir.File("clip.mkv");
    fixtures::WriteFile(path, c.file);
    LoadedHeader header;
    header.AllocateHeaderBuf();
    const auto view = header.Open(path);
    ASSERT_TRUE(view) << FailureMessage(view.Error());
    EXPECT_EQ(fixtures::BoxText(view->Used), "XVID");
    EXPECT_TRUE(view->Used.has_value());
    EXPECT_EQ(fixtures::BoxText(view->Descr), "");
    EXPECT_FALSE(view->Descr.has_value());
    // The second text is empty because this file has no second code to set.
    const auto applied = header.Apply("DX50", "");
    ASSERT_TRUE(applied) << FailureMessage(applied.Error());
    const Bytes after = fixtures::ReadFile(path);
    const std::size_t code = fixtures::Find(c.file, "XVID");
    // The new code must stand at the old one's offset: an apply overwrites in place and moves
    // nothing.
    EXPECT_EQ(fixtures::Find(after, "DX50"), code);

    // The file is loaded afresh, so the checksum fields come from the bytes on disk and not from
    // what `header` remembers. Loading alone would already refuse a CRC-32 that does not verify.
    const auto reloaded = Load(after);
    ASSERT_TRUE(reloaded) << ReasonOf(reloaded.Error());
    // The offsets an apply is allowed to touch: four for the code and four for each CRC-32, so 12
    // in the case with two of them.
    std::vector<std::size_t> mayDiffer;
    for (const ChecksumField& crc : reloaded->Layout.Checksums) {
        // `From` and `To` bound the covered bytes, with `To` one past the last; the stored value
        // itself lies at `Offset`, outside that range, in little-endian order.
        const Bytes covered(after.begin() + std::ptrdiff_t(crc.From), after.begin() + std::ptrdiff_t(crc.To));
        EXPECT_EQ(ReferenceCrc32(covered), ReadLe32(after, crc.Offset));
        for (std::size_t i = 0; i < 4; ++i)
            mayDiffer.push_back(crc.Offset + i);
    }
    for (std::size_t i = 0; i < 4; ++i)
        mayDiffer.push_back(code + i);
    // `binary_search` needs ascending order, and the offsets were not added that way: the code
    // comes last though it follows the CRC-32 elements in the file, and an outer CRC-32 lies
    // before an inner one.
    std::sort(mayDiffer.begin(), mayDiffer.end());
    // Each CRC-32 changes with the code; a byte of it may by chance stay.
    for (std::size_t at : fixtures::DiffOffsets(c.file, after))
        EXPECT_TRUE(std::binary_search(mayDiffer.begin(), mayDiffer.end(), at)) << "byte " << at << " changed";

    // And back: the original bytes again.
    ASSERT_TRUE(header.Apply("XVID", ""));
    // The same `header` applied twice without being opened again, so it has to keep up with its
    // own first write. A CRC-32 depends on nothing but the bytes it covers, so restoring the code
    // brings the old checksums back as well.
    EXPECT_EQ(fixtures::ReadFile(path), c.file);
}

// gtest allows only letters, digits and underscores in these names and wants them unique, hence
// the conversion. Case names in the table must remain distinct after it.
INSTANTIATE_TEST_SUITE_P(Layouts, AcceptedMkvTest, ::testing::ValuesIn(AcceptedCases()),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

using fixtures::RefusedCase;

// Each row pairs a file with the failure kind and a fragment of the reason expected for it. The
// fragment matters because many rows share a kind: `Damaged` alone would not show that the
// intended check was the one that refused.
std::vector<RefusedCase> RefusedCases()
{
    using K = FailureKind;
    const Bytes video = TracksOf({VfwTrack("XVID")});
    const Bytes entry = VfwTrack("XVID");
    const Bytes crcTracks = MakeMkv(MasterWithCrc(TracksId, {entry}, 2));
    const Bytes file = MakeMkv(video);
    // Serves the rows where a CRC-32 stands in the wrong place or covers the whole Segment. They
    // expect a reason about its position or reach, not about a mismatch, so the value plays no
    // part.
    const Bytes raw4 = {0x00, 0x00, 0x00, 0x00};
    // Some rows rest on byte positions. Byte 1 of a TrackEntry and byte 4 of Tracks begin their
    // sizes, after IDs of 1 and 4 bytes. The code lies 16 bytes into the bitmap header, so 10
    // before it is byte 6, within the width: code and header size stay readable and only the
    // CRC-32 fails. In the raw IDs, the first set bit gives the length: 0x08 has four zeros before
    // it, so 5 bytes. A size starting with 0x00 has no such bit within 8.
    return {
        {"WebM", Cat({EbmlHeader("webm"), Master(SegmentId, {Info(), video})}), K::UnsupportedTrack,
         "It is a WebM file"},
        {"another EBML document type", Cat({EbmlHeader("notes"), Master(SegmentId, {Info(), video})}), K::UnknownFormat,
         "document type \"notes\""},
        {"no document type", Cat({Master(EbmlId, {Unsigned(EbmlReadVersionId, 1)}), Master(SegmentId, {video})}),
         K::UnknownFormat, "document type \"\""},
        {"EBML read version 2",
         Cat({Master(EbmlId, {Unsigned(EbmlReadVersionId, 2), Text(DocTypeId, "matroska")}),
              Master(SegmentId, {video})}),
         K::UnknownFormat, "read version 2"},
        {"the magic with one byte off", Cat({fixtures::WithByte(file, 3, 0xA4), Bytes(200)}), K::UnknownFormat,
         "\"RIFF\" was expected"},
        {"no Segment after the EBML header", Cat({EbmlHeader(), Info(), video}), K::Damaged, "where a Segment belongs"},
        {"a video track that is not VfW", MakeMkv(TracksOf({Track(1, 1, "V_MPEG4/ISO/AVC", Bytes(30, 1))})),
         K::UnsupportedTrack, "Its video track is V_MPEG4/ISO/AVC, which carries no FourCC."},
        {"a video track without a codec ID",
         MakeMkv(
             TracksOf({Master(TrackEntryId, {Unsigned(TrackTypeId, 1), Element(CodecPrivateId, BitmapInfo("XVID"))})})),
         K::UnsupportedTrack, "no codec ID"},
        {"audio tracks only", MakeMkv(TracksOf({Pcm(1), Pcm(2)})), K::NoVideoStream, "holds no video track"},
        {"a Segment without Tracks", InSegment({Info(), Void(10)}), K::NoVideoStream, "holds no Tracks element"},
        {"an unknown-size Segment that ends without Tracks", InOpenSegment({Info()}), K::NoVideoStream,
         "ends without a Tracks element"},
        {"a Cluster before Tracks", InSegment({Info(), Cluster(), video}), K::UnknownFormat,
         "the Cluster element at offset"},
        {"an unknown-size Cluster before Tracks", InOpenSegment({Info(), OpenMaster(ClusterId, {Void(9)}), video}),
         K::UnknownFormat, "the Cluster element at offset"},
        {"a TrackEntry that runs past its Tracks",
         MakeMkv(Element(TracksId, fixtures::WithByte(entry, 1, std::uint8_t(entry[1] + 5)))), K::Damaged,
         "the TrackEntry element at offset"},
        {"a Tracks element that runs past its Segment",
         Cat({EbmlHeader(),
              Element(SegmentId, Cat({Info(), fixtures::WithByte(video, 4, std::uint8_t(video[4] + 1))}))}),
         K::Damaged, "more than its parent holds"},
        {"a CRC-32 that does not verify", fixtures::WithByte(crcTracks, fixtures::Find(crcTracks, "XVID") - 10, 0x77),
         K::Damaged, "does not match"},
        {"a CRC-32 that is not the first child", MakeMkv(TracksOf({Void(2), Element(Crc32Id, raw4), entry})),
         K::Damaged, "is not the first element of its parent"},
        {"a CRC-32 of three bytes", MakeMkv(TracksOf({Element(Crc32Id, Bytes(3)), entry})), K::Damaged,
         "holds 3 bytes, not 4"},
        {"a CRC-32 over the whole Segment", InSegment({Element(Crc32Id, raw4), Info(), video}), K::UnknownFormat,
         "covers its whole Segment"},
        {"codec private data shorter than a bitmap header",
         MakeMkv(TracksOf({Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID", 40, 39))})), K::Damaged,
         "holds 39 bytes, fewer than the 40"},
        {"no codec private data", MakeMkv(TracksOf({Track(1, 1, "V_MS/VFW/FOURCC", {})})), K::Damaged, "holds 0 bytes"},
        {"a bitmap header whose biSize is below 40",
         MakeMkv(TracksOf({Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID", 12, 40))})), K::Damaged,
         "gives its size as 12 bytes"},
        {"compressed codec private data",
         MakeMkv(TracksOf({Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID"), {Scope(3)})})), K::UnsupportedTrack,
         "compressed or encrypted"},
        {"compressed codec private data shorter than a bitmap header",
         MakeMkv(TracksOf({Track(1, 1, "V_MS/VFW/FOURCC", Bytes(25, 0x78), {Scope(2)})})), K::UnsupportedTrack,
         "compressed or encrypted"},
        // The last of two scopes would count the compressed bytes as the bitmap header.
        {"a repeated ContentEncodingScope",
         MakeMkv(
             TracksOf({Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID"),
                             {Encoding({Unsigned(ContentEncodingScopeId, 2), Unsigned(ContentEncodingScopeId, 1)})})})),
         K::Damaged, "the ContentEncodingScope element at offset"},
        {"a repeated ContentCompression",
         MakeMkv(TracksOf({Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID"),
                                 {Encoding({Unsigned(ContentEncodingScopeId, 1), Unsigned(ContentEncodingTypeId, 0),
                                            Master(ContentCompressionId, {Unsigned(ContentCompAlgoId, 0)}),
                                            Master(ContentCompressionId, {Unsigned(ContentCompAlgoId, 3)})})})})),
         K::Damaged, "repeats an element"},
        // Each element keeps within the TrackEntry; the one inside runs past its master.
        {"a PixelHeight that runs past its Video master",
         MakeMkv(TracksOf({Oversized(
             Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID"), {VideoOf(64, 48), Unsigned(FlagLacingId, 0)}),
             Unsigned(PixelHeightId, 48), 1, 2)})),
         K::Damaged, "the 0xBA element at offset"},
        {"a MasteringMetadata that runs past its Colour master",
         MakeMkv(TracksOf({Oversized(
             Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID"), {VideoOf(64, 48), Unsigned(FlagLacingId, 0)}),
             Master(MasteringMetadataId, {Unsigned(PrimaryRChromaticityXId, 1)}), 2, 2)})),
         K::Damaged, "the MasteringMetadata element at offset"},
        {"a repeated CodecPrivate",
         MakeMkv(TracksOf(
             {Track(1, 1, "V_MS/VFW/FOURCC", BitmapInfo("XVID"), {Element(CodecPrivateId, BitmapInfo("DIVX"))})})),
         K::Damaged, "repeats an element"},
        {"a TrackType of nine bytes", MakeMkv(TracksOf({Master(TrackEntryId, {Element(TrackTypeId, Bytes(9, 0))})})),
         K::Damaged, "a number of 9 bytes"},
        {"an unknown-size Tracks", InOpenSegment({Info(), OpenMaster(TracksId, {entry})}), K::Damaged,
         "the Tracks element at offset"},
        {"an unknown-size Info", InOpenSegment({OpenMaster(InfoId, {}), video}), K::Damaged, "has an unknown size"},
        {"an element ID longer than 4 bytes", InSegment({Info(), Bytes{0x08, 1, 2, 3, 4, 0x80}, video}), K::Damaged,
         "ID longer than 4 bytes"},
        {"the reserved ID 0xFF", InSegment({Info(), Bytes{0xFF, 0x80}, video}), K::Damaged, "invalid ID 0xFF"},
        {"a size longer than 8 bytes", InSegment({Info(), Bytes{0xEC, 0x00, 0x80}, video}), K::Damaged,
         "longer than 8 bytes"},
        {"an element that a Segment does not hold", InSegment({Unsigned(0x4DBB, 1), video}), K::Damaged,
         "the 0x4DBB element at offset"},
        {"a file that ends inside Tracks",
         Bytes(file.begin(), file.begin() + std::ptrdiff_t(fixtures::Find(file, video) + 30)), K::TooShort,
         "too short for its Matroska header"},
    };
}

class RefusedMkvTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedMkvTest, IsRefusedWithItsReason)
{
    // Reading must fail by returning an error; the reason is then checked in two parts, its kind
    // exactly and its wording by a fragment, so that offsets in the text may vary.
    const auto image = Load(GetParam().file);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.Error().Kind, GetParam().kind) << ReasonOf(image.Error());
    EXPECT_NE(ReasonOf(image.Error()).find(GetParam().words), std::string::npos) << ReasonOf(image.Error());
}

// The prefix `Layouts` may be used again because gtest joins it to the fixture's name, which
// differs here.
INSTANTIATE_TEST_SUITE_P(Layouts, RefusedMkvTest, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

// Repair mends a torn write in the header's first bytes, however far they
// reach; a Tracks element read apart from them, past a long Void, it refuses
// and leaves alone.
TEST(MkvRepair, RefusesACrcApartFromTheFirstBytes)
{
    // The CRC-32 is computed over "XVID" as the file is built, and the code is altered only
    // afterwards. The stored value then no longer fits the bytes, as after a write that stopped
    // halfway.
    Bytes file = InSegment({Info(), Void(70000), MasterWithCrc(TracksId, {VfwTrack("XVID")}, 2)});
    fixtures::PutTag(file, fixtures::Find(file, "XVID"), "XVXX");
    fixtures::TempDir dir;
    const std::string path = dir.File("torn.mkv");
    fixtures::WriteFile(path, file);
    const auto plan = PlanRepair(path);
    ASSERT_FALSE(plan);
    EXPECT_FALSE(plan.Error().Changed);
    EXPECT_NE(ReasonOf(plan.Error()).find("lies apart from the header's first bytes"), std::string::npos)
        << ReasonOf(plan.Error());
    // Compared with the torn bytes, not with a mended file: planning must leave the file exactly
    // as it found it.
    EXPECT_EQ(fixtures::ReadFile(path), file);
}

TEST(MkvStore, KeepsEveryOtherByteAndMakesTheCrcsMatch)
{
    // Both levels have a CRC-32, so storing a code has to renew two values in the right order. The
    // video entry is the last child, so both ranges end at the same byte.
    const Bytes file = MakeMkv(MasterWithCrc(TracksId, {Pcm(1), VfwEntryWithCrc("XVID")}, 2));
    const auto image = Load(file);
    ASSERT_TRUE(image) << ReasonOf(image.Error());
    // The filler is not zero, so the buffer past the file's end looks like leftover content and
    // not like an empty tail. The file must fit in `FirstReadLen` for the copy below.
    Bytes buf(FirstReadLen, 0xA5);
    std::copy(file.begin(), file.end(), buf.begin());
    PrepareLoaded(buf, image->Layout);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), buf.begin())) << "nothing to prepare";
    // The second code has no field to go to, as this layout has no `Descr`; passing one must do no
    // harm. The result is separate from `image`, which is const and serves as the starting point
    // again further down.
    const auto stored = StoreCodes(*image, {FourCC{'H', 'F', 'Y', 'U'}, FourCC{'N', 'O', 'P', 'E'}});
    ASSERT_TRUE(stored);
    EXPECT_TRUE(ChecksumsMatch(*stored, image->Layout.Checksums));
    ASSERT_EQ(stored->size(), 1u);
    // The checksums have to be computed from what was read at load time; a longer region would
    // mean bytes that did not come from the file.
    EXPECT_EQ(stored->front().Bytes.size(), image->Read.front().Bytes.size()) << "no byte beyond those read";
    // A change in any covered byte shows.
    for (const ChecksumField& crc : image->Layout.Checksums) {
        // A fresh copy for each CRC-32, so that one flipped bit does not carry over to the next
        // check.
        Regions damaged = *stored;
        // `To` is exclusive, so this is the last covered byte, the one a range ending too early
        // would miss. A file offset can index the region directly because the region begins at the
        // start of the file. A CRC-32 detects every single-bit change.
        damaged.front().Bytes[crc.To - 1] ^= 1;
        EXPECT_FALSE(ChecksumsMatch(damaged, image->Layout.Checksums));
    }
    // Stored again with the loaded code: the bytes as loaded.
    const auto again = StoreCodes(*image, {image->Layout.Used->Loaded, std::nullopt});
    ASSERT_TRUE(again);
    // Equality over the whole region covers the checksums too: with the loaded code back in place,
    // both must come out at the values the file was built with.
    EXPECT_TRUE(std::equal(again->front().Bytes.begin(), again->front().Bytes.end(), file.begin()));
}

} // namespace
