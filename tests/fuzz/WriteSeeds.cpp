// Writes the tests' built-in fixtures as a seed corpus: WriteSeeds <folder>.

#include "Fixtures.h"
#include "MkvFixtures.h"
#include "Mp4Fixtures.h"

#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    const std::string dir = argv[1];
    fixtures::WriteFile(dir + "/avi", fixtures::MakeAvi("DIVX", "DX50"));
    fixtures::WriteFile(dir + "/avi-zero-codes", fixtures::MakeAvi("", ""));
    fixtures::WriteFile(dir + "/ogm", fixtures::MakeOgmPage("DIVX"));
    fixtures::WriteFile(dir + "/ogm-short", fixtures::MakeOgmPage("XVID", 0));
    using namespace fixtures;
    const Bytes video = List("strl", {Strh("vids", "DIVX"), Strf("DX50")});
    const Bytes audio = List("strl", {Strh("auds", ""), Strf("", 18)});
    WriteFile(dir + "/avi-junk-audio-first",
              RiffAvi({List("hdrl", {Avih(), Chunk("JUNK", Bytes(31)), audio, video}), Chunk("movi", Bytes(8))}));
    Bytes ogm = OggPage(Bytes(30, 1), 1, 0x02);
    const Bytes second = OggPage(OgmVideoPacket("DIVX"), 2, 0x02);
    ogm.insert(ogm.end(), second.begin(), second.end());
    WriteFile(dir + "/ogm-video-second", ogm);
    namespace mkv = fixtures::mkv;
    WriteFile(dir + "/mkv", mkv::MakeMkv(mkv::Master(mkv::TracksId, {mkv::VfwTrack("XVID")})));
    WriteFile(dir + "/mkv-crc", mkv::MakeMkv(mkv::MasterWithCrc(
                                    mkv::TracksId, {mkv::Track(1, 2, "A_PCM/INT/LIT", {}), mkv::VfwTrack("DIVX")}, 2)));
    namespace mp4 = fixtures::mp4;
    const auto mp4File = [&](const std::string& name, auto set) {
        mp4::Mp4Options o;
        set(o);
        WriteFile(dir + "/mp4-" + name, mp4::MakeMp4(o));
    };
    mp4File("moov-last", [](mp4::Mp4Options&) {});
    mp4File("moov-first-large-mdat", [](mp4::Mp4Options& o) { o.MoovFirst = o.LargeMdat = true; });
    mp4File("quicktime-mdat-to-end", [](mp4::Mp4Options& o) { o.Brand = "", o.MdatToEnd = true; });
    mp4File("entries-in-band", [](mp4::Mp4Options& o) {
        o.Entries = {mp4::HevcEntry("hev1"), mp4::EncryptedEntry("hvc1"), mp4::AvcEntry("avc3")};
        o.Sample = mp4::SampleOf({mp4::Vps(), mp4::Sps(1), mp4::Pps(), mp4::IdrSlice()});
    });
    mp4File("fragmented-avc", [](mp4::Mp4Options& o) {
        o.Fragmented = o.AudioFirst = true;
        o.Entries = {mp4::AvcEntry("avc1")};
        o.Sample = mp4::SampleOf({mp4::AvcSps(), mp4::AvcIdr()});
    });
    mp4File("dolby-c2pa", [](mp4::Mp4Options& o) {
        o.Entries = {mp4::VisualEntry("dvh1", {mp4::Box("hvcC", mp4::Hvcc({mp4::Vps(), mp4::Sps(), mp4::Pps()}, true)),
                                               mp4::Box("dvvC", fixtures::Bytes(24, 1))})};
        o.After = {mp4::UuidBox(mp4::C2paType(), fixtures::Bytes(8, 2))};
    });
    fixtures::WriteFile(dir + "/codes", {'X', 'V', 'I', 'D'});
    fixtures::WriteFile(dir + "/codes-latin1", {0xC3, 0xA9, 'a', 0xC2, 0xA0});
    // The package target's: a first byte choosing HLS (even) or DASH (odd), then the playlist.
    const std::string hls = std::string(1, '\0') + "#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\"\n#EXTINF:1,\nseg.m4s\n";
    const std::string dash = "\x01<MPD><Period><AdaptationSet><Representation codecs=\"hev1.1\"><BaseURL>v/init.mp4"
                             "</BaseURL><SegmentBase><Initialization range=\"0-99\"/></SegmentBase></Representation>"
                             "</AdaptationSet></Period></MPD>";
    WriteFile(dir + "/package-hls", Bytes(hls.begin(), hls.end()));
    WriteFile(dir + "/package-dash", Bytes(dash.begin(), dash.end()));
    return 0;
}
