#include "mp4/Mp4SampleChecks.h"

#include <algorithm>

namespace velmora {

using mp4::Damaged;
using mp4::Describe;
using mp4::Number;

// Sample 1, the first sample of each further description, and a spread
// of sync samples (every one when thorough); false when the tables hold
// no sample, as a fragmented file's do.
Result<bool> Mp4SampleChecks::CheckSamples(mp4::SampleTables& tables, std::vector<EntryRead>& entries)
{
    auto starts = mp4::DescriptionStarts(reader_, tables, entries.size());
    if (!starts)
        return starts.Error();
    Checked done;
    starts->insert(starts->begin(), 1);
    for (std::uint64_t number : *starts) {
        auto checked = CheckSample(tables, entries, number, done, UINT64_MAX);
        if (!checked)
            return checked.Error();
        if (number == 1 && !*checked)
            return false;
    }
    // The spread lies all over the tables and the samples: reading ahead
    // around each of its few entries would read far more than it needs.
    reader_.Exact(true);
    const std::uint64_t bytes = reader_.BytesRead();
    const std::size_t reads = reader_.Reads();
    auto checked = CheckSpread(tables, entries, done);
    reader_.Exact(false);
    spreadBytes_ += reader_.BytesRead() - bytes;
    spreadReads_ += reader_.Reads() - reads;
    if (!checked)
        return checked.Error();
    return true;
}

// The spread's samples are placed first and the file told of them all,
// so that the storage fetches them together; then each is checked.
Status Mp4SampleChecks::CheckSpread(mp4::SampleTables& tables, std::vector<EntryRead>& entries, Checked& done)
{
    const std::uint64_t before = reader_.BytesRead();
    auto sync = mp4::SyncSamples(reader_, tables, thorough_ ? 0 : Mp4SyncSpread);
    if (!sync)
        return sync.Error();
    std::vector<mp4::Sample> placed;
    for (std::uint64_t number : *sync) {
        if (number == 0 || done.count(number))
            continue;
        // Within the spread's bound, less what the samples' own bytes
        // take: a sample deep in a long chunk whose sizes would pass it
        // is left.
        const std::uint64_t used = reader_.BytesRead() - before, reserve = kSpreadReserve * (placed.size() + 1);
        const std::uint64_t left = used + reserve < Mp4SpreadRead ? Mp4SpreadRead - used - reserve : 0;
        const auto sample = mp4::SampleAt(reader_, tables, number, thorough_ ? UINT64_MAX : left);
        if (!sample)
            return sample.Error();
        if (*sample)
            placed.push_back(**sample);
    }
    for (const mp4::Sample& sample : placed)
        reader_.WillRead(sample.Offset, std::min<std::uint64_t>(sample.Size, kSpreadAhead));
    for (const mp4::Sample& sample : placed) {
        done.emplace(sample.Number, Mp4Sample{sample.Offset, sample.Size, sample.Description - 1});
        ++samplesChecked_;
        if (auto checked = CheckInBand(sample, entries, kSpreadAhead); !checked)
            return checked;
    }
    // The stream is told by a sync sample where there is one.
    if (const auto first = sync->empty() ? done.end() : done.find(sync->front()); first != done.end() && !tracks_)
        firstSample_ = first->second;
    return Done{};
}

// Checks sample `number` once; false when it could not be placed.
Result<bool> Mp4SampleChecks::CheckSample(mp4::SampleTables& tables, std::vector<EntryRead>& entries,
                                          std::uint64_t number, Checked& done, std::uint64_t maxSizes)
{
    if (number == 0 || done.count(number))
        return true;
    const auto sample = mp4::SampleAt(reader_, tables, number, maxSizes);
    if (!sample)
        return sample.Error();
    if (!*sample)
        return false;
    const Mp4Sample placed{(*sample)->Offset, (*sample)->Size, (*sample)->Description - 1};
    done.emplace(number, placed);
    ++samplesChecked_;
    if (auto checked = CheckInBand(**sample, entries, done.size() == 1 ? kFirstAhead : kSpreadAhead); !checked)
        return checked.Error();
    if (done.size() == 1 && tracks_ == 0)
        firstSample_ = placed;
    return true;
}

// Marks the entry the sample names when a parameter set in it is not its configuration box's.
Status Mp4SampleChecks::CheckInBand(const mp4::Sample& sample, std::vector<EntryRead>& entries, std::size_t ahead)
{
    if (sample.Offset < moov_.End && sample.Offset + sample.Size > moov_.Offset)
        return Damaged(
            Say(SentenceId::Mp4SampleInMoov, {Number(sample.Number), Number(sample.Offset), Describe(moov_)}));
    if (sample.Description == 0 || sample.Description > entries.size())
        return Damaged(Say(SentenceId::Mp4SampleDescription,
                           {Number(sample.Number), Number(sample.Description), Number(entries.size())}));
    EntryRead& entry = entries[sample.Description - 1];
    const mp4::Family family = mp4::EntryFamilyOf(entry.Entry.Code);
    if (family == mp4::Family::None || !entry.Config.Sound || entry.Entry.InBandProblem)
        return Done{};
    // An entry that already promises every parameter set out of band can
    // be made to promise nothing new: its samples' bytes are not read.
    if (mp4::PromisesAllSets(entry.Entry.Code) && entry.Config.AllComplete)
        return Done{};
    const auto found = mp4::InBandSets(reader_, sample, family, entry.Config.LengthSize, ahead);
    if (!found)
        return found.Error();
    if (!found->Walked)
        entry.Entry.InBandProblem = Say(SentenceId::Mp4SliceNotReached, {Number(sample.Number)});
    else if (std::any_of(found->Sets.begin(), found->Sets.end(),
                         [&](const mp4::NalUnit& unit) { return !mp4::ConfigHolds(entry.Config, unit); }))
        entry.Entry.InBandProblem = Say(SentenceId::Mp4InBandDiffers, {Number(sample.Number)});
    return Done{};
}

} // namespace velmora
