#pragma once
// The command line, read in full before any file is touched: a usage error
// leaves every file as it was.

#include "FourCC.h"
#include "flows/Batch.h"
#include "players/Players.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora::cli {

enum class Command { Show, Set, Repair, Undo, Codes, Journals, Watch };

struct Options {
    Command Cmd = Command::Show;
    std::optional<FourCC> Used, Descr, IfUsed, IfDescr;
    bool DryRun = false;
    bool Thorough = false; // every sync sample of an MP4 read for parameter sets
    bool Force = false;    // write a code that names another bitstream than the stream's
    bool Recursive = false;
    bool Json = false;
    bool Quiet = false;
    unsigned Jobs = kDefaultJobs;       // files at once; kMeasuredJobs: as the first files call for
    std::optional<std::string> Journal; // --journal FILE
    bool NoJournal = false;
    std::optional<std::string> FilesFrom;    // a file of names, "-" for standard input
    bool NulSeparated = false;               // -0: the names end with NUL bytes, not newlines
    bool Last = false;                       // undo --last
    const Player* For = nullptr;             // --for PLAYER: the codes are the player's plan for each file
    bool Summary = false;                    // --summary: a closing census
    bool KeepTime = false;                   // set -P: each file keeps its modification time
    bool Links = false;                      // --links: a file found with other names is changed too
    double Settle = 10;                      // watch --settle: seconds a file stays unchanged before its change
    std::optional<double> Poll;              // watch --poll: seconds between readings of the folders
    bool NewOnly = false;                    // watch --new-only: no first pass over what is there
    std::optional<FourCC> RepairCode;        // repair --code: the code to write where no journal explains
    std::optional<unsigned> RemoveOlderThan; // journals --remove-older-than DAYS
    std::vector<std::string> Paths;          // the argument bytes as given
};

struct UsageError {
    std::string What;
};
struct ShowHelp {};
struct ShowVersion {};

using Parsed = std::variant<Options, UsageError, ShowHelp, ShowVersion>;

Parsed ParseArguments(int argc, const char* const argv[]);

// A code argument: 0 to 4 ISO-8859-1 characters in UTF-8, zero-padded.
std::variant<FourCC, std::string> ParseCode(std::string_view text);

// The --help text, made from the table of commands and of options that the
// parser reads, so that the two cannot disagree.
std::string HelpText();

// The same tables as the shell completions read them.
struct CommandWords {
    std::string_view Name, Usage, Help;
};
struct FlagWords {
    std::string_view Long;
    char Short;
    std::string_view Value, Help; // Value: "" for a flag that takes none
    std::vector<std::string_view> Commands;
};
std::vector<CommandWords> CommandTable();
std::vector<FlagWords> FlagTable();

// The values an option takes where they are a fixed set ("apple", "divx" for
// --for), for completions; empty for any other option.
std::vector<std::string> OptionValues(std::string_view longName);

} // namespace velmora::cli
