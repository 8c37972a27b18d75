#pragma once
// The Dolby Vision record of an MP4 video sample entry (dvcC, dvvC or dvwC,
// beside its hvcC or avcC), and the codes such an entry can take: by its
// profile, an HEVC-based stream may be hvc1, hev1, dvh1 or dvhe, an
// H.264-based one avc1, avc3, dva1 or dvav, the configuration boxes staying
// as they are. An entry of a Dolby Vision code without its record can take no
// other code, and no entry can take one without it.

#include "Result.h"
#include "mp4/Mp4Box.h"
#include "stream/DolbyVision.h"

#include <optional>
#include <vector>

namespace velmora::mp4 {

// The entry's record among its children, with the box it is in; none where
// it has none or one too short for its fields; a failure for two. `typeAt`
// gets the offset of its box's type.
Result<std::optional<DolbyVision>> DolbyVisionIn(const Region& region, const std::vector<Box>& children,
                                                 const Box& entry, std::uint64_t& typeAt);

// The codes an entry coded `from`, with the record `dv`, can become, those
// that the profile allows only with --force among them; none where `from` is
// not an HEVC, H.264 or Dolby Vision entry code, or is a Dolby Vision one
// without its record.
std::vector<FourCC> DolbyCodesFor(const FourCC& from, const std::optional<DolbyVision>& dv);

// The refusal no --force lifts: a change from or to a Dolby Vision code of
// an entry without its record.
std::optional<Failure> DolbyRecordMissing(const FourCC& from, const FourCC& to, const std::optional<DolbyVision>& dv);

} // namespace velmora::mp4
