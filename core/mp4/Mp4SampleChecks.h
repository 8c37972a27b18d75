#pragma once
// The in-band checks of the MP4 walk: which samples of a video track it
// reads (sample 1, the first of each further description, a spread of sync
// samples, or every one when thorough), within what bound, and whether the
// parameter sets a sample carries are its configuration box's.

#include "mp4/Mp4Box.h"
#include "mp4/Mp4Config.h"
#include "mp4/Mp4Sample.h"
#include "mp4/Mp4Walk.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace velmora {

// Bytes of a sample read at once: the first sample's parameter sets and
// SEI in one read; a little for each sample of the spread.
inline constexpr std::size_t kFirstAhead = 1024, kSpreadAhead = 128;
inline constexpr std::uint64_t kSpreadReserve = 2 * kSpreadAhead; // of the spread's bound, for each of its samples
// The samples of a track already checked, by number.
using Checked = std::map<std::uint64_t, Mp4Sample>;

struct EntryRead {
    Mp4Entry Entry;
    mp4::Config Config;
};

// The walk's reader and what its checks of samples found; the walk derives
// from it.
class Mp4SampleChecks {
protected:
    Mp4SampleChecks(HeaderSource& source, const Mp4WalkOptions& options)
        : reader_(source, options.Thorough ? Mp4MaxThoroughRead : Mp4MaxRead, options.Exact),
          thorough_(options.Thorough)
    {
    }

    // Sample 1, the first sample of each further description, and a spread
    // of sync samples (every one when thorough); false when the tables hold
    // no sample, as a fragmented file's do.
    Result<bool> CheckSamples(mp4::SampleTables& tables, std::vector<EntryRead>& entries);
    // The spread's samples are placed first and the file told of them all,
    // so that the storage fetches them together; then each is checked.
    Status CheckSpread(mp4::SampleTables& tables, std::vector<EntryRead>& entries, Checked& done);
    // Checks sample `number` once; false when it could not be placed.
    Result<bool> CheckSample(mp4::SampleTables& tables, std::vector<EntryRead>& entries, std::uint64_t number,
                             Checked& done, std::uint64_t maxSizes);

    // Marks the entry the sample names when a parameter set in it is not its configuration box's.
    Status CheckInBand(const mp4::Sample& sample, std::vector<EntryRead>& entries, std::size_t ahead);

    mp4::Reader reader_;
    mp4::Box moov_;
    bool thorough_ = false;
    std::size_t tracks_ = 0; // the video tracks read so far
    std::uint64_t spreadBytes_ = 0;
    std::size_t spreadReads_ = 0, samplesChecked_ = 0;
    std::optional<Mp4Sample> firstSample_;
};

} // namespace velmora
