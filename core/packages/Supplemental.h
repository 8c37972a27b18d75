#pragma once
// The codes a playlist names besides its codecs values: HLS's
// SUPPLEMENTAL-CODECS and DASH's scte214:supplementalCodecs (a Dolby Vision
// layer's code over its base layer's), and an HLS CODECS repeated on its
// line, each tied to the codecs value of the same variant, so that it
// changes with that variant's init segments.

#include "packages/Playlist.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmora {

struct SupplementalAt {
    TextAt Value;
    std::optional<std::size_t> Codecs; // into PlaylistLinks::Codecs: the value on its line or element, or before it
};

std::vector<SupplementalAt> SupplementalCodecs(std::span<const std::uint8_t> text, const PlaylistLinks& links);

} // namespace velmora
