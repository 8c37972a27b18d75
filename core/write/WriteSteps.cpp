/*
 * Carries a write of changed header bytes from the last look at the file to the proof that it
 * arrived. The regions on disk, as CheckStillLoaded gives them, are compared with the wanted ones
 * and boiled down to runs, each with its old and new bytes. WriteChanges writes those runs, and
 * FinishWrite uses the same runs to choose what to read back. FinishWrite also closes the file, so
 * RestatWritten has to come before it. Failures carry a Changed flag from step to step, which
 * tells whether the file may have been altered.
 */
#include "write/WriteSteps.h"

#include "Bytes.h"
#include "Sentences.h"
#include "write/Checksums.h"

#include <algorithm>

namespace velmora {

void PrepareLoaded(std::span<std::uint8_t> headerBuf, const HeaderLayout& layout)
{
    // A field counts only if its four bytes lie wholly in the buffer: with 100 bytes, one at 96 is
    // cleared and one at 97 is left alone.
    for (const ChecksumField& sum : layout.Checksums)
        if (sum.Kind == ChecksumKind::OggPage && sum.Offset + 4 <= headerBuf.size())
            WriteLe32(headerBuf, std::size_t(sum.Offset), 0);
}

namespace {

// Compares offsets too, and the number of regions, so an empty list equals only another empty
// list.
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
        // A read that meets the end of the file gives fewer bytes. Cutting the region to that
        // length makes Same see a difference, where zeros left in the tail could pass for file
        // content.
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
    // Each refusal here has the same kind and step; only the sentence differs, so the order of the
    // checks below decides which reason is told.
    const auto changed = [&](SentenceId why) {
        return During(Fail(FailureKind::Changed, Say(why)), FailureStep::Check, path);
    };
    if (!file.Identity().SameFileAs(expected.Identity))
        return changed(SentenceId::OtherFileNow);
    if (file.Identity().Size != expected.Identity.Size)
        return changed(SentenceId::LengthChanged);
    // Offsets and lengths come from Loaded, so LastWritten can match only if it is cut into the
    // same regions.
    auto now = ReadRegionsLike(file, expected.Loaded);
    if (!now)
        return During(now.Error(), FailureStep::ReadAgain, path);
    const bool sameHeader = Same(*now, expected.Loaded) || Same(*now, expected.LastWritten);
    // Equal bytes are not enough: if the times moved, somebody wrote to the file, perhaps outside
    // the regions compared here.
    if (sameHeader && file.Identity().SameTimes(expected.Identity))
        return now;
    // Asked before another program is blamed: a write that stopped part-way can itself leave bytes
    // that match neither copy, or new times.
    if (expected.EarlierWriteTorn)
        return changed(SentenceId::EarlierApplyTorn);
    if (!sameHeader)
        return changed(SentenceId::HeaderChangedByOther);
    return changed(SentenceId::WrittenByOther);
}

namespace {

// Whether every run still holds its old bytes: runs close together (an AVI
// header's two codes) in one read.
Result<bool> RunsHoldOld(File& file, std::span<const RunChange> runs)
{
    constexpr std::uint64_t kOneRead = 64 * 1024;
    // The bytes a run overwrites are its old ones: a text written whole may grow.
    const auto oldEnd = [](const RunChange& run) { return run.Offset + run.Old.size(); };
    // Runs must come in rising offset order, as the subtraction is unsigned. Two 4-byte runs at
    // 112 and 188 span 192 - 112 = 80 bytes and share one read.
    for (std::size_t first = 0, last = 0; first < runs.size(); first = last) {
        while (last < runs.size() && oldEnd(runs[last]) - runs[first].Offset <= kOneRead)
            ++last;
        // A single run longer than the limit fails the test above at once; taking it alone keeps
        // the loop moving.
        last = std::max(last, first + 1);
        const std::uint64_t from = runs[first].Offset;
        std::vector<std::uint8_t> now(std::size_t(oldEnd(runs[last - 1]) - from));
        const auto got = file.ReadAt(from, now);
        if (!got)
            return got.Error();
        // The file ended before the last old byte, so that run cannot hold what it held.
        if (*got != now.size())
            return false;
        // Only the runs are compared; bytes in the gaps between them were read along and do not
        // matter.
        for (std::size_t i = first; i < last; ++i)
            if (!std::equal(runs[i].Old.begin(), runs[i].Old.end(),
                            now.begin() + std::ptrdiff_t(runs[i].Offset - from)))
                return false;
    }
    return true;
}

} // namespace

Status SameAsRead(const FileIdentity& now, const FileIdentity& read, const std::string& path)
{
    // The first difference found gives the reason; Text serves here as the mark for no difference.
    const SentenceId why = !now.SameFileAs(read)   ? SentenceId::OtherFileNow
                           : now.Size != read.Size ? SentenceId::LengthChanged
                           : !now.SameTimes(read)  ? SentenceId::WrittenByOther
                                                   : SentenceId::Text;
    if (why == SentenceId::Text)
        return Done{};
    return During(Fail(FailureKind::Changed, Say(why)), FailureStep::Check, path);
}

Status StillAsRead(File& file, const FileIdentity& read, std::span<const RunChange> runs, const std::string& path)
{
    const auto changed = [&](SentenceId why) {
        return During(Fail(FailureKind::Changed, Say(why)), FailureStep::Check, path);
    };
    // The identity has to be fresh: the one taken earlier would hide a write made since.
    if (auto restat = file.Restat(); !restat)
        return During(restat.Error(), FailureStep::Check, path);
    if (!file.Identity().SameFileAs(read))
        return changed(SentenceId::OtherFileNow);
    if (file.Identity().Size != read.Size)
        return changed(SentenceId::LengthChanged);
    // Bytes are compared before times, so an overwritten code is reported as such and not merely
    // as a newer file.
    if (auto same = RunsHoldOld(file, runs); !same)
        return During(same.Error(), FailureStep::ReadAgain, path);
    else if (!*same)
        return changed(SentenceId::HeaderChangedByOther);
    return SameAsRead(file.Identity(), read, path);
}

namespace {

// The ranges [first, second) of the bytes that differ.
std::vector<std::pair<std::uint64_t, std::uint64_t>> ChangedRanges(const Regions& onDisk, const Regions& wanted,
                                                                   const HeaderLayout& layout)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (std::size_t r = 0; r < wanted.size() && r < onDisk.size(); ++r) {
        const Region& want = wanted[r];
        // Old bytes 1 2 3 4 at offset 10 against wanted 9 2 3 8 give [10, 11) and [13, 14), or the
        // single range [10, 14) if the region holds a checksum.
        const bool oneRun = HoldsChecksum(want, layout);
        // Marks where this region's ranges begin, so that none is stretched across from the region
        // before, even if the two touch.
        const std::size_t firstRun = ranges.size();
        for (std::size_t i = 0; i < want.Bytes.size() && i < onDisk[r].Bytes.size(); ++i) {
            if (onDisk[r].Bytes[i] == want.Bytes[i])
                continue;
            const std::uint64_t at = want.Offset + i;
            if (ranges.size() > firstRun && (ranges.back().second == at || oneRun))
                ranges.back().second = at + 1;
            else
                ranges.push_back({at, at + 1});
        }
    }
    return ranges;
}

} // namespace

std::vector<RunChange> ChangedRuns(const Regions& onDisk, const Regions& wanted, const HeaderLayout& layout)
{
    std::vector<RunChange> runs;
    for (const auto& [from, to] : ChangedRanges(onDisk, wanted, layout)) {
        const std::size_t len = std::size_t(to - from);
        // Both sides are cut from the same range, so Old and New cover the same offsets, including
        // unchanged bytes inside a joined run.
        const auto old = BytesAt(onDisk, from, len), now = BytesAt(wanted, from, len);
        runs.push_back({from, {old.begin(), old.end()}, {now.begin(), now.end()}});
    }
    return runs;
}

Result<Written> WriteChanges(File& file, const Regions& onDisk, const Regions& wanted, const HeaderLayout& layout,
                             const std::string& path)
{
    Written written{ChangedRuns(onDisk, wanted, layout), {}};
    bool wroteAny = false;
    for (const RunChange& run : written.Runs) {
        auto done = file.WriteAt(run.Offset, run.New);
        if (!done) {
            Failure failure = done.Error();
            // An earlier run that went out has changed the file, even if this one transferred
            // nothing.
            failure.Changed = failure.Changed || wroteAny;
            return During(failure, FailureStep::Write, path);
        }
        wroteAny = true;
    }
    return written;
}

Status RestatWritten(File& file, Written& written, const std::string& path)
{
    if (auto restat = file.Restat(); !restat) {
        Failure failure = restat.Error();
        // The bytes are already out when this fails; only an empty list of runs means the file was
        // left alone.
        failure.Changed = !written.Runs.empty();
        return During(failure, FailureStep::Write, path);
    }
    written.Identity = file.Identity();
    return Done{};
}

namespace {

// Of each region a run lies in, the span from its first run's start to its
// last run's end, as meant: what the read-back reads. The bytes of a region
// around the span were read under the locks and are not written, so a
// checksum over the region holds once the span reads back as meant.
Regions WrittenSpans(const Regions& wanted, const std::vector<RunChange>& runs)
{
    Regions spans;
    for (const Region& region : wanted) {
        // A region without runs keeps from above to and is skipped. Runs [112, 116) and [188, 192)
        // in one region give the span [112, 192).
        std::uint64_t from = UINT64_MAX, to = 0;
        for (const RunChange& run : runs)
            if (region.Holds(run.Offset, run.End()))
                from = std::min(from, run.Offset), to = std::max(to, run.End());
        if (from >= to)
            continue;
        const auto bytes = BytesAt(wanted, from, std::size_t(to - from));
        spans.push_back({from, {bytes.begin(), bytes.end()}});
    }
    return spans;
}

} // namespace

Status FinishWrite(File& file, const Regions& wanted, const Written& written,
                   [[maybe_unused]] const HeaderLayout& layout, const std::string& path)
{
    // Sync goes before the cache is dropped, as Linux does not discard pages that still wait to be
    // written out.
    if (auto synced = file.Sync(); !synced) {
        Failure failure =
            Fail(FailureKind::IoError, Say(SentenceId::NotConfirmed, {ReasonSentence(synced.Error())}), true);
        return During(failure, FailureStep::Write, path);
    }
    // Read from the storage, not from the copy in the cache that the write
    // left: the span of every region the runs lie in.
    const Regions spans = WrittenSpans(wanted, written.Runs);
    for (const Region& span : spans)
        file.DropCached(span.Offset, span.Bytes.size());
    // Asked for together, the spans come in as few requests as the storage
    // can make of them, not page by page as the reads meet them.
    for (const Region& span : spans)
        file.WillRead(span.Offset, span.Bytes.size());
    auto back = ReadRegionsLike(file, spans);
    if (!back) {
        Failure failure = back.Error();
        failure.Changed = true;
        return During(failure, FailureStep::ReadBack, path);
    }
    // A short read-back also ends here, since its region comes back shorter than the span.
    if (!Same(*back, spans))
        return During(Fail(FailureKind::IoError, Say(SentenceId::ReadBackDiffers), true), FailureStep::Write, path);
    if (auto closed = file.Close(); !closed) {
        Failure failure = closed.Error();
        // The bytes were already compared, so a failing close reports a change that is verified.
        failure.Changed = failure.Verified = true;
        return During(failure, FailureStep::Write, path);
    }
    return Done{};
}

} // namespace velmora
