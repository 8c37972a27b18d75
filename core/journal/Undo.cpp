/*
 * Restores the bytes a journal entry recorded as old, after checking that the file's present
 * content is explained by that entry. UndoChange opens the file, compares its identity, and then
 * takes one of two paths: RestoreWhole for an entry that WholeText accepts, or a run-by-run
 * restore for changes that kept the length. Both paths first read and compare, stop there on a dry
 * run, then write, sync and read back. Failures are tagged with the step and path, and once bytes
 * have been written they are marked as having changed the file.
 */
#include "journal/Undo.h"

#include "Sentences.h"

#include <algorithm>

namespace velmora {

namespace {

Failure NotOurs(SentenceId why, const std::string& path)
{
    return During(Fail(FailureKind::Changed, Say(why)), FailureStep::Check, path);
}

// The bytes of each run as the file holds them now.
Result<std::vector<std::vector<std::uint8_t>>> ReadRuns(File& file, const JournalEntry& entry)
{
    std::vector<std::vector<std::uint8_t>> now;
    for (const RunChange& run : entry.Runs) {
        // Sized by the old bytes, so the result lines up with run.Old index by index.
        std::vector<std::uint8_t> bytes(run.Old.size());
        auto read = file.ReadAt(run.Offset, bytes);
        if (!read)
            return read.Error();
        // A short read means the file ends inside the run, so it is no longer the file the entry
        // describes.
        if (*read != bytes.size())
            return Fail(FailureKind::Changed, Say(SentenceId::RestoreShorter));
        now.push_back(std::move(bytes));
    }
    return now;
}

bool EachByteOldOrNew(const RunChange& run, const std::vector<std::uint8_t>& now)
{
    // Needs run.New to be at least as long as the bytes read. With old 10 20 30 and new 11 21 31,
    // a file holding 11 21 30 passes as a write cut short, while 11 99 30 does not.
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != run.Old[i] && now[i] != run.New[i])
            return false;
    return true;
}

Status WriteOld(File& file, const JournalEntry& entry, const std::vector<std::vector<std::uint8_t>>& now)
{
    bool wroteAny = false;
    for (std::size_t i = 0; i < entry.Runs.size(); ++i) {
        // Runs that already hold the old bytes are not written again, so an undo that was cut
        // short can be repeated.
        if (now[i] == entry.Runs[i].Old)
            continue;
        if (auto done = file.WriteAt(entry.Runs[i].Offset, entry.Runs[i].Old); !done) {
            Failure failure = done.Error();
            // This write may have changed nothing, yet an earlier run may already be on disk; the
            // failure must tell the user so.
            failure.Changed = failure.Changed || wroteAny;
            return failure;
        }
        wroteAny = true;
    }
    // A change that kept the modification time is undone keeping the one from before it.
    if (entry.KeepTime)
        if (auto kept = file.SetModified(entry.Identity.Modified); !kept) {
            Failure failure = kept.Error();
            failure.Changed = true;
            return failure;
        }
    if (auto synced = file.Sync(); !synced)
        return Fail(FailureKind::IoError, Say(SentenceId::RestoreNotConfirmed, {ReasonSentence(synced.Error())}), true);
    return Done{};
}

Status ReadBack(File& file, const JournalEntry& entry)
{
    // Dropping the cached pages first makes the comparison test what was stored, not what was just
    // written to memory.
    for (const RunChange& run : entry.Runs)
        file.DropCached(run.Offset, run.Old.size());
    auto back = ReadRuns(file, entry);
    // The check of back comes first: on success ReadRuns gives one entry for each run, which the
    // three-iterator std::equal relies on.
    const bool same = back && std::equal(entry.Runs.begin(), entry.Runs.end(), back->begin(),
                                         [](const RunChange& run, const auto& bytes) { return run.Old == bytes; });
    if (!same)
        return Fail(FailureKind::IoError, Say(SentenceId::RestoreReadBackDiffers), true);
    // Closed explicitly because closing can report an error too, which a destructor could not pass
    // on.
    if (auto closed = file.Close(); !closed) {
        Failure failure = closed.Error();
        failure.Changed = true;
        return failure;
    }
    return Done{};
}

// A text that changed its length is put back whole: it must hold the new
// text exactly (a write cut short leaves the old length, or the new one
// with bytes of each, and is refused as another program's change).
Result<UndoChangeAction> RestoreWhole(File& file, const JournalEntry& entry, bool dryRun, const std::string& path)
{
    const RunChange& run = entry.Runs.front();
    const std::uint64_t size = file.Identity().Size;
    // Reads no more than the longer text, however large the file has grown. With old 5, new 8 and
    // a file of 12 bytes, 8 are read and the size check below refuses it.
    std::vector<std::uint8_t> now(std::size_t(std::min<std::uint64_t>(size, std::max(run.Old.size(), run.New.size()))));
    auto read = file.ReadAt(0, now);
    if (!read)
        return During(read.Error(), FailureStep::ReadAgain, path);
    now.resize(*read);
    // The size is compared too, since a longer file could begin with the same bytes.
    if (size == run.Old.size() && now == run.Old)
        return UndoChangeAction::AlreadyOld;
    if (size != run.New.size() || now != run.New)
        return NotOurs(SentenceId::RestoreChangedSince, path);
    if (dryRun)
        return UndoChangeAction::WouldRestore;
    Status done = file.WriteAt(0, run.Old);
    // Kept now because done is overwritten by the later steps, whose failures still leave a
    // changed file.
    const bool wrote = bool(done);
    // A shorter old text leaves the tail of the new one behind it: with old 5 and new 8, the last
    // 3 bytes are cut off. This comes before the time is set, as cutting would change it again.
    if (done && run.Old.size() < run.New.size())
        done = file.SetLength(run.Old.size());
    if (done && entry.KeepTime)
        done = file.SetModified(entry.Identity.Modified);
    if (done)
        if (auto synced = file.Sync(); !synced)
            done = Fail(FailureKind::IoError, Say(SentenceId::RestoreNotConfirmed, {ReasonSentence(synced.Error())}),
                        true);
    if (!done) {
        Failure failure = done.Error();
        failure.Changed = failure.Changed || wrote;
        return During(failure, FailureStep::Write, path);
    }
    if (auto back = ReadBack(file, entry); !back)
        return During(back.Error(), FailureStep::ReadBack, path);
    return UndoChangeAction::Restored;
}

} // namespace

Result<UndoChangeAction> UndoChange(const JournalEntry& entry, const bool dryRun)
{
    const std::string path = PathToOpen(entry);
    // A dry run asks for no write access, so it can also report on a file that may only be read.
    auto file = dryRun ? File::OpenForReading(path) : File::OpenExisting(path);
    if (!file && file.Error().Kind == FailureKind::Missing)
        return During(Fail(FailureKind::Missing, Say(SentenceId::UndoMissing)), FailureStep::Open, path);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    if (!file->Identity().SameFileAs(entry.Identity))
        return NotOurs(SentenceId::OtherFileNow, path);
    // Must come before the length check below, which would refuse a text whose length was meant to
    // change.
    if (WholeText(entry))
        return RestoreWhole(*file, entry, dryRun, path);
    if (file->Identity().Size != entry.Identity.Size)
        return NotOurs(SentenceId::LengthChanged, path);
    auto now = ReadRuns(*file, entry);
    if (!now)
        return During(now.Error(), FailureStep::ReadAgain, path);
    // Two answers from one pass: whether nothing is left to do, and whether each byte is accounted
    // for by the entry.
    bool allOld = true, explained = true;
    for (std::size_t i = 0; i < entry.Runs.size(); ++i) {
        allOld = allOld && (*now)[i] == entry.Runs[i].Old;
        explained = explained && EachByteOldOrNew(entry.Runs[i], (*now)[i]);
    }
    if (allOld)
        return UndoChangeAction::AlreadyOld;
    if (!explained)
        return NotOurs(SentenceId::RestoreChangedSince, path);
    // Placed after the checks, so a dry run gives the same refusals as a real run up to the first
    // write.
    if (dryRun)
        return UndoChangeAction::WouldRestore;
    if (auto written = WriteOld(*file, entry, *now); !written)
        return During(written.Error(), FailureStep::Write, path);
    if (auto back = ReadBack(*file, entry); !back)
        return During(back.Error(), FailureStep::ReadBack, path);
    return UndoChangeAction::Restored;
}

} // namespace velmora
