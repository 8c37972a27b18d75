#pragma once
// What Apple's players read on a master playlist's EXT-X-STREAM-INF lines
// besides the codes, as the init segments tell it: the video's range, and
// for Dolby Vision the codes of its layers. Such a line changes its length.

#include "FourCC.h"
#include "stream/DolbyVision.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct StreamInfLine {
    std::uint64_t Offset = 0, Length = 0; // of the tag's line, without its line end
    std::string Uri;                      // the line after it that names the variant
};
std::vector<StreamInfLine> StreamInfLines(std::string_view text);

// An EXT-X-STREAM-INF line's attribute as written, unquoted; none where absent.
std::optional<std::string> AttributeOf(std::string_view line, std::string_view name);

// The EXT-X-MEDIA renditions of a type ("AUDIO") in a group: their URIs.
std::vector<std::string> RenditionsOf(std::string_view text, std::string_view type, std::string_view group);

struct VariantVideo {
    FourCC Code;               // its init segment's, once changed
    std::uint8_t Transfer = 0; // the SPS's transfer characteristics; 0 untold
    std::optional<DolbyVision> Dolby;
    std::string Codecs = {}; // the CODECS a line without one gets; empty: none
};

// "PQ", "HLG" or "SDR".
std::string_view VideoRange(const VariantVideo& video);

// The line with VIDEO-RANGE added or mended; for Dolby Vision profile 8 under
// hvc1, SUPPLEMENTAL-CODECS="dvh1.08.LL/db1p" (db4h for 8.4); for profile 5
// under dvh1, its video codecs element "dvh1.05.LL". The line as it was where
// nothing differs. A line without CODECS gets the video's.
std::string AppleLine(std::string_view line, const VariantVideo& video);

} // namespace velmora
