// The playlist reader on small texts: what each reference and codecs string
// is, at the file's own offsets, with a byte order mark or CRLF line ends;
// and references resolved only inside the package's folder.

#include "packages/Playlist.h"
#include "packages/Reference.h"
#include "packages/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// Feeds small HLS and DASH texts, built in memory, to ReadHls and ReadDash and compares the links
// that come back: codecs strings with their offsets, init segments, first media and segment lists.
// Bytes only views the string's storage, so the text has to outlive the read. Variants and inits
// name their codecs by index into the result's one Codecs list, and references stay chains of
// unjoined parts. Joining a chain is tested apart, by giving Resolve a chain and a folder, as are
// CodecsElements, which splits a codecs string, and FolderOf, which cuts a playlist's path down to
// its folder.
std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Each codecs string is where its offset says.
void ExpectAtOffsets(const std::string& text, const PlaylistLinks& links)
{
    for (const TextAt& codecs : links.Codecs) {
        // A string that is not verbatim was decoded, so the file's bytes differ from Text:
        // &#104;ev1.1 takes 11 bytes in the file but 6 as hev1.1. Comparing it at its offset would
        // fail even where the offset is right.
        if (codecs.Verbatim) {
            EXPECT_EQ(text.substr(std::size_t(codecs.Offset), codecs.Text.size()), codecs.Text);
        }
    }
}

TEST(PlaylistTest, HlsMasterAndMediaWithBomAndCrlf)
{
    for (const std::string& bom : {std::string(), std::string("\xEF\xBB\xBF")})
        for (const std::string& end : {std::string("\n"), std::string("\r\n"), std::string("\r")}) {
            // The codecs string starts at 7 + 1 + 18 + 12 + 8 = 46 with no mark and a one-byte
            // line end, and at 50 with the mark (3 more) and CRLF (1 more), so an offset counted
            // in stripped or normalised text is caught. The comma inside the quotes must not end
            // the attribute.
            const std::string master = bom + "#EXTM3U" + end +
                                       "#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS=\"hev1.1.6.L93.B0,mp4a.40.2\"" + end +
                                       "v/media.m3u8" + end + "#EXT-X-MEDIA:TYPE=AUDIO,URI=\"a.m3u8\"" + end;
            const auto links = ReadHls(Bytes(master));
            ASSERT_TRUE(links);
            ASSERT_EQ(links->Codecs.size(), 1u);
            EXPECT_EQ(links->Codecs[0].Text, "hev1.1.6.L93.B0,mp4a.40.2");
            ExpectAtOffsets(master, *links);
            // One variant comes from the line after EXT-X-STREAM-INF, the other from the URI
            // attribute of EXT-X-MEDIA. The second has no CODECS, so its index list is empty.
            ASSERT_EQ(links->Variants.size(), 2u);
            EXPECT_EQ(links->Variants[0].Uri, UriChain{"v/media.m3u8"});
            // The braces make a vector of one index, 0, which points at links->Codecs[0]; it is
            // not an empty vector.
            EXPECT_EQ(links->Variants[0].Codecs, std::vector<std::size_t>{0});
            EXPECT_TRUE(links->Variants[1].Codecs.empty());

            // Init and media share one file: a byte range reads length@offset, so the init is
            // bytes 0 to 799 and the first segment is the 1000 bytes from 800.
            const std::string media = bom + "#EXTM3U" + end + "#EXT-X-MAP:URI=\"all.mp4\",BYTERANGE=\"800@0\"" + end +
                                      "#EXTINF:2," + end + "#EXT-X-BYTERANGE:1000@800" + end + "all.mp4" + end;
            const auto inits = ReadHls(Bytes(media));
            ASSERT_TRUE(inits);
            ASSERT_EQ(inits->Inits.size(), 1u);
            const InitRef& init = inits->Inits[0];
            EXPECT_EQ(init.Uri, UriChain{"all.mp4"});
            // Range, FirstMedia and MediaRange are all optional, and the lines below dereference
            // them, so the test has to stop here if one is missing.
            ASSERT_TRUE(init.Range && init.FirstMedia && init.MediaRange);
            EXPECT_EQ(init.Range->From, 0u);
            EXPECT_EQ(init.Range->Length, 800u);
            EXPECT_EQ(*init.FirstMedia, UriChain{"all.mp4"});
            EXPECT_EQ(init.MediaRange->From, 800u);
            EXPECT_EQ(inits->Segments, std::vector<UriChain>{UriChain{"all.mp4"}});
        }
    // The first text lacks the #EXTM3U line and the second has no lines at all; each must fail
    // rather than give an empty list of links.
    EXPECT_FALSE(ReadHls(Bytes("#EXT-X-MAP:URI=\"a.mp4\"\n")));
    EXPECT_FALSE(ReadHls(Bytes("")));
    EXPECT_FALSE(ReadHls(Bytes("#EXTM3U\n#EXT-X-MAP:URI=\"a.mp4,BYTERANGE=800@0\n"))); // a quote left open
}

TEST(PlaylistTest, DashTemplatesBaseUrlsAndRanges)
{
    // The BaseURL inside the comment must not join the chain. The codecs and the SegmentTemplate
    // stand on the AdaptationSet, so v1 and v2 inherit both, while the second set starts afresh
    // with neither.
    const std::string mpd = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<MPD><!-- <BaseURL>no/</BaseURL> -->"
                            "<BaseURL>media/</BaseURL><Period><AdaptationSet codecs='hev1.1.6.L93.B0'>"
                            "<SegmentTemplate initialization=\"init-$RepresentationID$.m4s\" "
                            "media=\"c-$RepresentationID$-$Number%05d$.m4s\" startNumber=\"3\"/>"
                            "<Representation id=\"v1\" bandwidth=\"9\"/>"
                            "<Representation id=\"v2\" codecs=\"hev1.2.4.L93\"><BaseURL>two/</BaseURL>"
                            "</Representation></AdaptationSet>"
                            "<AdaptationSet><Representation id=\"s\" codecs=\"avc1.640028\">"
                            "<BaseURL>one&amp;all.mp4</BaseURL><SegmentBase><Initialization range=\"0-99\"/>"
                            "</SegmentBase></Representation></AdaptationSet></Period></MPD>";
    const auto links = ReadDash(Bytes(mpd));
    ASSERT_TRUE(links);
    ExpectAtOffsets(mpd, *links);
    // Codecs are listed in document order: the first AdaptationSet's is 0, v2's own is 1 and that
    // of s is 2. The inherited string is stored once and shared by index.
    ASSERT_EQ(links->Codecs.size(), 3u);
    ASSERT_EQ(links->Inits.size(), 3u);
    const InitRef &v1 = links->Inits[0], &v2 = links->Inits[1], &single = links->Inits[2];
    EXPECT_EQ(v1.Uri, (UriChain{"media/", "init-v1.m4s"}));
    // startNumber 3 through %05d gives 00003, and $RepresentationID$ is filled with v1.
    EXPECT_EQ(*v1.FirstMedia, (UriChain{"media/", "c-v1-00003.m4s"}));
    EXPECT_EQ(v1.Codecs, std::vector<std::size_t>{0});
    EXPECT_EQ(v2.Uri, (UriChain{"media/", "two/", "init-v2.m4s"}));
    // v2's own codecs does not replace the inherited one in the list: both indices stay, the outer
    // first.
    EXPECT_EQ(v2.Codecs, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(single.Uri, (UriChain{"media/", "one&all.mp4"}));
    ASSERT_TRUE(single.Range && single.MediaRange);
    EXPECT_EQ(single.Range->From, 0u);
    // Both ends of an MPD range are included, so 0-99 is 100 bytes and the media begins at byte
    // 100. HLS gives a length instead, so the two readers get to Length differently.
    EXPECT_EQ(single.Range->Length, 100u);
    EXPECT_EQ(single.MediaRange->From, 100u);
    // Well-formed XML is not enough; the root has to be an MPD.
    EXPECT_FALSE(ReadDash(Bytes("<html></html>")));
}

// What an MPD names is what an XML reader reads: comments, CDATA sections and
// references are XML's, the first BaseURL of a level counts, and a prefixed
// attribute is another attribute.
TEST(PlaylistTest, DashReadAsXml)
{
    const auto mpd = [](const std::string& inner) {
        return "<MPD><Period><AdaptationSet>" + inner + "</AdaptationSet></Period></MPD>";
    };
    // Closes the Representation that each case opens, so a case using it must leave that element
    // open. The init range makes a BaseURL alone enough to name an init segment.
    const std::string base = "<SegmentBase><Initialization range=\"0-9\"/></SegmentBase></Representation>";
    // Init is the one part expected in the chain, since no BaseURL stands above the
    // Representation. Verbatim is false just for the case whose codecs attribute holds a character
    // reference; references, comments or CDATA in the BaseURL do not affect it.
    struct Case {
        std::string Text, Init, Codecs;
        bool Verbatim;
    } cases[] = {
        {mpd("<Representation codecs='hev1.1'><BaseURL>init-str<!-- x -->eam0.m4s</BaseURL>" + base),
         "init-stream0.m4s", "hev1.1", true},
        {mpd("<Representation codecs='hev1.1'><BaseURL><![CDATA[a&b<c>.mp4]]></BaseURL>" + base), "a&b<c>.mp4",
         "hev1.1", true},
        {mpd("<Representation codecs=\"&#104;ev1.1\"><BaseURL>&#x61;.mp4</BaseURL>" + base), "a.mp4", "hev1.1", false},
        {mpd("<Representation foo:codecs='avc1' codecs='hev1.1'><BaseURL>one.mp4</BaseURL><BaseURL>two.mp4</BaseURL>" +
             base),
         "one.mp4", "hev1.1", true},
        {mpd("<Representation codecs='hev1.1'\r\n><BaseURL>\r\n x.mp4 </BaseURL><?pi <BaseURL>no</BaseURL>?>" + base),
         "x.mp4", "hev1.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto links = ReadDash(Bytes(c.Text));
        ASSERT_TRUE(links) << Render(links.Error().Reason);
        ASSERT_EQ(links->Inits.size(), 1u);
        EXPECT_EQ(links->Inits[0].Uri, UriChain{c.Init});
        ASSERT_EQ(links->Codecs.size(), 1u);
        EXPECT_EQ(links->Codecs[0].Text, c.Codecs);
        EXPECT_EQ(links->Codecs[0].Verbatim, c.Verbatim);
        ExpectAtOffsets(c.Text, *links);
    }
    // What XML does not allow, or what only a document type could define, is not read.
    for (const std::string& bad : {
             // &nbsp; belongs to HTML and is not among XML's predefined entities. The text cut to
             // 60 characters ends two characters into the SegmentBase tag, as the 28 of the outer
             // tags and the 30 of the Representation tag come first.
             mpd("<Representation codecs='hev1'><BaseURL>a&nbsp;.mp4</BaseURL>" + base), // an entity of no one's
             mpd("<Representation codecs='hev1' codecs='avc1'>" + base),                 // an attribute twice
             mpd("<Representation codecs=hev1>" + base),                                 // unquoted
             mpd("<Representation codecs='hev1'>" + base + "</Period>"),                 // closed, not open
             mpd("<Representation codecs='hev1'>" + base).substr(0, 60),                 // cut short
             "<!DOCTYPE MPD [<!ENTITY e 'init.mp4'>]>" + mpd(""),                        // its own entities
             mpd("") + "<MPD/>",                                                         // two roots
             std::string("<MPD><1a/></MPD>"),                                            // not a name
         })
        EXPECT_FALSE(ReadDash(Bytes(bad))) << bad;
}

// Depth costs time in proportion to the text, and too deep is refused.
TEST(PlaylistTest, DashNesting)
{
    std::string deep = "<MPD>";
    for (std::size_t i = 0; i < 32000; ++i)
        deep += "<Period>";
    EXPECT_FALSE(ReadDash(Bytes(deep)));
    // MPD is itself one level, so the loop starts at 1 and adds XmlMostDepth - 1 Periods. The
    // innermost lies exactly at the limit, which must still be read.
    std::string fits = "<MPD>";
    for (std::size_t i = 1; i < XmlMostDepth; ++i)
        fits += "<Period>";
    for (std::size_t i = 1; i < XmlMostDepth; ++i)
        fits += "</Period>";
    EXPECT_TRUE(ReadDash(Bytes(fits + "</MPD>")));
}

TEST(PlaylistTest, CodecsElements)
{
    const auto elements = CodecsElements("hev1.1.6.L93.B0, mp4a.40.2,stpp");
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ((std::pair{elements[0].At, elements[0].Code}), (std::pair<std::size_t, std::string>{0, "hev1"}));
    // The first element takes 15 characters, then come a comma and a space, so the second starts
    // at 15 + 2 = 17: At points at the code itself, past the space.
    EXPECT_EQ((std::pair{elements[1].At, elements[1].Code}), (std::pair<std::size_t, std::string>{17, "mp4a"}));
    EXPECT_EQ(elements[2].Code, "stpp");
}

TEST(PlaylistTest, ReferencesStayInTheFolder)
{
    // Want is the joined path, or the problem when there is none. A colon marks a scheme or drive
    // only before the first slash, so dir/a:b.mp4 is a plain name and file:init.mp4 is not. %2e%2e
    // and a backslash count as .. and a separator, or they would climb out unseen. The same
    // ../init.mp4 resolves from v/ but leaves the package from its root.
    const struct {
        UriChain Uri;
        std::string Dir;
        std::variant<std::string, ReferenceProblem> Want;
    } cases[] = {
        {{"init.mp4"}, "", std::string("init.mp4")},
        {{"init.mp4"}, "v/", std::string("v/init.mp4")},
        {{"../init.mp4"}, "v/", std::string("init.mp4")},
        {{"./a/../b%20c.mp4?x=1"}, "", std::string("b c.mp4")},
        {{"media/", "two/", "init.m4s"}, "", std::string("media/two/init.m4s")},
        {{"media/list.mpd", "init.m4s"}, "", std::string("media/init.m4s")},
        {{"dir/a:b.mp4"}, "", std::string("dir/a:b.mp4")},
        {{"../init.mp4"}, "", ReferenceProblem::Outside},
        {{"v/../../init.mp4"}, "", ReferenceProblem::Outside},
        {{"..\\init.mp4"}, "", ReferenceProblem::Outside},
        {{"%2e%2e/init.mp4"}, "", ReferenceProblem::Outside},
        {{"https://example.com/init.mp4"}, "", ReferenceProblem::Absolute},
        {{"file:init.mp4"}, "", ReferenceProblem::Absolute},
        {{"/etc/init.mp4"}, "", ReferenceProblem::Absolute},
        {{"\\\\server\\init.mp4"}, "", ReferenceProblem::Absolute},
        {{"C:/init.mp4"}, "", ReferenceProblem::Absolute},
        {{"media/", "https://cdn/"}, "", ReferenceProblem::Absolute},
        {{"media/"}, "", ReferenceProblem::NoFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resolve(c.Uri, c.Dir), c.Want) << c.Uri.back();
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// The folder of the playlist named is where its references resolve: on
// Windows a backslash ends it too, or they would resolve in the working folder.
TEST(PlaylistTest, TheFolderOfAPlaylistNamed)
{
    // The separator is kept, so the result has the form that Resolve takes as its folder, such as
    // "v/", and a name can be appended directly.
    EXPECT_EQ(FolderOf("pkg/out.mpd"), "pkg/");
    EXPECT_EQ(FolderOf("out.mpd"), "");
#ifdef _WIN32
    EXPECT_EQ(FolderOf("C:\\pkg\\out.mpd"), "C:\\pkg\\");
    // C:out.mpd is relative to the current folder of drive C. Adding a backslash after the colon
    // would move its references to the drive's root.
    EXPECT_EQ(FolderOf("C:out.mpd"), "C:");
#else
    EXPECT_EQ(FolderOf("pkg\\out.mpd"), ""); // a backslash is a name's own character here
#endif
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// Every media segment a timeline names: $Time$ from each S@t or where the last
// ended, $Number$ from startNumber, r repeats; the first is the init's.
TEST(PlaylistTest, ATimelinesSegments)
{
    const std::string mpd = "<MPD><Period><AdaptationSet><Representation id=\"a\">"
                            "<SegmentTemplate initialization=\"i.mp4\" media=\"$Time$-$Number$.m4s\" startNumber=\"4\">"
                            "<SegmentTimeline><S t=\"10\" d=\"5\" r=\"1\"/><S d=\"7\"/><S t=\"100\" d=\"1\"/>"
                            "</SegmentTimeline></SegmentTemplate></Representation></AdaptationSet></Period></MPD>";
    const auto links = ReadDash(Bytes(mpd));
    ASSERT_TRUE(links);
    // The first S starts at 10 and, with one repeat, gives 10 and 15. The next has no t and starts
    // at 15 + 5 = 20. The last jumps from the 27 where that ended to its own t of 100. Numbers run
    // on from 4 over the gap, without skipping.
    const std::vector<UriChain> want{{"10-4.m4s"}, {"15-5.m4s"}, {"20-6.m4s"}, {"100-7.m4s"}};
    EXPECT_EQ(links->Segments, want);
    ASSERT_EQ(links->Inits.size(), 1u);
    EXPECT_EQ(*links->Inits[0].FirstMedia, want.front());
}

} // namespace
} // namespace velmora
