/*
 * Builds small AVI and OGM images byte by byte, moves them to and from disk, and runs command-line
 * tools whose output tests can compare with. The larger builders are layered: tags and
 * little-endian numbers go into a zeroed buffer, chunks wrap data, lists wrap chunks, and Ogg
 * pages get their checksum once the other bytes are in place. Sizes and checksums are computed
 * here from the definition of each format, so a test has something independent to hold the program
 * to. File helpers throw when a write fails, while a failed read or command shows as an empty
 * result or a non-zero status.
 */
#include "Fixtures.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fixtures {

// Writes exactly four bytes: a shorter tag is filled up with zeros and a longer one is cut. The
// index is not checked, so the buffer must already reach `at + 4`.
void PutTag(Bytes& b, std::size_t at, std::string_view tag)
{
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = i < tag.size() ? std::uint8_t(tag[i]) : 0;
}

std::string TagAt(const Bytes& b, std::size_t at)
{
    return std::string(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 4));
}

void PutLe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

// Takes the buffer by value, so the caller's image stays as it was. Unlike the Put helpers, an
// offset past the end throws, through `at`.
Bytes WithByte(Bytes b, std::size_t at, std::uint8_t v)
{
    b.at(at) = v;
    return b;
}

// Writes the header at fixed offsets, so tests can name positions directly: the handler is at 112
// and the compression at 180, which is 164 plus 8 for the chunk header and 16 into the bitmap
// header.
Bytes MakeAvi(std::string_view handler, std::string_view compression)
{
    Bytes b(240, 0);
    PutTag(b, 0, "RIFF");
    // A RIFF size leaves out its own tag and size field: 240 - 8 = 232.
    PutLe32(b, 4, std::uint32_t(b.size() - 8));
    PutTag(b, 8, "AVI ");
    PutTag(b, 12, "LIST");
    PutLe32(b, 16, 192); // hdrl: "hdrl", avih and the strl list
    PutTag(b, 20, "hdrl");
    PutTag(b, 24, "avih");
    PutLe32(b, 28, 56);
    for (std::size_t i = 32; i < 88; ++i)
        b[i] = std::uint8_t(i); // a recognisable main header
    PutTag(b, 88, "LIST");
    // The "strl" tag, the strh chunk (8 + 56) and the strf chunk (8 + 40) make 116. Counted from
    // 96 that ends at 212, where hdrl ends too (20 + 192) and movi begins.
    PutLe32(b, 92, 4 + 64 + 48);
    PutTag(b, 96, "strl");
    PutTag(b, 100, "strh");
    PutLe32(b, 104, 56);
    PutTag(b, 108, "vids");
    PutTag(b, 112, handler);
    const Bytes strf = Chunk("strf", BitmapInfo(compression));
    std::copy(strf.begin(), strf.end(), b.begin() + 164);
    // The movie data: one frame, an MPEG-4 Part 2 I-VOP, as the codes the
    // tests give mostly claim.
    const Bytes movi = List("movi", {Chunk("00dc", {0, 0, 1, 0xB6, 0x10, 0xA5, 0xA6, 0xA7})});
    // The list takes 12 bytes and its one chunk 16, which fills the image exactly to 240. A longer
    // frame would be copied past the end unless the buffer and the RIFF size grow with it.
    std::copy(movi.begin(), movi.end(), b.begin() + 212);
    return b;
}

// The packet is a type byte, eight bytes of stream type and the four-byte subtype, 13 in all, then
// `extra` filler bytes. It starts at 28, after the 27-byte page header and one lacing value.
Bytes MakeOgmPage(std::string_view subtype, std::size_t extra)
{
    const std::size_t packet = 13 + extra;
    // A lacing value of 255 says the packet goes on in another segment, so one segment holds at
    // most 254 bytes and `extra` may be at most 241.
    if (packet >= 255)
        throw std::invalid_argument("one segment only");
    Bytes b(28 + packet, 0);
    PutTag(b, 0, "OggS");
    b[5] = 0x02; // beginning of stream
    PutLe32(b, 14, 0x1234ABCD);
    b[26] = 1;
    b[27] = std::uint8_t(packet);
    b[28] = 1;
    const char video[] = "video";
    std::copy(video, video + 5, b.begin() + 29);
    PutTag(b, 37, subtype);
    for (std::size_t i = 41; i < b.size(); ++i)
        b[i] = std::uint8_t(i * 7);
    // Comes last, because the checksum covers the whole page; a byte changed later makes it stale.
    SetReferenceChecksum(b);
    return b;
}

// The size field holds the length without the padding byte: five bytes of data give a 14-byte
// chunk whose size field says 5.
Bytes Chunk(std::string_view tag, const Bytes& data)
{
    Bytes b(8 + data.size() + data.size() % 2, 0);
    PutTag(b, 0, tag);
    PutLe32(b, 4, std::uint32_t(data.size()));
    std::copy(data.begin(), data.end(), b.begin() + 8);
    return b;
}

Bytes List(std::string_view type, const std::vector<Bytes>& children)
{
    Bytes data(4);
    PutTag(data, 0, type);
    for (const Bytes& child : children)
        data.insert(data.end(), child.begin(), child.end());
    return Chunk("LIST", data);
}

// A RIFF file has the same layout as a LIST chunk, so only the outer tag is replaced; the size is
// already right.
Bytes RiffAvi(const std::vector<Bytes>& children)
{
    Bytes riff = List("AVI ", children);
    PutTag(riff, 0, "RIFF");
    return riff;
}

Bytes Avih()
{
    Bytes data(56);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i);
    return Chunk("avih", data);
}

// `size` must be at least 8, since the type and the handler are written without a bounds check.
Bytes Strh(std::string_view type, std::string_view handler, std::size_t size)
{
    Bytes data(size, 0x11);
    PutTag(data, 0, type);
    PutTag(data, 4, handler);
    return Chunk("strh", data);
}

Bytes Strf(std::string_view compression, std::size_t size)
{
    return Chunk("strf", BitmapInfo(compression, std::uint32_t(size), size));
}

Bytes BitmapInfo(std::string_view compression, std::uint32_t biSize, std::size_t len)
{
    // The buffer is at least 20 bytes while the fixed fields are written, and is cut to `len` at
    // the end. A `len` of 18 thus keeps only the first two bytes of the code, while `biSize` still
    // says whatever the caller asked for.
    Bytes b(std::max<std::size_t>(len, 20), 0);
    PutLe32(b, 0, biSize);
    PutLe32(b, 4, 64); // biWidth
    PutLe32(b, 8, 48); // biHeight
    b[12] = 1;         // biPlanes
    b[14] = 24;        // biBitCount
    PutTag(b, 16, compression);
    for (std::size_t i = 20; i < b.size(); ++i)
        b[i] = std::uint8_t(0x40 + i);
    b.resize(len);
    return b;
}

std::size_t Find(const Bytes& b, std::string_view what) { return Find(b, Bytes(what.begin(), what.end())); }

std::size_t Find(const Bytes& b, const Bytes& what)
{
    const auto it = std::search(b.begin(), b.end(), what.begin(), what.end());
    return it == b.end() ? std::string_view::npos : std::size_t(it - b.begin());
}

Bytes OggPage(const Bytes& packet, std::uint32_t serial, std::uint8_t flags, std::uint32_t sequence)
{
    Bytes page(27, 0);
    PutTag(page, 0, "OggS");
    page[5] = flags;
    PutLe32(page, 14, serial);
    PutLe32(page, 18, sequence);
    std::size_t left = packet.size();
    // Splits the packet length into lacing values, where one below 255 ends the packet. 300 bytes
    // give 255, 45; 510 give 255, 255, 0; an empty packet gives a single 0.
    do {
        const std::size_t lace = std::min<std::size_t>(left, 255);
        page.push_back(std::uint8_t(lace));
        left -= lace;
        if (lace < 255)
            break;
    } while (true);
    // Counts the lacing values, so it must run before the packet is appended. The count is one
    // byte, which limits a packet to 65,024 bytes.
    page[26] = std::uint8_t(page.size() - 27);
    page.insert(page.end(), packet.begin(), packet.end());
    SetReferenceChecksum(page);
    return page;
}

Bytes OgmVideoPacket(std::string_view subtype)
{
    Bytes packet(57, 0x33);
    packet[0] = 1;
    const char video[8] = {'v', 'i', 'd', 'e', 'o', 0, 0, 0};
    std::copy(video, video + 8, packet.begin() + 1);
    PutTag(packet, 9, subtype);
    return packet;
}

// Ogg's CRC takes the highest bit first, starts at zero and has no final inversion. Bytes 22 to
// 25, the checksum field, count as zero, so the result is the same whether or not the page already
// carries a checksum.
std::uint32_t ReferenceOggCrc(const Bytes& page)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        for (int bit = 7; bit >= 0; --bit) {
            const bool in = (byte >> bit) & 1;
            const bool top = crc >> 31;
            crc <<= 1;
            if (in != top)
                crc ^= 0x04C11DB7u;
        }
    }
    return crc;
}

void SetReferenceChecksum(Bytes& page) { PutLe32(page, 22, ReferenceOggCrc(page)); }

TempDir::TempDir()
{
#ifdef _WIN32
    // No mkdtemp: a random name, made only if it was not there.
    std::random_device random;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(random()));
        // False means the name was taken, so another is tried; a real error throws instead of
        // looping.
        if (std::filesystem::create_directory(path_))
            return;
    }
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, which is why the pattern is a writable string and becomes
    // the path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
#endif
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Undo chmods of tests so the folder can go.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Put(const std::string& name, const Bytes& bytes) const
{
    WriteFile(File(name), bytes);
    return File(name);
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Catches a failed open as well, because writing to a stream that did not open leaves it
    // failed.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A file that is missing or cannot be opened reads as empty, the same as an empty file.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Past the end of the shorter string every offset counts as different: {1, 2} against {1, 3, 4}
// gives 1 and 2.
std::vector<std::size_t> DiffOffsets(const Bytes& a, const Bytes& b)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            out.push_back(i);
    return out;
}

std::vector<std::size_t> Ranges(std::initializer_list<std::pair<std::size_t, std::size_t>> ranges)
{
    std::vector<std::size_t> out;
    for (const auto& [from, to] : ranges)
        for (std::size_t i = from; i < to; ++i)
            out.push_back(i);
    return out;
}

// Distinct descriptions can end up equal ("a b" and "a-b" both give "a_b"), and names within one
// test suite must differ.
std::string TestName(std::string description)
{
    for (char& c : description)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return description;
}

bool HaveTool(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// The redirections are appended to the text, so in a command joined with && they apply to its last
// part only. Zero means success.
int RunQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Strips line ends from the end only, and drops the exit status: a command that fails without
// printing gives an empty string.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, pipe))
            out += buf;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::string TypeOneDvFromDvgrab(const TempDir& dir)
{
    const std::string folder = dir.Path().string();
    if (RunQuiet("ffmpeg -nostdin -y -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=sample_rate=48000 "
                 "-t 1 -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -ac 2 -f dv '" +
                 folder + "/in.dv'") != 0)
        return {};
    const std::string avi = dir.File("dv-001.avi");
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Old output is removed first, so a file left by an earlier try cannot be taken for this
        // one. The status is ignored, since a run stopped by the time limit may still have written
        // enough.
        RunQuiet("cd '" + folder + "' && rm -f dv-*.avi && timeout -k 1 5 dvgrab -f dv1 -I in.dv dv- </dev/null");
        const Bytes made = ReadFile(avi);
        // The stream type must stand near the start, in the header; when it is absent, Find gives
        // npos, which fails the comparison.
        if (made.size() > 100000 && Find(made, "iavs") < 200)
            return avi;
    }
    return {};
}

std::string ProbeTag(const std::string& path)
{
    return Output("ffprobe -v error -select_streams v:0 -show_entries stream=codec_tag_string -of "
                  "default=nw=1:nk=1 '" +
                  path + "'");
}

// For a count of 2 the tones are inputs 0 and 1, at 200 and 210 Hz, and the picture is input 2.
// Maps are gathered apart because they are output options and must follow the last input, as `-t
// 1` does.
std::string TonesThenVideo(int count)
{
    std::string inputs, maps;
    for (int i = 0; i < count; ++i) {
        inputs += " -f lavfi -i sine=duration=1:frequency=" + std::to_string(200 + 10 * i);
        maps += " -map " + std::to_string(i) + ":a";
    }
    return inputs + " -f lavfi -i testsrc=size=64x48:rate=10 -t 1" + maps + " -map " + std::to_string(count) + ":v";
}

} // namespace fixtures
