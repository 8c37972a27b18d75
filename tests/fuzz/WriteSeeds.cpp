// Writes the tests' built-in fixtures as a seed corpus: WriteSeeds <folder>.

#include "Fixtures.h"
#include "MkvFixtures.h"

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
    WriteFile(dir + "/mkv-crc",
              mkv::MakeMkv(mkv::MasterWithCrc(mkv::TracksId, {mkv::Track(1, 2, "A_PCM/INT/LIT", {}), mkv::VfwTrack("DIVX")}, 2)));
    fixtures::WriteFile(dir + "/codes", {'X', 'V', 'I', 'D'});
    fixtures::WriteFile(dir + "/codes-latin1", {0xC3, 0xA9, 'a', 0xC2, 0xA0});
    return 0;
}
