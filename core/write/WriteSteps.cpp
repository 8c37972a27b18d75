#include "write/WriteSteps.h"

#include "Bytes.h"
#include "Words.h"
#include "checksum/Checksums.h"

#include <algorithm>

namespace velmora {

void PrepareLoaded(std::span<std::uint8_t> headerBuf, const HeaderLayout& layout)
{
    for (const ChecksumField& sum : layout.Checksums)
        if (sum.Kind == ChecksumKind::OggPage && sum.Offset + 4 <= headerBuf.size())
            WriteLe32(headerBuf, std::size_t(sum.Offset), 0);
}

namespace {

bool Same(const Regions& a, const Regions& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Region& x, const Region& y) { return x.Offset == y.Offset && x.Bytes == y.Bytes; });
}

// Each region of `like` read again from the file, at its offset and length.
Result<Regions> ReadRegionsLike(File& file, const Regions& like)
{
    Regions now;
    for (const Region& region : like) {
        Region again{region.Offset, std::vector<std::uint8_t>(region.Bytes.size())};
        const auto got = file.ReadAt(region.Offset, again.Bytes);
        if (!got)
            return got.Error();
        again.Bytes.resize(*got);
        now.push_back(std::move(again));
    }
    return now;
}

bool HoldsChecksum(const Region& region, const HeaderLayout& layout)
{
    return std::any_of(layout.Checksums.begin(), layout.Checksums.end(),
                       [&](const ChecksumField& sum) { return region.Holds(sum.Offset, sum.Offset + 4); });
}

} // namespace

Result<Regions> CheckStillLoaded(File& file, const Expected& expected, const std::string& path)
{
    const auto changed = [&](WordsId why) {
        return During(Fail(FailureKind::Changed, Say(why)), FailureStep::Check, path);
    };
    if (!file.Identity().SameFileAs(expected.Identity))
        return changed(WordsId::OtherFileNow);
    if (file.Identity().Size != expected.Identity.Size)
        return changed(WordsId::LengthChanged);
    auto now = ReadRegionsLike(file, expected.Loaded);
    if (!now)
        return During(now.Error(), FailureStep::ReadAgain, path);
    const bool sameHeader = Same(*now, expected.Loaded) || Same(*now, expected.LastWritten);
    if (sameHeader && file.Identity().SameTimes(expected.Identity))
        return now;
    if (expected.EarlierWriteTorn)
        return changed(WordsId::EarlierApplyTorn);
    if (!sameHeader)
        return changed(WordsId::HeaderChangedByOther);
    return changed(WordsId::WrittenByOther);
}

std::vector<ByteRun> ChangedRuns(const Regions& onDisk, const Regions& wanted, const HeaderLayout& layout)
{
    std::vector<ByteRun> runs;
    for (std::size_t r = 0; r < wanted.size() && r < onDisk.size(); ++r) {
        const Region& want = wanted[r];
        const bool oneRun = HoldsChecksum(want, layout);
        const std::size_t firstRun = runs.size();
        for (std::size_t i = 0; i < want.Bytes.size() && i < onDisk[r].Bytes.size(); ++i) {
            if (onDisk[r].Bytes[i] == want.Bytes[i])
                continue;
            const std::uint64_t at = want.Offset + i;
            if (runs.size() > firstRun && (runs.back().To == at || oneRun))
                runs.back().To = at + 1;
            else
                runs.push_back({at, at + 1});
        }
    }
    return runs;
}

std::vector<RunChange> RunsToWrite(const Regions& onDisk, const Regions& wanted, const HeaderLayout& layout)
{
    std::vector<RunChange> runs;
    for (const ByteRun& run : ChangedRuns(onDisk, wanted, layout)) {
        const std::size_t len = std::size_t(run.To - run.From);
        const auto old = BytesAt(onDisk, run.From, len), now = BytesAt(wanted, run.From, len);
        runs.push_back({run.From, {old.begin(), old.end()}, {now.begin(), now.end()}});
    }
    return runs;
}

Result<Written> WriteChanges(File& file, const Regions& onDisk, const Regions& wanted, const HeaderLayout& layout,
                             const std::string& path)
{
    Written written{ChangedRuns(onDisk, wanted, layout), {}};
    bool wroteAny = false;
    for (const ByteRun& run : written.Runs) {
        auto done = file.WriteAt(run.From, BytesAt(wanted, run.From, std::size_t(run.To - run.From)));
        if (!done) {
            Failure failure = done.Error();
            failure.Changed = failure.Changed || wroteAny;
            return During(failure, FailureStep::Write, path);
        }
        wroteAny = true;
    }
    if (auto restat = file.Restat(); !restat) {
        Failure failure = restat.Error();
        failure.Changed = wroteAny;
        return During(failure, FailureStep::Write, path);
    }
    written.Identity = file.Identity();
    return written;
}

namespace {

Regions Touched(const Regions& wanted, const std::vector<ByteRun>& runs, const HeaderLayout& layout)
{
    Regions touched;
    for (const Region& region : wanted) {
        const bool run =
            std::any_of(runs.begin(), runs.end(), [&](const ByteRun& r) { return region.Holds(r.From, r.To); });
        if (run || HoldsChecksum(region, layout))
            touched.push_back(region);
    }
    return touched;
}

bool RunsReadBack(const Regions& wanted, const Regions& back, const std::vector<ByteRun>& runs)
{
    return std::all_of(runs.begin(), runs.end(), [&](const ByteRun& run) {
        const std::size_t len = std::size_t(run.To - run.From);
        const auto want = BytesAt(wanted, run.From, len);
        const auto got = BytesAt(back, run.From, len);
        return got.size() == len && std::equal(want.begin(), want.end(), got.begin());
    });
}

} // namespace

Status FinishWrite(File& file, const Regions& wanted, const Written& written, const HeaderLayout& layout,
                   const std::string& path)
{
    if (auto synced = file.Sync(); !synced) {
        Failure failure =
            Fail(FailureKind::IoError, Say(WordsId::NotConfirmed, {ReasonSentence(synced.Error())}), true);
        return During(failure, FailureStep::Write, path);
    }
    // Read from the storage, not from the copy in the cache that the write
    // left: every region a run or a checksum lies in.
    const Regions touched = Touched(wanted, written.Runs, layout);
    for (const Region& region : touched)
        file.DropCached(region.Offset, region.Bytes.size());
    auto back = ReadRegionsLike(file, touched);
    if (!back) {
        Failure failure = back.Error();
        failure.Changed = true;
        return During(failure, FailureStep::ReadBack, path);
    }
    if (!RunsReadBack(wanted, *back, written.Runs) || !ChecksumsMatch(*back, layout.Checksums))
        return During(Fail(FailureKind::IoError, Say(WordsId::ReadBackDiffers), true), FailureStep::Write, path);
    if (auto closed = file.Close(); !closed) {
        Failure failure = closed.Error();
        failure.Changed = failure.Verified = true;
        return During(failure, FailureStep::Write, path);
    }
    return Done{};
}

} // namespace velmora
