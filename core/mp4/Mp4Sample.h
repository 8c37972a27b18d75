#pragma once
// Where a video track's first sync sample lies, found through its sample
// tables (stss, stsc, stsz, stco or co64) or, in a fragmented file, through
// the first track run (trun) of its first movie fragment; and the parameter
// sets that sample carries in its stream.

#include "mp4/Mp4Box.h"
#include "mp4/Mp4Config.h"

#include <optional>

namespace velmora::mp4 {

struct Sample {
    std::uint64_t Offset = 0, Size = 0;
    std::uint32_t Description = 1; // its sample description's index, from 1
    std::uint64_t Number = 1;      // in its track, from 1 (in a fragment, in the fragment's run)
};

struct SampleTables {
    std::optional<Box> Stss, Stsc, Stsz, Stco, Co64;
};

// Nothing when the tables hold no sample (a fragmented file's moov) or no sync sample.
Result<std::optional<Sample>> FirstSyncSample(Reader& reader, const SampleTables& tables);

// What a fragment's track header leaves to the movie's trex box.
struct TrackDefaults {
    std::uint32_t TrackId = 0;
    std::uint32_t Description = 1;
    std::uint32_t SampleSize = 0;
};

// The first sample of the first run of the track in `moof`; nothing when the
// fragment has none.
Result<std::optional<Sample>> FirstFragmentSample(Reader& reader, const Box& moof, const TrackDefaults& track);

// The parameter sets before the sample's first picture data, each read whole;
// at most Mp4MaxNalUnits units are walked and those past them are not looked at.
Result<std::vector<NalUnit>> InBandSets(Reader& reader, const Sample& sample, Family family, std::size_t lengthSize,
                                        std::size_t maxUnits);

} // namespace velmora::mp4
