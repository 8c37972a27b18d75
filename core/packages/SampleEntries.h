#pragma once
// What an init segment's sample entries tell a playlist's attributes: the
// codecs string elements of its sound tracks, for a variant whose playlist
// gives no CODECS, and the transfer characteristics of a colr box, for its
// VIDEO-RANGE where the stream's SPS does not say.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// "mp4a.40.2" from an esds box's object type and audio object type; "ac-3",
// "ec-3", "Opus", "fLaC" from the entry's own code.
std::vector<std::string> SoundCodecs(std::span<const std::uint8_t> init);

// The transfer characteristics of the first video entry's nclx colr box; 0 where none says.
std::uint8_t ColrTransfer(std::span<const std::uint8_t> init);

} // namespace velmora
