#pragma once
// Where a video track's first sync sample lies, found through its sample
// tables (stss, stsc, stsz, stco or co64) or, in a fragmented file, through
// the first track run (trun) of its first movie fragment; and the parameter
// sets that sample carries in its stream.

#include "mp4/Mp4Box.h"
#include "mp4/Mp4Config.h"

#include <cstdint>
#include <optional>

namespace velmora::mp4 {

struct Sample {
    std::uint64_t Offset = 0, Size = 0;
    std::uint32_t Description = 1; // its sample description's index, from 1
    std::uint64_t Number = 1;      // in its track, from 1 (in a fragment, in the fragment's run)
};

// Where a walk of stsc's runs of chunks stands: run `Run` begins at sample
// `FirstSample`, after chunk `FirstChunk`.
struct RunCursor {
    std::uint64_t Run = 0, FirstSample = 1, FirstChunk = 0;
};

struct SampleTables {
    std::optional<Box> Stss, Stsc, Stsz, Stco, Co64;
    RunCursor Runs; // where the last sample placed left the walk of stsc
};

// Sample `number` (from 1), placed by the tables; nothing when they hold no
// sample (a fragmented file's moov), or when placing it would read about
// more than `budget` bytes of stsc and stsz (the runs of chunks before it,
// from the last sample placed, and the sizes before it in its chunk).
Result<std::optional<Sample>> SampleAt(Reader& reader, SampleTables& tables, std::uint64_t number,
                                       std::uint64_t budget = UINT64_MAX);

// The numbers of the sync samples to check, in order: `most` of them spread
// evenly over the track, its first and last included (every one for 0).
Result<std::vector<std::uint64_t>> SyncSamples(Reader& reader, const SampleTables& tables, std::size_t most);

// For each of `entries` sample descriptions, the first sample it describes
// by the runs of chunks of stsc; 0 for one that describes none.
Result<std::vector<std::uint64_t>> DescriptionStarts(Reader& reader, const SampleTables& tables, std::size_t entries);

// What a fragment's track header leaves to the movie's trex box.
struct TrackDefaults {
    std::uint32_t TrackId = 0;
    std::uint32_t Description = 1;
    std::uint32_t SampleSize = 0;
};

// The first sample of the first run of the track in `moof`; nothing when the
// fragment has none.
Result<std::optional<Sample>> FirstFragmentSample(Reader& reader, const Box& moof, const TrackDefaults& track);

// A sample's NAL units walked to its first slice, whatever precedes it, up
// to this many: a walk that stops there has not checked the sample.
inline constexpr std::size_t MaxNalUnitsToSlice = 4096;

struct InBand {
    std::vector<NalUnit> Sets; // the parameter sets before the first slice, each read whole
    bool Walked = false;       // the walk reached the first slice or the sample's end
};

// The parameter sets `sample` carries; `ahead` bytes of it are read at once,
// the rest only where a unit's header or a set lies.
Result<InBand> InBandSets(Reader& reader, const Sample& sample, Family family, std::size_t lengthSize,
                          std::size_t ahead);

} // namespace velmora::mp4
