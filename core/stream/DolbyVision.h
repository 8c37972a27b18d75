#pragma once
// What a Dolby Vision configuration record says of a stream, and which codes
// suit it: its profile decides whether a plain HEVC or H.264 decoder can show
// the base layer, and which players accept which code for it.

#include "FourCC.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velmora {

struct Sentence;

struct DolbyVision {
    int Profile = 0;       // 5, 8, 9, ...
    int Level = 0;         // 1 to 13
    bool Rpu = false;      // the stream carries its reference processing units
    bool El = false;       // an enhancement layer
    bool Bl = false;       // a base layer
    int Compatibility = 0; // the base layer's signal compatibility id: 0 none, 1 HDR10, 2 SDR, 4 HLG, 6 BT.2100
    FourCC Box{};          // the box it was read from: dvcC, dvvC or dvwC
    bool operator==(const DolbyVision&) const = default;
};

// The record's fields from the first bytes of its payload (dvcC, dvvC and
// dvwC share them); nothing where it is too short to hold them.
std::optional<DolbyVision> ReadDolbyVision(std::span<const std::uint8_t> payload);

// "Dolby Vision 8.1, level 6"; "Dolby Vision 5, level 6" for a profile whose
// compatibility id names nothing.
std::string DescribeDolbyVision(const DolbyVision& dv);

// The four codes that may name a Dolby Vision stream's entry: dvh1, dvhe, dva1, dvav.
bool IsDolbyVisionCode(const FourCC& code);

// The words that refuse, without --force, giving a stream with this record
// the code `to`: a base-layer code where no decoder of it can show the
// stream, a Dolby Vision code where players refuse the profile by it.
std::optional<Sentence> DolbyVisionRefusal(const DolbyVision& dv, const FourCC& to);

// What is wrong with a record that contradicts itself, or the entry coded
// `entry` it sits in: none for a sound one. Nothing is planned on such a record.
std::optional<Sentence> DolbyVisionContradiction(const DolbyVision& dv, const FourCC& entry);

// The box type the record's profile calls for: dvcC up to profile 7, dvvC
// for 8 to 10; none beyond.
std::optional<FourCC> DolbyBoxFor(const DolbyVision& dv);

// A word on a change that is allowed but costs the user something; none else.
std::optional<Sentence> DolbyVisionNote(const DolbyVision& dv, const FourCC& to);

} // namespace velmora
