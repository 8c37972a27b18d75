/*
 * Drives the window for many files. Start lists the files and reads their codes in work_, Replan
 * gives the rows a planner, Apply writes the planned changes with a journal, and Undo puts back
 * what that journal records. The work reports through post_ to Listed, Read, Landed and Undone,
 * which update rows_ and the face; Finished sums up an Apply or Undo and has the rows read again.
 * The flags busy_ and reading_ decide, with the plans and the journal, which controls are enabled.
 */
#include "ManyFilesLogic.h"

#include "Forms.h" // Fill
#include "SentenceText.h"
#include "Translations.h"
#include "WindowJournal.h"
#include "journal/JournalPlace.h"

#include <algorithm>

namespace {

// The plan for codes typed: each field the file has gets the code typed for it.
velmora::PlayerPlan PlanCodes(const velmora::HeaderCodes& codes, std::optional<velmora::FourCC> used,
                              std::optional<velmora::FourCC> descr)
{
    velmora::NewCodes wanted;
    // A code typed for a field the file lacks is dropped. If both are typed and the file has only
    // Used, only Used is planned; if nothing remains, the file is refused.
    if (used && codes.Used)
        wanted.Used = used;
    if (descr && codes.Descr)
        wanted.Descr = descr;
    if (!wanted.Used && !wanted.Descr)
        return {velmora::PlayerOutcome::Refuse, {}, velmora::Say(velmora::SentenceId::TypedFieldMissing)};
    // Tested before CheckFits, so a file that already holds the wanted codes counts as right and
    // is not measured for a change it does not need.
    if ((!wanted.Used || wanted.Used == codes.Used) && (!wanted.Descr || wanted.Descr == codes.Descr))
        return {velmora::PlayerOutcome::Right, {}, {}};
    if (auto fits = velmora::CheckFits(codes, wanted, false); !fits)
        return {velmora::PlayerOutcome::Refuse, {}, fits.Error().Reason};
    return {velmora::PlayerOutcome::Change, wanted, {}};
}

// "failed: it is read-only. The file was not changed."
std::string FailedText(const velmora::Failure& failure)
{
    return Fill(ManyFilesLogic::tr("failed: %1 %2"),
                {SentenceText::Of(failure.Reason), SentenceText::Of(velmora::ChangeSentence(failure))});
}

std::optional<velmora::FourCC> Typed(const std::string& text)
{
    // An empty field and a text that TextToCode finds no code for both come out as no code, and
    // PlanCodes then treats them alike.
    return text.empty() ? std::nullopt : velmora::TextToCode(text);
}

} // namespace

std::string ChangedText(const velmora::HeaderCodes& before, const velmora::HeaderCodes& after, bool package)
{
    // Each place's own change, once each: "hev1 → hvc1, avc3 → avc1".
    std::vector<std::pair<std::string, std::string>> changes;
    const auto add = [&](const std::optional<velmora::FourCC>& from, const std::optional<velmora::FourCC>& to) {
        const std::pair change{CodeText(from), CodeText(to)};
        // Equal codes are no change, and a pair already listed is not repeated: two places that
        // both go from hev1 to hvc1 are reported once.
        if (from != to && std::find(changes.begin(), changes.end(), change) == changes.end())
            changes.push_back(change);
    };
    // The places are paired by index, which makes sense only if both lists are equally long.
    // Otherwise the comparison of Used below has to do alone.
    if (before.UsedEach.size() > 1 && before.UsedEach.size() == after.UsedEach.size())
        for (std::size_t i = 0; i < before.UsedEach.size(); ++i)
            add(before.UsedEach[i], after.UsedEach[i]);
    add(before.Used, after.Used);
    std::string text;
    if (!changes.empty()) {
        // Counts after a colon: no plural to get wrong in any language.
        text = Fill(ManyFilesLogic::tr("changed %1 → %2"), {changes[0].first, changes[0].second});
        for (std::size_t i = 1; i < changes.size(); ++i)
            text += ", " + changes[i].first + " → " + changes[i].second;
    } else if (package) {
        text = ManyFilesLogic::tr("changed the playlists' lines alone");
    } else {
        text = Fill(ManyFilesLogic::tr("changed the header; the code stays %1"), {CodeText(after.Used)});
    }
    if (before.Descr != after.Descr)
        text += ", " + Fill(ManyFilesLogic::tr("descr %1 → %2"), {CodeText(before.Descr), CodeText(after.Descr)});
    return text;
}

std::string ManyFilesLogic::tr(const char* sourceText) { return Translated("ManyFilesLogic", sourceText); }

ManyFilesLogic::ManyFilesLogic(ManyFilesFace& face, Poster post, const std::optional<std::string>& player)
    // DivX players until an MP4 or QuickTime file is listed, unless asked.
    : face_(face), post_(std::move(post)), choice_(player.value_or("divx")), choiceMade_(player.has_value())
{
}

void ManyFilesLogic::Start(std::vector<std::string> arguments)
{
    face_.ShowTitle("Velmora"); // until the walk has counted the files
    // Sets a planner before any row exists, so that the rows have one when the files and their
    // codes arrive.
    Replan();
    Progress(0, 0);
    face_.ShowStatus(tr("Looking for files…"));
    work_.Start([this, arguments = std::move(arguments)](const std::atomic<bool>& stop) {
        ReadFiles(
            post_, arguments, stop, [this](std::vector<ListedFile> files) { Listed(std::move(files)); },
            [this](std::size_t first, std::vector<velmora::Result<velmora::HeaderCodes>> read) {
                Read(first, std::move(read));
            });
    });
}

std::string ManyFilesLogic::JournalPath() const { return journal_ ? journal_->Path() : std::string(); }

void ManyFilesLogic::Choose(const std::string& player)
{
    choiceMade_ = true;
    // A name that is not in the players table becomes the empty choice, which means planning by
    // the typed codes.
    choice_ = velmora::PlayerNamed(player) ? player : std::string();
    Replan();
}

void ManyFilesLogic::Type(const std::string& used, const std::string& descr)
{
    // The texts are kept whatever the choice is, but Replan uses them only while no player is
    // chosen.
    used_ = used;
    descr_ = descr;
    Replan();
}

void ManyFilesLogic::Replan()
{
    if (const velmora::Player* player = velmora::PlayerNamed(choice_)) {
        // The planners keep the bare pointer to the player, so the player must stay in place for
        // as long as rows_ may plan with them.
        rows_.SetPlanner([player](const velmora::HeaderCodes& c) { return player->Plan(c, c.Stream); },
                         [player](const std::vector<std::string>& package, const velmora::HeaderCodes& c) {
                             return PlanPackage(package, *player, c);
                         });
    } else {
        // The typed texts are turned into codes once, here, and the planner keeps the result; a
        // later edit takes effect only through another Replan.
        rows_.SetPlanner([used = Typed(used_), descr = Typed(descr_)](const velmora::HeaderCodes& c) {
            return PlanCodes(c, used, descr);
        });
    }
    UpdateButtons();
}

void ManyFilesLogic::Progress(std::size_t maximum, std::size_t value)
{
    maximum_ = maximum;
    value_ = value;
    face_.ShowProgress(maximum, value);
}

void ManyFilesLogic::Listed(std::vector<ListedFile> files)
{
    face_.ShowTitle(files.size() == 1 ? tr("Velmora – 1 file")
                                      : Fill(tr("Velmora – %1 files"), {std::to_string(files.size())}));
    for (std::size_t i = 0; i < files.size(); ++i) {
        // emplace keeps the first entry for a path, so a file that turns up twice leads to its
        // first row.
        rowOf_.emplace(files[i].Path, i);
        for (const std::string& member : files[i].Members) // an undone file of a package shows on its row
            rowOf_.emplace(member, i);
    }
    rows_.AddFiles(files);
    // An empty list shows as 1 of 1, a full bar, rather than as 0 of 0.
    Progress(std::max<std::size_t>(1, files.size()), files.empty() ? 1 : 0);
    face_.ShowStatus(files.empty() ? tr("No video files were found.") : tr("Reading the files…"));
    reading_ = !files.empty();
    UpdateButtons();
}

// Takes one batch of results: with first = 20 and three results, rows 20 to 22 are filled. It
// serves both the first reading and ReadRowsAgain.
void ManyFilesLogic::Read(std::size_t first, std::vector<velmora::Result<velmora::HeaderCodes>> read)
{
    bool mp4 = false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Has to look at the result before the next line moves it away.
        mp4 = mp4 || (read[i] && read[i]->Format == velmora::HeaderFormat::Mp4);
        rows_.SetRead(first + i, std::move(read[i]));
    }
    // Apple devices are what a folder with MP4 files in it is most likely for.
    if (mp4 && !choiceMade_) {
        // Choose also marks the choice as made, so later batches with MP4 files do not switch the
        // player again.
        Choose("apple");
        face_.ShowChoice(choice_);
    }
    Progress(maximum_, rows_.CountRead());
    reading_ = rows_.CountRead() < rows_.Count();
    UpdateButtons();
    if (!reading_)
        face_.ShowStatus(rows_.Count() == 1 ? tr("1 file read.")
                                            : Fill(tr("%1 files read."), {std::to_string(rows_.Count())}));
}

void ManyFilesLogic::SetBusy(bool busy)
{
    busy_ = busy;
    UpdateButtons();
}

// Apply once every file is read and while a row is planned for a change;
// Undo once an Apply wrote.
void ManyFilesLogic::UpdateButtons()
{
    bool change = false;
    for (std::size_t i = 0; i < rows_.Count() && !change; ++i)
        change = rows_.Row(i).Plan.Verdict == velmora::PlayerOutcome::Change;
    // The second flag needs an empty choice_, the case in which Replan works from the typed codes.
    face_.ShowControls({!busy_, choice_.empty() && !busy_, !busy_ && !reading_ && change, !busy_ && journal_});
}

void ManyFilesLogic::Apply()
{
    if (busy_ || work_.Running())
        return;
    std::vector<PlannedChange> changes;
    const velmora::Player* player = velmora::PlayerNamed(choice_);
    for (std::size_t i = 0; i < rows_.Count(); ++i) {
        const ManyFilesRow& row = rows_.Row(i);
        // The codes are tested as well as the plan, because the change takes the file's identity
        // from them.
        if (row.Codes && row.Plan.Verdict == velmora::PlayerOutcome::Change)
            changes.push_back(
                {i, row.Path, row.Plan.Codes, row.Plan.Force, row.Top, row.Codes->Identity, row.Package, player});
    }
    if (changes.empty()) {
        face_.Tell(tr("No file is planned for a change: nothing was written."), false);
        return;
    }
    // The journal's place is settled before any file is touched: if none can be had, Apply stops
    // with nothing written.
    auto place = velmora::NewJournalPath(WindowJournalFolder());
    if (!place) {
        face_.Tell(SentenceText::Of(velmora::Say(velmora::SentenceId::JournalRefused, {place.Error().Reason})) +
                       "\n\n" + SentenceText::Of(velmora::Say(velmora::SentenceId::Unchanged)),
                   true);
        return;
    }
    // Replaces the journal of an earlier Apply, so Undo reaches back one Apply only. The early
    // returns above leave the earlier journal, and with it Undo, as they were.
    journal_ = std::make_unique<velmora::Journal>(*place, "velmora (window for many files)");
    planned_ = changes.size();
    changed_ = failed_ = same_ = 0;
    SetBusy(true);
    Progress(changes.size(), 0);
    face_.ShowStatus(tr("Applying…"));
    // The work keeps a reference to the journal, so journal_ must not be replaced or reset before
    // Finished; busy_ holds off another Apply or Undo until then.
    velmora::Journal& journal = *journal_;
    work_.Start([this, changes = std::move(changes), &journal](const std::atomic<bool>& stop) {
        ApplyChanges(post_, changes, journal, stop,
                     [this](std::size_t row, velmora::Result<velmora::PatchOutcome> outcome) { Landed(row, outcome); });
        // Posted after ApplyChanges has returned. The totals in Finished are complete only if
        // post_ runs calls in the order given, with each Landed ahead of this one.
        post_([this] { Finished(tr("Apply")); });
    });
}

void ManyFilesLogic::Landed(std::size_t row, const velmora::Result<velmora::PatchOutcome>& outcome)
{
    Progress(maximum_, value_ + 1);
    if (!outcome) {
        ++failed_;
        rows_.SetResult(row, FailedText(outcome.Error()));
        return;
    }
    const velmora::HeaderCodes& after = outcome->After;
    if (outcome->Action == velmora::PatchAction::Changed) {
        ++changed_;
        rows_.SetResult(row, ChangedText(outcome->Before, after, !rows_.Row(row).Package.empty()));
    } else {
        ++same_;
        rows_.SetResult(row, tr("unchanged"));
    }
    velmora::HeaderCodes now = after;
    // Stream is carried over from the earlier reading, since the player's planner is given it and
    // would otherwise judge the row by what the write returned.
    now.Stream = rows_.Row(row).Codes ? rows_.Row(row).Codes->Stream : after.Stream;
    rows_.SetRead(row, now);
    UpdateButtons();
}

void ManyFilesLogic::Undo()
{
    if (busy_ || work_.Running() || !journal_)
        return;
    // The entries come from the journal's file, not from the rows. If it cannot be read, nothing
    // has changed yet and Undo can be tried again.
    auto contents = velmora::ReadJournal(journal_->Path());
    if (!contents) {
        face_.Tell(SentenceText::Of(contents.Error()), true);
        return;
    }
    planned_ = contents->Entries.size();
    changed_ = failed_ = same_ = 0;
    undoing_ = true;
    SetBusy(true);
    Progress(planned_, 0);
    face_.ShowStatus(tr("Putting the files back…"));
    work_.Start([this, entries = std::move(contents->Entries)](const std::atomic<bool>& stop) {
        UndoChanges(post_, entries, stop,
                    [this](const velmora::JournalEntry& entry, velmora::Result<UndoAction> result,
                           velmora::Result<velmora::HeaderCodes> now) { Undone(entry, result, std::move(now)); });
        post_([this] { Finished(tr("Undo")); });
    });
}

void ManyFilesLogic::Undone(const velmora::JournalEntry& entry, const velmora::Result<UndoAction>& result,
                            velmora::Result<velmora::HeaderCodes> now)
{
    Progress(maximum_, value_ + 1);
    const auto at = rowOf_.find(entry.Path);
    if (!result)
        ++failed_;
    else if (*result == UndoAction::Restored)
        ++changed_;
    else
        ++same_;
    // An entry without a row still counts in the totals above; it only has no place to show its
    // result. A package's member files lead to the package's row.
    if (at == rowOf_.end())
        return;
    rows_.SetResult(at->second, !result                           ? FailedText(result.Error())
                                : *result == UndoAction::Restored ? tr("put back")
                                                                  : tr("unchanged (it holds the old bytes)"));
    if (now)
        rows_.SetRead(at->second, std::move(now));
}

void ManyFilesLogic::Finished(const std::string& what)
{
    // What is left had no outcome, as when a stop was asked for: 10 planned, 6 changed, 1 failed
    // and 1 already right leave 2 not begun.
    const std::size_t notBegun = planned_ - changed_ - failed_ - same_;
    const bool undid = undoing_;
    // An Undo that put every file back leaves nothing more to undo.
    if (undoing_ && failed_ == 0 && notBegun == 0)
        journal_.reset();
    undoing_ = false;
    SetBusy(false);
    face_.ShowStatus({});
    // A close asked for during the work is carried out now. busy_ is already off, so a call to
    // Close from here is no longer put off.
    if (closeWhenDone_) {
        face_.CloseNow();
        return;
    }
    ReadRowsAgain();
    // Counts after a colon: no plural to get wrong in any language.
    // An Undo says what it put back, not what it changed.
    std::string text = Fill(undid ? tr("%1: %2 of %3 put back.") : tr("%1: %2 of %3 changed."),
                            {what, std::to_string(changed_), std::to_string(planned_)});
    if (same_)
        text += "\n" + Fill(tr("As they should be already: %1."), {std::to_string(same_)});
    if (failed_)
        text += "\n" + Fill(tr("Failed: %1 (see the Result column)."), {std::to_string(failed_)});
    if (notBegun)
        text += "\n" + Fill(tr("Not begun, and unchanged: %1."), {std::to_string(notBegun)});
    face_.Tell(text, failed_ > 0);
}

// Every row as its files are now: a package's files, and any file another
// program changed meanwhile.
void ManyFilesLogic::ReadRowsAgain()
{
    std::vector<ListedFile> rows;
    for (std::size_t i = 0; i < rows_.Count(); ++i)
        rows.push_back({rows_.Row(i).Path, rows_.Row(i).Shown, rows_.Row(i).Top, rows_.Row(i).Package});
    work_.Start([this, rows = std::move(rows)](const std::atomic<bool>& stop) {
        ReadAgain(post_, rows, stop,
                  [this](std::size_t first, std::vector<velmora::Result<velmora::HeaderCodes>> read) {
                      Read(first, std::move(read));
                  });
    });
}

// Returns whether the window may close at once. During an Apply or Undo it asks the work to stop
// and answers no; Finished then closes the window. Otherwise any reading still under way is
// brought to its end first.
bool ManyFilesLogic::Close()
{
    if (busy_) {
        closeWhenDone_ = true;
        work_.AskToStop();
        face_.ShowStatus(tr("Finishing the files in hand; the rest stay as they are…"));
        return false;
    }
    work_.Finish();
    return true;
}
