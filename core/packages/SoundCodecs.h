#pragma once
// The codecs string elements of an init segment's sound tracks, from their
// sample entries: "mp4a.40.2" from an esds box's object type and audio
// object type, "ac-3", "ec-3", "Opus", "fLaC" from the entry's own code.
// For a variant whose playlist gives no CODECS, so that it gets one.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmora {

std::vector<std::string> SoundCodecs(std::span<const std::uint8_t> init);

} // namespace velmora
