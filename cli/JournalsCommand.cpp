// journals: the undo journals in the default place, oldest first, and the
// removal of old ones when asked; nothing is removed unasked.

#include "Commands.h"
#include "Console.h"
#include "Json.h"
#include "Sentences.h"
#include "Text.h"
#include "journal/JournalPlace.h"

#ifdef _WIN32
#include "files/WideText.h"
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

namespace velmora::cli {

namespace {

std::string Began(const std::string& path)
{
    const auto secs = BeganAt(path);
    if (!secs)
        return "?";
    const std::time_t t = std::time_t(*secs);
    std::tm utc{};
#ifdef _WIN32
    ::gmtime_s(&utc, &t);
#else
    ::gmtime_r(&t, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Files, not lines: a file changed twice in one batch is one file.
std::size_t FilesIn(const JournalContents& contents)
{
    std::set<std::pair<std::uint64_t, std::uint64_t>> files;
    for (const JournalEntry& entry : contents.Entries)
        files.insert({entry.Identity.Device, entry.Identity.Inode});
    return files.size();
}

std::string JournalRow(const std::string& path, const JournalContents& contents, bool json)
{
    const std::size_t files = FilesIn(contents);
    if (json)
        return JsonObject()
                   .Text("began", Began(path))
                   .Text("command", contents.Command)
                   .Number("files", files)
                   .Bool("undone", contents.Undone)
                   .Number("damaged_lines", contents.DamagedLines.size())
                   .Text("path", path)
                   .Done() +
               "\n";
    const std::string command = contents.Command.empty() ? "(command not recorded)" : contents.Command;
    return Began(path) + "  " + command + "  " + std::to_string(files) + (files == 1 ? " file  " : " files  ") +
           (contents.Undone ? "undone  " : "not undone  ") + ShowName(path) + "\n";
}

// Begun at least `days` days ago (0: every journal begun by now).
bool Older(const std::string& path, unsigned days)
{
    const auto began = BeganAt(path);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return began && *began <= now - std::int64_t(days) * 86400;
}

} // namespace

#ifdef _WIN32
std::string DefaultJournalFolder()
{
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    return WindowsJournalFolder(local ? FromUtf16(reinterpret_cast<const char16_t*>(local)) : std::string());
}
#else
std::string DefaultJournalFolder()
{
    const char *state = std::getenv("XDG_STATE_HOME"), *home = std::getenv("HOME");
    return JournalFolder(state ? state : "", home ? home : "");
}
#endif

int ListJournals(const Options& options)
{
    const std::string folder = DefaultJournalFolder();
    const auto safe = CheckJournalFolder(folder);
    const bool none = !safe && safe.Error().Reason.Id == SentenceId::JournalNoneIn; // never made yet
    auto paths = none   ? Result<std::vector<std::string>>(std::vector<std::string>{})
                 : safe ? JournalPaths(folder)
                        : Result<std::vector<std::string>>(safe.Error());
    if (!paths) {
        PutText(stderr, "velmora-cli: " + ReasonText(paths.Error()) + "\n");
        return 1;
    }
    std::string text;
    bool fine = true;
    for (const std::string& path : *paths) {
        const auto contents = ReadJournal(path);
        if (!contents || contents->OthersFile) {
            const std::string why = contents ? "it belongs to another user" : ReasonText(contents.Error());
            PutText(stderr, "velmora-cli: " + ShowName(path) + ": " + why + "; it is left as it is.\n");
            fine = false;
            continue;
        }
        if (options.RemoveOlderThan && Older(path, *options.RemoveOlderThan)) {
            const auto removed = RemoveJournal(path);
            text += options.Json ? JsonObject().Text("path", path).Bool("removed", removed.Ok()).Done() + "\n"
                    : removed    ? "removed " + ShowName(path) + "\n"
                                 : "could not remove " + ShowName(path) + ": " + ReasonText(removed.Error()) + "\n";
            fine = fine && removed.Ok();
            continue;
        }
        if (!options.RemoveOlderThan)
            text += JournalRow(path, *contents, options.Json);
    }
    if (paths->empty() && !options.Json)
        text += "There is no journal in " + ShowName(folder) + ".\n";
    const bool written = PutText(stdout, text) && std::fflush(stdout) == 0;
    return written && fine ? 0 : 1;
}

} // namespace velmora::cli
