// What a refused file is, from its first bytes: one small image per kind, cut
// to the bytes the kind needs, and files that must not be given a kind.

#include "formats/Recognise.h"
#include "MkvFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace velmora;
using fixtures::Bytes;
using fixtures::mkv::Cat;

namespace {

// A plain literal ends at its first zero byte here, so an image that needs its zeros comes as a
// string_view with its length, as the WAV one does with 16.
Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Fills up to `size` with bytes that differ from one place to the next, and leaves longer input as
// it is. The lone G is 0x47, the sync byte of a transport stream: byte 1 after it is 0x5A ^ 1 =
// 0x5B, and 64 bytes are too few for a second packet to confirm it.
Bytes Padded(Bytes b, std::size_t size = 64)
{
    for (std::size_t i = b.size(); i < size; ++i)
        b.push_back(std::uint8_t(0x5A ^ i));
    return b;
}

// The first page of a logical stream, as flag 0x02 says, with its packet filled to 30 bytes. The
// page takes 27 + 1 + 30 = 58 bytes, so the case cut at 40 still holds the whole Vorbis signature
// and yet must get no kind.
Bytes Bos(std::string_view packet, std::uint32_t serial)
{
    return fixtures::OggPage(Padded(Of(packet), 30), serial, 0x02);
}

// A page without the 0x02 flag, which ends the run of first pages. `kCases` uses it during static
// initialisation, which goes in order of definition, so it has to stay above that table.
const Bytes kNextPage = fixtures::OggPage(Of("data"), 1, 0x00, 1);

// The kind in its English words, as a refusal gives it.
std::optional<std::string> Kind(const Bytes& b)
{
    const auto id = RecogniseContent(b);
    // No kind stays nullopt, so that the result compares directly with the `words` of a case.
    return id ? std::optional(Render(Say(*id))) : std::nullopt;
}

Bytes First(const Bytes& b, std::size_t n)
{
    return Bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size())));
}

struct Case {
    const char* name;
    Bytes bytes;
    // nullopt where no kind must be given.
    std::optional<std::string> words;
};

// Each image but the Ogg ones is at most
// RecogniseMinLen bytes long: the first bytes that a refusal always has.

const Case kCases[] = {
    {"PNG", Of("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"), "a PNG image"},
    {"JPEG", Of("\xFF\xD8\xFF\xE0\0\x10JFIF"), "a JPEG image"},
    {"GIF", Of("GIF89a\x40\0\x30\0"), "a GIF image"},
    {"MPEG program stream", Of(std::string_view("\0\0\1\xBA\x44\0\4\0\4\1", 10)), "an MPEG program stream"},
    {"MPEG transport stream", Of(std::string_view("\x47\x40\x11\x10\0\x42\xF0\x25\0\1", 10)),
     "an MPEG transport stream"},
    {"MPEG transport stream of 192-byte packets", Of(std::string_view("\0\0\0\0\x47\x40\0\x10\0\0\xB0\x0D", 12)),
     "an MPEG transport stream"},
    {"raw H.264", Of(std::string_view("\0\0\0\1\x67\xF4\0\x0A", 8)), "a raw H.264 video stream"},
    {"WAV", Of(std::string_view("RIFF\x2E\x45\0\0WAVEfmt ", 16)), "a WAV audio file"},
    {"MP3 with a tag", Of(std::string_view("ID3\4\0\0\0\0\0\x23TSSE", 14)), "an MP3 audio file"},
    {"MP3 frame", Of("\xFF\xFB\x90\x64"), "an MP3 audio file"},
    {"FLAC", Of(std::string_view("fLaC\0\0\0\x22\x12\0", 10)), "a FLAC audio file"},
    {"Ogg Vorbis", Cat({Bos("\x01vorbis", 1), kNextPage}), "an Ogg Vorbis audio file"},
    {"Ogg Opus", Cat({Bos("OpusHead", 1), kNextPage}), "an Ogg Opus audio file"},
    {"Ogg FLAC",
     Cat({Bos("\x7F"
              "FLAC",
              1),
          kNextPage}),
     "an Ogg FLAC audio file"},
    {"Ogg Theora with Vorbis and an index",
     Cat({Bos(std::string_view("fishead\0", 8), 3), Bos("\x80theora", 1), Bos("\x01vorbis", 2), kNextPage}),
     "an Ogg Theora video"},
    {"Ogg Vorbis and Opus", Cat({Bos("\x01vorbis", 1), Bos("OpusHead", 2), kNextPage}), "an Ogg audio file"},
    {"Ogg of OGM audio alone",
     Cat({Bos(std::string_view("\x01"
                               "audio\0\0\0",
                               9),
              1),
          kNextPage}),
     "an Ogg file without an OGM video stream"},
    {"Ogg Vorbis that ends after its header pages", Bos("\x01vorbis", 1), "an Ogg Vorbis audio file"},

    // Not a refusal's cause, or not known for sure.
    {"AVI", fixtures::MakeAvi("DIVX", "DX50"), std::nullopt},
    {"OGM video", fixtures::MakeOgmPage("DIVX"), std::nullopt},
    {"OGM video after a Vorbis page",
     Cat({Bos("\x01vorbis", 1), fixtures::OggPage(fixtures::OgmVideoPacket("DIVX"), 2, 0x02), kNextPage}),
     std::nullopt},
    {"Ogg cut inside its first page", First(Bos("\x01vorbis", 1), 40), std::nullopt},
    {"text", Of("Just some words, not a video at all."), std::nullopt},
    {"a lone G", Padded(Of("G")), std::nullopt},
    {"no bytes", Bytes(), std::nullopt},
};

class RecogniseTest : public ::testing::TestWithParam<Case> {};

TEST_P(RecogniseTest, TellsTheKindFromTheFirstBytes) { EXPECT_EQ(Kind(GetParam().bytes), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(Kinds, RecogniseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return fixtures::TestName(info.param.name); });

TEST(Recognise, ATransportStreamIsToldBySyncBytesOnePacketApart)
{
    Bytes ts(400, 0xAA);
    ts[0] = ts[188] = 0x47;
    // The top bit of the second byte marks an error, and its low five bits begin the packet id:
    // 0x01 and the 0xAA after it give 0x1AA, not the id 0 of the program association table. That
    // leaves the sync bytes to tell the kind.
    ts[1] = ts[189] = 0x01; // no table, no error
    EXPECT_EQ(Kind(ts), "an MPEG transport stream");
    // The first packet is as before; losing the sync byte 188 bytes after the first is enough to
    // lose the kind.
    ts[188] = 0x48;
    EXPECT_EQ(Kind(ts), std::nullopt);
}

} // namespace
