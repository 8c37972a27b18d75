#pragma once
// MP4 and QuickTime images built in code: boxes of each size encoding, the
// configuration records of HEVC and H.264 sample entries, and a small file
// with a video track whose first sync sample lies in its mdat.

#include "Fixtures.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace fixtures::mp4 {

Bytes Be16(std::uint16_t v);
Bytes Be32(std::uint32_t v);
Bytes Be64(std::uint64_t v);
Bytes Cat(const std::vector<Bytes>& parts);

Bytes Box(std::string_view type, const Bytes& payload);
Bytes Box(std::string_view type, const std::vector<Bytes>& children);
Bytes LargeBox(std::string_view type, const Bytes& payload); // size 1 and a 64-bit size
Bytes OpenBox(std::string_view type, const Bytes& payload);  // size 0: to the end of the file
Bytes UuidBox(const Bytes& userType, const Bytes& payload);
Bytes FullBox(std::string_view type, std::uint8_t version, std::uint32_t flags, const Bytes& payload);
Bytes Ftyp(std::string_view major = "isom");

// The C2PA manifest box's user type.
Bytes C2paType();

// HEVC NAL units: a two-byte header of `type`, then `body`.
Bytes HevcNal(std::uint8_t type, const Bytes& body);
Bytes Vps();
Bytes Sps(std::uint8_t variant = 0); // another variant differs in one byte
Bytes Pps();
Bytes IdrSlice();
// H.264 NAL units: one header byte.
Bytes AvcSps();
Bytes AvcPps();
Bytes AvcIdr();

// An hvcC payload: one array per NAL unit type of `units`, in their order.
Bytes Hvcc(const std::vector<Bytes>& units, bool complete = false, std::uint8_t version = 1);
Bytes Avcc(const std::vector<Bytes>& sps, const std::vector<Bytes>& pps);
// NAL units as a sample holds them: each after its 4-byte length.
Bytes SampleOf(const std::vector<Bytes>& units);

// A visual sample entry: its 78 bytes of fields, then `children`.
Bytes VisualEntry(std::string_view type, const std::vector<Bytes>& children);
Bytes HevcEntry(std::string_view type, const Bytes& hvcc = Hvcc({Vps(), Sps(), Pps()}));
Bytes AvcEntry(std::string_view type);
// An encrypted entry: encv with the original format in sinf/frma.
Bytes EncryptedEntry(std::string_view original);

// A trak of one sample at `sampleOffset` described by its first entry.
Bytes Trak(std::string_view handler, const std::vector<Bytes>& entries, std::uint64_t sampleOffset,
           std::uint32_t sampleSize, std::uint32_t trackId = 1);

// A Dolby Vision configuration record of 24 bytes (dvcC, dvvC, dvwC):
// version 1.0, then the profile, level, flags and base-layer compatibility
// id, then reserved zeros. Debian's ffmpeg writes none.
Bytes DolbyRecord(int profile, int level, int compatibility, bool rpu = true, bool el = false, bool bl = true);

struct Mp4Options {
    std::string Brand = "isom"; // empty: no ftyp, as old QuickTime files
    std::vector<Bytes> Entries = {HevcEntry("hev1")};
    Bytes Sample = SampleOf({IdrSlice()}); // the first sync sample
    bool MoovFirst = false;
    bool AudioFirst = false;                   // a sound track before the video track
    bool LargeMdat = false;                    // the mdat's size in 64 bits
    bool MdatToEnd = false;                    // the mdat last, of size 0
    bool Fragmented = false;                   // the sample in a moof's trun; implies the moov first
    std::vector<std::vector<Bytes>> MoreVideo; // the entries of further video tracks, over the same sample
    std::vector<Bytes> MoovExtra;              // more boxes in the moov
    std::vector<Bytes> Before, After;          // more top-level boxes
};

Bytes MakeMp4(const Mp4Options& options = {});

// A file whose video track has `samples` one after another in one chunk of
// the first of `entries`, and the sync samples `sync` (numbers from 1; none:
// no stss); with a second entry, the samples from number `secondFrom` on
// are a second chunk, of the second entry.
Bytes MakeMp4OfSamples(const std::vector<Bytes>& samples, const std::vector<std::uint32_t>& sync,
                       const std::vector<Bytes>& entries = {HevcEntry("hev1")}, std::uint32_t secondFrom = 0);

// The moov of MakeMp4 for a sample at `sampleOffset`.
Bytes Moov(const Mp4Options& options, std::uint64_t sampleOffset);

} // namespace fixtures::mp4
