#pragma once
// What each command does with one file, and the counts it keeps.

#include "Options.h"
#include "Output.h"
#include "files/File.h"
#include "flows/Patch.h"
#include "journal/Journal.h"
#include "write/WriteSteps.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

struct Context {
    const Options& Opts;
    Output& Out;
    Summary& Counts;
    Journal* Log = nullptr;  // where set records a change before making it; none with --no-journal
    std::string_view Folder; // the working folder, which the journal keeps for relative names
    const std::vector<JournalEntry>* Records = nullptr; // repair: the journals' entries, oldest first
};

// Files where set was given a field their container does not have, which
// count as skipped for that field.
inline constexpr const char* kFieldNotApplied = "skipped for a field";

// The labels of the closing line; "refused" and "failed" make the exit status 1.
Summary SummaryFor(const Options& options);

// Each opens the file at `place` and names it by its path as shown.
void ShowFile(const FilePlace& place, Context& context, bool walked = false);
// `walked`: the file was found by -r, where a file whose video carries no
// code that can change is passed over (PassedOver) rather than refused.
void SetFile(const FilePlace& place, Context& context, bool walked = false);
void RepairFile(const FilePlace& place, Context& context);
void UndoEntry(const JournalEntry& entry, Context& context);

// Records a file's runs in the journal before its first byte changes; empty without a journal.
BeforeWrite Recorder(const std::string& path, const Context& context);

// A file of the walk whose video carries no code that can change (Matroska's
// own codec IDs, VP9 in MP4): nothing to change there, so nothing refused
// either; said as skipped, and so counted.
bool PassedOver(const Failure& failure, bool walked);
void SkipFile(const std::string& path, const Failure& failure, Context& context);

// The note of a change to a file that has other names too.
std::string OtherNamesWords(const PatchOutcome& outcome, bool dryRun);

// The counting and reporting of a file refused before its command ran.
void RefuseFile(const std::string& path, const Failure& failure, Context& context);

// velmora-cli codes: the table of known codes; gives the exit status.
int ListCodes(const Options& options);

// velmora-cli journals: the journals, or the removal of old ones; gives the exit status.
int ListJournals(const Options& options);

// Where journals go when no --journal names one; empty when the environment gives no place.
std::string DefaultJournalFolder();

} // namespace velmora::cli
