// velmora-cli: the arguments, the list of files, the signals, the workers
// and the exit status. Each file goes through the core as the window's apply
// does.

#include "Commands.h"
#include "Completion.h"
#include "Console.h"
#include "FileList.h"
#include "FolderWalk.h"
#include "ForPlayer.h"
#include "Interrupt.h"
#include "Options.h"
#include "Packages.h"
#include "Sentences.h"
#include "Text.h"
#include "flows/Batch.h"
#include "flows/JournalRecorder.h"
#include "journal/JournalPlace.h"
#include "packages/Reference.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include "files/WideText.h"

#include <direct.h>
#else
#include "Watcher.h"
#endif

using namespace velmora;
using namespace velmora::cli;

namespace {

constexpr int kAllDone = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsage = 2;

int Usage(const std::string& what)
{
    PutText(stderr, "velmora-cli: " + what + "\nTry 'velmora-cli --help' for more.\n");
    return kUsage;
}

// A batch that cannot begin: nothing was opened for writing.
int CannotBegin(const std::string& what)
{
    PutText(stderr, "velmora-cli: " + what + ". No file was changed.\n");
    return kSomeFailed;
}

// What a batch is made of: the printing side and the counts, shared by the
// commands that work on a list of files.
struct Batch {
    const Options& Opts;
    Interrupt Signals;
    Progress Bar;
    Output Out;
    Summary Counts;
    Journal* Log = nullptr;
    std::string Folder;                                 // the working folder, for the journal
    const std::vector<JournalEntry>* Records = nullptr; // repair's, oldest first

    explicit Batch(const Options& options)
        : Opts(options), Bar(options.Quiet), Out(options.Json, options.Quiet, Bar), Counts(SummaryFor(options))
    {
        Signals.Catch();
    }
};

struct Items {
    std::size_t Count = 0;
    std::function<std::string(std::size_t)> Name;
    std::function<std::optional<FileKey>(std::size_t)> Key;
    std::function<void(std::size_t, Context&)> Work;
};

// Every item through the workers; each item's lines are kept until its turn,
// so they come out in the order of the items. An interruption or a lost
// standard output stops the batch between files, never inside one.
std::size_t RunItems(Batch& batch, const Items& items)
{
    const Options& options = batch.Opts;
    std::vector<Lines> lines(items.Count);
    std::vector<std::optional<Summary>> counts(items.Count); // made and dropped in turn: a list may be long
    batch.Bar.Begin(items.Count);
    if (items.Count > 0)
        batch.Bar.At(0, items.Name(0));
    BatchWork work;
    work.Count = items.Count;
    work.Key = items.Key;
    work.Work = [&](std::size_t i) {
        Output kept(options.Json, options.Quiet, lines[i]);
        Context context{options, kept, counts[i].emplace(SummaryFor(options)), batch.Log, batch.Folder, batch.Records};
        items.Work(i, context);
    };
    work.Report = [&](std::size_t i) {
        batch.Out.Replay(lines[i]);
        batch.Counts.Add(*counts[i]);
        counts[i].reset();
        lines[i] = {};
        if (i + 1 < items.Count)
            batch.Bar.At(i + 1, items.Name(i + 1));
    };
    work.Stop = [&] { return batch.Signals.Asked() || !batch.Out.Intact(); };
    const std::size_t done = RunWorkers(work, options.Jobs);
    batch.Bar.Clear();
    return done;
}

// The closing words and the exit status.
int Close(Batch& batch, std::size_t done, std::size_t total)
{
    const Options& options = batch.Opts;
    const bool stopped = done < total || batch.Signals.Asked();
    if (batch.Signals.Asked())
        batch.Out.Note("Interrupted: " + std::to_string(done) + " of " + CountOf(total, "file") +
                       (done == 1 ? " was" : " were") + " worked on; the rest were not opened.");
    else if (!batch.Out.Intact())
        batch.Out.Note("Standard output could not be written; stopped after " + std::to_string(done) + " of " +
                       CountOf(total, "file") + ".");
    const bool summarise = options.Cmd != Command::Show && (total > 1 || stopped);
    if (summarise && (!options.Quiet || stopped))
        batch.Out.Count(batch.Counts.Line());
    if (options.Summary)
        PrintSummary(batch.Out, batch.Counts, options);
    std::fflush(stdout);
    if (batch.Signals.Asked())
        return 128 + batch.Signals.Signal();
    const std::size_t bad =
        batch.Counts.Count("refused") + batch.Counts.Count("failed") + batch.Counts.Count("unreadable lines");
    return bad > 0 || !batch.Out.Intact() || std::ferror(stdout) ? kSomeFailed : kAllDone;
}

#ifdef _WIN32
// Windows' stat gives no file id: the file layer's identity does.
std::optional<FileKey> KeyOf(const std::string& path)
{
    auto file = File::OpenForReading(FilePlace(path));
    if (!file)
        return std::nullopt;
    return FileKey{file->Identity().Device, file->Identity().Inode};
}
#else
std::optional<FileKey> KeyOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileKey{st.st_dev, st.st_ino};
}
#endif

void RunOne(const Target& target, Context& context)
{
    if (target.Refused) {
        RefuseFile(target.Path, *target.Refused, context);
        return;
    }
    const auto place = PlaceOf(target);
    if (!place) {
        RefuseFile(target.Path, place.Error(), context);
        return;
    }
    switch (context.Opts.Cmd) {
    case Command::Show:
        ShowFile(*place, context, target.Walked());
        break;
    case Command::Set:
        SetFile(*place, context, target.Walked());
        break;
    case Command::Repair:
        RepairFile(*place, context);
        break;
    case Command::Undo:
    case Command::Codes:
    case Command::Journals:
    case Command::Watch:
        break;
    }
}

#ifdef _WIN32
constexpr const char* kNoJournalFolder = "%LOCALAPPDATA% is not set, so the undo journal has no place; give "
                                         "--journal FILE or --no-journal";
#else
constexpr const char* kNoJournalFolder = "neither $XDG_STATE_HOME nor $HOME is set, so the undo journal has no "
                                         "place; give --journal FILE or --no-journal";
#endif

// The journal a set keeps, unless it writes nothing or is told not to.
// A --journal that names anything but a new file or a journal is refused
// here, before any file is opened.
Result<std::unique_ptr<Journal>> JournalFor(const Options& options, const std::string& command)
{
    if (options.Cmd != Command::Set || options.DryRun || options.NoJournal)
        return std::unique_ptr<Journal>();
    if (options.Journal) {
        if (auto usable = CheckJournalPath(*options.Journal); !usable)
            return usable.Error();
        return std::make_unique<Journal>(*options.Journal, command);
    }
    const std::string folder = DefaultJournalFolder();
    if (folder.empty())
        return Fail(FailureKind::Missing, kNoJournalFolder);
    auto path = NewJournalPath(folder);
    if (!path)
        return path.Error();
    return std::make_unique<Journal>(*path, command);
}

// What repair may take as the record of a change: every entry of --journal
// FILE, or of every journal in the default place, oldest first.
Result<std::vector<JournalEntry>> RepairRecords(const Options& options)
{
    std::vector<JournalEntry> entries;
    if (options.Cmd != Command::Repair)
        return entries;
    std::vector<std::string> paths;
    if (options.Journal) {
        paths.push_back(*options.Journal);
    } else if (const std::string folder = DefaultJournalFolder();
               !folder.empty() && CheckJournalFolder(folder) && JournalPaths(folder)) {
        paths = *JournalPaths(folder);
    }
    for (const std::string& path : paths) {
        auto contents = ReadJournal(path);
        if (!contents && options.Journal)
            return contents.Error();
        if (contents && contents->OthersFile && options.Journal)
            return Fail(FailureKind::NoAccess, Say(SentenceId::JournalOthers, {FileName(path)}));
        // An undone journal's change is no longer the file's: it explains nothing.
        if (contents && !contents->OthersFile && !contents->Undone)
            entries.insert(entries.end(), contents->Entries.begin(), contents->Entries.end());
    }
    return entries;
}

int RunFiles(Options options, const std::string& command)
{
    if (options.FilesFrom) {
        auto names = ReadNames(*options.FilesFrom, options.NulSeparated);
        if (!names)
            return CannotBegin("--files-from " + QuotedArgument(*options.FilesFrom) + ": " + ReasonText(names.Error()));
        // A list that names nothing (a search that found nothing) is no
        // failure, but a silent success would hide a mistyped search.
        if (names->empty() && options.Paths.empty()) {
            PutText(stderr, "velmora-cli: --files-from " + QuotedArgument(*options.FilesFrom) +
                                " named no file, so there was nothing to do. No file was changed.\n");
            return kAllDone;
        }
        options.Paths.insert(options.Paths.end(), names->begin(), names->end());
    }
    auto journal = JournalFor(options, command);
    if (!journal)
        return CannotBegin("the undo journal cannot be kept: " + ReasonText(journal.Error()));
    const auto records = RepairRecords(options);
    if (!records)
        return CannotBegin("--journal " + QuotedArgument(*options.Journal) + ": " + ReasonText(records.Error()));
    Batch batch(options);
    batch.Log = journal->get();
    batch.Records = &*records;
    batch.Folder = WorkingFolder();
    const auto targets = WithPackages(CollectTargets(options.Paths, options.Recursive, batch.Signals));
    Items items;
    items.Count = targets.size();
    items.Name = [&](std::size_t i) { return targets[i].File.Path; };
    items.Key = [&](std::size_t i) { return targets[i].File.Refused ? std::nullopt : KeyOf(targets[i].File.Path); };
    items.Work = [&](std::size_t i, Context& context) {
        if (!targets[i].Note.empty())
            context.Out.Note(ShowName(targets[i].File.Path) + ": " + targets[i].Note + ".");
        if (targets[i].Package.empty())
            RunOne(targets[i].File, context);
        else
            PackageFiles(targets[i].Package, context);
    };
    const std::size_t done = RunItems(batch, items);
    return Close(batch, done, targets.size());
}

#ifndef _WIN32
// watch's journals: a new one each hour or thousand changes, so that undo
// --last takes back a batch of a size one can look over.
class WatchJournals {
public:
    WatchJournals(const Options& options, std::string command) : options_(options), command_(std::move(command)) {}

    // The journal for the next changes, a new one when this one is full.
    Result<Journal*> Next()
    {
        if (current_ && changes_ < kMost && std::chrono::steady_clock::now() - begun_ < std::chrono::hours(1))
            return current_.get();
        auto made = JournalFor(options_, command_);
        if (!made)
            return made.Error();
        current_ = std::move(*made);
        changes_ = 0;
        begun_ = std::chrono::steady_clock::now();
        return current_.get();
    }
    // How many more files may go to the journal Next() gave.
    std::size_t Room() const { return kMost - std::min(changes_, kMost); }
    void Count(std::size_t changes) { changes_ += changes; }

private:
    static constexpr std::size_t kMost = 1000;
    const Options& options_;
    std::string command_;
    std::unique_ptr<Journal> current_;
    std::size_t changes_ = 0;
    std::chrono::steady_clock::time_point begun_;
};

// The items through set, in runs that keep each journal within its thousand
// changes; each file worked on is told to the watcher. False when a journal
// cannot be kept, which is said.
bool RunWatched(Batch& batch, WatchJournals& journals, const std::vector<Item>& targets, Watcher& watcher)
{
    for (std::size_t at = 0; at < targets.size() && !batch.Signals.Asked();) {
        auto journal = journals.Next();
        if (!journal) {
            batch.Out.Note("The undo journal cannot be kept: " + ReasonText(journal.Error()) + ". " +
                           std::to_string(targets.size() - at) + " files were not opened.");
            return false;
        }
        batch.Log = *journal;
        const std::size_t n = std::min(targets.size() - at, journals.Room());
        const std::size_t before = batch.Counts.Count("changed");
        Items items;
        items.Count = n;
        items.Name = [&](std::size_t i) { return targets[at + i].File.Path; };
        items.Key = [&](std::size_t i) {
            return targets[at + i].File.Refused ? std::nullopt : KeyOf(targets[at + i].File.Path);
        };
        items.Work = [&](std::size_t i, Context& context) {
            if (targets[at + i].Package.empty())
                RunOne(targets[at + i].File, context);
            else
                PackageFiles(targets[at + i].Package, context);
        };
        const std::size_t done = RunItems(batch, items);
        journals.Count(batch.Counts.Count("changed") - before);
        for (std::size_t i = at; i < at + done; ++i) {
            watcher.Done(targets[i].File.Path);
            for (const std::string& playlist : targets[i].Package)
                watcher.DoneIn(FolderOf(playlist).empty() ? "." : FolderOf(playlist));
        }
        if (done < n)
            break;
        at += n;
    }
    return true;
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

int RunWatch(const Options& options, const std::string& command)
{
    Options perFile = options; // each file as set --for PLAYER -r takes it
    perFile.Cmd = Command::Set;
    perFile.Recursive = true;
    WatchJournals journals(perFile, command);
    if (auto journal = journals.Next(); !journal)
        return CannotBegin("the undo journal cannot be kept: " + ReasonText(journal.Error()));
    Batch batch(perFile);
    batch.Folder = WorkingFolder(); // the journal's, for the folders given by relative names
    const auto seconds = [](double s) {
        return std::chrono::duration_cast<Watcher::Clock::duration>(std::chrono::duration<double>(s));
    };
    Watcher watcher(options.Paths, seconds(options.Settle),
                    options.Poll ? std::optional(seconds(*options.Poll)) : std::nullopt,
                    [&batch](const std::string& words) { batch.Out.Note(words); });
    if (!watcher.Start())
        return CannotBegin("no folder given can be watched");
    // Once every folder is watched: from now on no file written is missed.
    if (!options.Quiet)
        batch.Out.Note("Watching " + std::to_string(watcher.Folders()) +
                       (watcher.Folders() == 1 ? " folder" : " folders") +
                       (options.Poll ? ", read again every " + Seconds(*options.Poll) : std::string()) +
                       "; a file is changed once it has stayed as it is for " + Seconds(options.Settle) + ".");
    bool kept = options.NewOnly ||
                RunWatched(batch, journals, WithPackages(CollectTargets(options.Paths, true, batch.Signals)), watcher);
    while (kept && !batch.Signals.Asked() && batch.Out.Intact() && watcher.Watching()) {
        std::vector<Target> found;
        for (const std::string& path : watcher.Settled(batch.Signals))
            found.push_back(WatchedTarget(path));
        if (!found.empty())
            kept = RunWatched(batch, journals, WithPackages(std::move(found)), watcher);
    }
    if (!options.Quiet)
        batch.Out.Count(batch.Counts.Line());
    std::fflush(stdout);
    // Told to stop is how a watch ends well; a folder gone, a journal that
    // cannot be kept or a lost standard output is a failure a service restarts on.
    return batch.Signals.Asked() && kept && batch.Out.Intact() ? kAllDone : kSomeFailed;
}
#else
int RunWatch(const Options&, const std::string&)
{
    return CannotBegin("watch works on Linux alone; on Windows, run set -r --for PLAYER over the folders instead");
}
#endif

// The lines undo cannot read are said, and counted: the others are undone.
void NoteUnreadable(Batch& batch, const std::string& path, const JournalContents& contents)
{
    for (const std::size_t line : contents.DamagedLines) {
        const bool cut = contents.LastCutShort && line == contents.DamagedLines.back();
        const std::string why = cut ? " is cut short, so it is not undone (a batch stopped while writing a line had "
                                      "not yet changed that line's file)"
                                    : " is damaged or was edited by hand, so it is not "
                                      "undone";
        batch.Out.Note(ShowName(path) + ": line " + std::to_string(line) + why + "; every other line is undone.");
    }
    batch.Counts.Add("unreadable lines", contents.DamagedLines.size());
}

// The journal to undo: the one named, which must be the user's own unless
// forced, or the newest not yet undone.
Result<std::string> JournalToUndo(const Options& options)
{
    if (options.Last)
        return LastJournalPath(DefaultJournalFolder());
    return options.Paths.front();
}

int RunUndo(const Options& options)
{
    auto path = JournalToUndo(options);
    if (!path)
        return CannotBegin(ReasonText(path.Error()));
    auto contents = ReadJournal(*path);
    if (!contents)
        return CannotBegin(ShowName(*path) + ": " + ReasonText(contents.Error()));
    if (contents->OthersFile && !options.Force)
        return CannotBegin(ShowName(*path) + " belongs to another user, and undo writes to the files it names; "
                                             "--force takes it all the same");
    Batch batch(options);
    NoteUnreadable(batch, *path, *contents);
    if (contents->Entries.empty() && contents->DamagedLines.empty())
        batch.Out.Note(ShowName(*path) + " names no file that was changed: there is nothing to undo.");
    // The last change first, so that a file changed twice goes back to its first bytes.
    const auto& entries = contents->Entries;
    const std::size_t n = entries.size();
    Items items;
    items.Count = n;
    items.Name = [&](std::size_t i) { return entries[n - 1 - i].Path; };
    // The file the name leads to now: two lines naming it (a hand-edited
    // journal may give one another identity) are undone one after the other.
    items.Key = [&](std::size_t i) {
        const JournalEntry& entry = entries[n - 1 - i];
        return KeyOf(PathToOpen(entry)).value_or(FileKey{entry.Identity.Device, entry.Identity.Inode});
    };
    items.Work = [&](std::size_t i, Context& context) { UndoEntry(entries[n - 1 - i], context); };
    const std::size_t done = RunItems(batch, items);
    // Undone whole: the journal says so, and the next undo --last goes one batch further back.
    // A last line cut short named a file not yet changed; any other damaged line may hide one.
    const std::size_t hiding = contents->DamagedLines.size() - (contents->LastCutShort ? 1 : 0);
    const bool whole = done == n && n > 0 && !batch.Signals.Asked() && batch.Counts.Count("refused") == 0 &&
                       batch.Counts.Count("failed") == 0 && hiding == 0;
    if (whole && !options.DryRun)
        if (auto marked = MarkUndone(*path, n); !marked)
            batch.Out.Note(ShowName(*path) + ": every file was undone, but the journal could not record it (" +
                           ReasonText(marked.Error()) + "); undo --last may take it again, which changes nothing.");
    return Close(batch, done, n);
}

// An argument as a shell would take it back, for reading: quoted where it has more than plain characters.
std::string ShellWord(std::string_view arg)
{
    const std::string shown = ShowName(arg);
    const bool plain = !shown.empty() && shown.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                 "0123456789-_./=:+,%@") == std::string::npos;
    return plain ? shown : "'" + shown + "'";
}

// The command as the journal names it, for velmora-cli journals.
std::string CommandText(int argc, char* argv[])
{
    std::string text;
    for (int i = 1; i < argc; ++i)
        text += (i > 1 ? " " : "") + ShellWord(argv[i]);
    return text;
}

int Main(int argc, char* argv[])
{
    SetUpConsole();
    // Not in --help: the build writes the shells' completions with it.
    if (argc == 3 && std::string_view(argv[1]) == "--completion") {
        const auto script = CompletionScript(argv[2]);
        if (!script)
            return Usage("--completion takes bash, zsh or fish");
        PutText(stdout, *script);
        return kAllDone;
    }
    const Parsed parsed = ParseArguments(argc, argv);
    if (const auto* error = std::get_if<UsageError>(&parsed))
        return Usage(error->What);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        PutText(stdout, HelpText());
        return kAllDone;
    }
    if (std::holds_alternative<ShowVersion>(parsed)) {
        PutText(stdout, "velmora-cli " VELMORA_VERSION "\n");
        return kAllDone;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.Cmd == Command::Codes)
        return ListCodes(options);
    if (options.Cmd == Command::Journals)
        return ListJournals(options);
    if (options.Cmd == Command::Undo)
        return RunUndo(options);
    if (options.Cmd == Command::Watch)
        return RunWatch(options, CommandText(argc, argv));
    return RunFiles(options, CommandText(argc, argv));
}

} // namespace

#ifdef _WIN32
// Windows gives the arguments as UTF-16; the rest of the program takes them
// as WTF-8, which gives every name back exactly.
int wmain(int argc, wchar_t* argv[])
{
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(velmora::FromUtf16(reinterpret_cast<const char16_t*>(argv[i])));
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return Main(argc, pointers.data());
}
#else
int main(int argc, char* argv[]) { return Main(argc, argv); }
#endif
