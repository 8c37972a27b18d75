#pragma once
// Small file images built in code, and a temporary folder to put them in.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// The usual AVI header: RIFF AVI, hdrl with a 56-byte avih, the video stream's
// strl with a 56-byte strh and its strf, then LIST movi with one MPEG-4 Part 2
// frame (240 bytes in all).
Bytes MakeAvi(std::string_view handler, std::string_view compression);

// RIFF pieces for headers of other layouts. Chunks are padded to even sizes.
Bytes Chunk(std::string_view tag, const Bytes& data);
Bytes List(std::string_view type, const std::vector<Bytes>& children);
Bytes RiffAvi(const std::vector<Bytes>& children); // "RIFF" ... "AVI " with these chunks
Bytes Avih();
Bytes Strh(std::string_view type, std::string_view handler, std::size_t size = 56);
Bytes Strf(std::string_view compression, std::size_t size = 40); // BitmapInfo(compression, size, size)
// A BITMAPINFOHEADER of `len` bytes whose biSize is `biSize`; shorter than
// 20 bytes, it holds only part of the code, or none of it.
Bytes BitmapInfo(std::string_view compression, std::uint32_t biSize = 40, std::size_t len = 40);
std::size_t Find(const Bytes& b, std::string_view what); // first offset, or npos
std::size_t Find(const Bytes& b, const Bytes& what);

// An Ogg page around one packet, with its checksum.
Bytes OggPage(const Bytes& packet, std::uint32_t serial, std::uint8_t flags, std::uint32_t sequence = 0);
Bytes OgmVideoPacket(std::string_view subtype);

// A single-packet Ogg page carrying an OGM video stream header, with a valid
// checksum. `extra` adds bytes to the packet after the subtype.
Bytes MakeOgmPage(std::string_view subtype, std::size_t extra = 40);

// CRC of the Ogg page checksum, computed bit by bit, independent of the table.
std::uint32_t ReferenceOggCrc(const Bytes& page);
void SetReferenceChecksum(Bytes& page);

void PutTag(Bytes& b, std::size_t at, std::string_view tag);
std::string TagAt(const Bytes& b, std::size_t at); // the four bytes at `at`, as they are
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v);
// `b` with the byte at `at` set to `v`.
Bytes WithByte(Bytes b, std::size_t at, std::uint8_t v);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Writes `bytes` to the file `name` in the folder; gives its path.
    std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::filesystem::path path_;
};

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

// Offsets at which two byte strings differ; a length change shows as a difference.
std::vector<std::size_t> DiffOffsets(const Bytes& a, const Bytes& b);
// The offsets of half-open ranges [from, to), in order.
std::vector<std::size_t> Ranges(std::initializer_list<std::pair<std::size_t, std::size_t>> ranges);

// Real tools at test time: whether one is installed, a command's exit status
// with its output thrown away, and a command's standard output.
bool HaveTool(const std::string& tool);
int RunQuiet(const std::string& command);
std::string Output(const std::string& command);
// The code of a file's first video stream as ffprobe reads it: "XVID".
std::string ProbeTag(const std::string& path);
// ffmpeg inputs: `count` tones, then a small test picture, mapped tones first.
std::string TonesThenVideo(int count);

// A type-1 DV AVI ("iavs", one interleaved stream) that dvgrab makes in
// `dir` from a second of DV that ffmpeg makes; empty when it made none.
// Reading a file, dvgrab now and then never exits or stops early: each try
// has a short time limit, a few are made, and what it wrote is looked at.
std::string TypeOneDvFromDvgrab(const TempDir& dir);

// A readable test name from a case's description.
std::string TestName(std::string description);

} // namespace fixtures
