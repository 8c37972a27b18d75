#pragma once
// The decoder configuration records of MP4 video sample entries: hvcC (HEVC),
// avcC (H.264). Each is read from its payload, already in memory, into the
// parameter sets it carries. A Dolby Vision entry has one of them too, by
// the bitstream of its base layer, and its own record beside it
// (Mp4DolbyVision.h).

#include "FourCC.h"
#include "Sentences.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora::mp4 {

// The configuration record an entry's code needs: hvcC or avcC.
enum class Family { None, Hevc, Avc };

Family EntryFamilyOf(const FourCC& code);

// The code of `family` that promises every parameter set is in the
// configuration box (hvc1, avc1), and the one that does not.
FourCC OutOfBandCode(Family family);
FourCC InBandCode(Family family);

// True for hvc1, avc1, dvh1 and dva1, which promise it.
bool PromisesAllSets(const FourCC& code);

struct NalUnit {
    std::uint8_t Type = 0;
    std::vector<std::uint8_t> Bytes; // header included
};

// HEVC: VPS 32, SPS 33, PPS 34; H.264: SPS 7, PPS 8.
std::uint8_t NalType(Family family, std::uint8_t first);
bool IsParameterSet(Family family, std::uint8_t type);
bool IsVcl(Family family, std::uint8_t type);

struct Config {
    bool Sound = false;
    Sentence Problem;                  // why not, as a phrase of Mp4CannotBecome
    std::size_t LengthSize = 4;        // of the NAL unit lengths in the samples
    std::vector<NalUnit> Sets;         // the parameter sets it holds
    std::vector<std::size_t> Complete; // hvcC: offsets in the payload of the VPS, SPS and PPS array bytes
    bool AllComplete = true;           // hvcC: each of those arrays says it holds every set of its kind
};

Config ReadHvcc(std::span<const std::uint8_t> payload);
Config ReadAvcc(std::span<const std::uint8_t> payload);

// True when `unit`, a parameter set, is one of `config`'s, byte for byte.
bool ConfigHolds(const Config& config, const NalUnit& unit);

} // namespace velmora::mp4
