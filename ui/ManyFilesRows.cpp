/*
 * Holds the state of each row and turns it into cell text only when a face asks. A file enters
 * unread through AddFiles, gets its codes or a failure through SetRead, and is planned then and
 * again whenever SetPlanner brings new planners. Cell looks at that state in a fixed order, so
 * what is found first hides the rest. Nothing here locks, so adding, reading and drawing belong on
 * one thread.
 */
#include "ManyFilesRows.h"

#include "FileNames.h"
#include "Forms.h"
#include "SentenceText.h"
#include "Translations.h"
#include "stream/Bitstream.h"

#include <algorithm>

namespace {

// "hev1" or "XVID / xvid": the used code, then the description code where
// the file has one.
std::string Codes(const std::optional<velmora::FourCC>& used, const std::optional<velmora::FourCC>& descr)
{
    std::string text = CodeText(used);
    if (descr)
        text += " / " + CodeText(descr);
    return text;
}

// What a planned change writes: every entry's own code where they differ
// ("hvc1, avc1"), as Apply writes them.
std::string Becoming(const ManyFilesRow& row, const velmora::HeaderCodes& codes)
{
    // A field the plan leaves empty keeps the file's own code: a file with "XVID / xvid" and only
    // DIVX planned as the used code shows "DIVX / xvid".
    const velmora::NewCodes& planned = row.Plan.Codes;
    std::string text = Codes(planned.Used ? planned.Used : codes.Used, planned.Descr ? planned.Descr : codes.Descr);
    // The list of entries replaces the text only when two of them differ; hvc1 twice stays a
    // single "hvc1". With no entries the lambda never runs, so front() is not called on an empty
    // vector.
    if (std::any_of(planned.UsedEach.begin(), planned.UsedEach.end(),
                    [&](const velmora::FourCC& code) { return code != planned.UsedEach.front(); })) {
        std::vector<std::string> each;
        for (const velmora::FourCC& code : planned.UsedEach)
            each.push_back(CodeText(code));
        text = Joined(each, ", ");
    }
    // A package's plan may carry a note beside the codes. A note of plain text that is empty says
    // nothing and is left out, so no comma trails.
    const velmora::Sentence& note = row.Plan.Reason;
    if (!row.Package.empty() && (note.Id != velmora::SentenceId::Text || !note.Text.empty()))
        text += ", " + SentenceText::Of(note);
    return text;
}

} // namespace

std::string CodeText(const std::optional<velmora::FourCC>& code)
{
    return code ? velmora::CodeToText(*code) : std::string();
}

std::string ManyFilesRows::tr(const char* sourceText) { return Translated("ManyFilesRows", sourceText); }

std::string ManyFilesRows::Header(int column)
{
    switch (column) {
    case File:
        return tr("File");
    case Container:
        return tr("Container");
    case Code:
        return tr("Code");
    case Stream:
        return tr("Stream");
    case Becomes:
        return tr("Becomes (or why not)");
    case Result:
        return tr("Result");
    }
    return {};
}

std::string ManyFilesRows::Cell(std::size_t index, int column) const
{
    // Throws std::out_of_range for a row that does not exist, unlike Row(), which does not check.
    const ManyFilesRow& row = rows_.at(index);
    if (column == File && !row.Package.empty())
        return Fill(tr("%1 (package; playlists: %2, init segments: %3)"),
                    {ShownPath(row.Shown), std::to_string(row.Playlists), std::to_string(row.Inits)});
    if (column == File)
        return ShownPath(row.Shown);
    // Comes before the checks for unread and unreadable rows, so that what was done to a file
    // still shows when reading it again fails.
    if (column == Result)
        return row.Result;
    if (row.Unreadable)
        return column == Becomes ? Fill(tr("no: %1"), {SentenceText::Of(row.Unreadable->Reason)}) : std::string();
    if (!row.Codes)
        return column == Container ? tr("reading…") : std::string();
    const velmora::HeaderCodes& codes = *row.Codes;
    switch (column) {
    case Container:
        return std::string(codes.Name);
    case Code:
        return Codes(codes.Used, codes.Descr);
    case Stream:
        return velmora::DescribeStream(codes.Stream);
    case Becomes:
        // Must come before the verdict: Replan has turned it into Skip for such a row, and the
        // Skip text would give the plan's reason instead of the hard links.
        if (row.OtherNames)
            return Fill(tr("no: it has %1 names (hard links), and a change would change it under every one"),
                        {std::to_string(codes.Links)});
        switch (row.Plan.Verdict) {
        case velmora::PlayerOutcome::Change:
            return Becoming(row, codes);
        case velmora::PlayerOutcome::Right:
            return tr("right already");
        case velmora::PlayerOutcome::Skip:
            return Fill(tr("no: needs %1"), {SentenceText::Of(row.Plan.Reason)});
        case velmora::PlayerOutcome::Refuse:
            return Fill(tr("no: %1"), {SentenceText::Of(row.Plan.Reason)});
        }
    }
    return {};
}

void ManyFilesRows::Changed(std::size_t first, std::size_t last, int firstColumn, int lastColumn) const
{
    if (OnChanged)
        OnChanged(first, last, firstColumn, lastColumn);
}

void ManyFilesRows::AddFiles(const std::vector<ListedFile>& files)
{
    if (files.empty())
        return;
    // Told before the first row goes in, with the last index included. An empty list has returned
    // already; with no rows yet, its last index would wrap below zero.
    if (OnAdding)
        OnAdding(rows_.size(), rows_.size() + files.size() - 1);
    for (const ListedFile& file : files)
        rows_.push_back(
            {file.Path, file.Shown, file.Package, file.Playlists, file.Inits, {}, {}, {}, false, {}, file.Top});
    if (OnAdded)
        OnAdded();
}

void ManyFilesRows::SetRead(std::size_t row, velmora::Result<velmora::HeaderCodes> read)
{
    ManyFilesRow& r = rows_.at(row);
    // Counts a row only the first time, so reading it again after a change leaves CountRead at the
    // number of rows read, never above Count.
    if (!r.Read())
        ++read_;
    // Read again, a row is what it is now, not what it was.
    if (read) {
        r.Codes = std::move(*read);
        r.Unreadable.reset();
    } else {
        r.Unreadable = read.Error();
        r.Codes.reset();
    }
    // Planned only once the new codes are in place, since the plan is made from them. The cells
    // told as changed run from Container to Becomes; File and Result do not depend on the reading.
    Replan(r);
    Changed(row, row, Container, Becomes);
}

void ManyFilesRows::SetResult(std::size_t row, const std::string& result)
{
    rows_.at(row).Result = result;
    Changed(row, row, Result, Result);
}

void ManyFilesRows::SetPlanner(Planner planner, PackagePlanner packages)
{
    planner_ = std::move(planner);
    packagePlanner_ = std::move(packages);
    for (ManyFilesRow& row : rows_)
        Replan(row);
    if (!rows_.empty())
        Changed(0, rows_.size() - 1, Becomes, Becomes);
}

void ManyFilesRows::Replan(ManyFilesRow& row) const
{
    // A package goes to its own planner where there is one, otherwise to the ordinary one. An
    // unread row, or one with no planner set, gets Refuse with an empty reason, so it is never
    // taken for a change.
    if (row.Codes && !row.Package.empty() && packagePlanner_)
        row.Plan = packagePlanner_(row.Package, *row.Codes);
    else if (row.Codes && planner_)
        row.Plan = planner_(*row.Codes);
    else
        row.Plan = {velmora::PlayerOutcome::Refuse, {}, {}, false};
    // As the walk of velmora-cli -r: another name may be a torrent client's
    // copy, whose pieces a change would make fail their checks.
    row.OtherNames = row.Codes && row.Codes->Links > 1 && row.Plan.Verdict == velmora::PlayerOutcome::Change;
    // Whoever looks only at the verdict then leaves the file alone too. The flag keeps the true
    // reason for the Becomes cell, and is worked out afresh on every planning.
    if (row.OtherNames)
        row.Plan.Verdict = velmora::PlayerOutcome::Skip;
}
