#pragma once
// The command line, read in full before any file is touched: a usage error
// leaves every file as it was.

#include "FourCC.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmora::cli {

enum class Command { Show, Set, Repair };

struct Options {
    Command Cmd = Command::Show;
    std::optional<FourCC> Used, Descr, IfUsed, IfDescr;
    bool DryRun = false;
    bool Recursive = false;
    bool Json = false;
    bool Quiet = false;
    std::vector<std::string> Paths; // the argument bytes as given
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

extern const char* const HelpText;

} // namespace velmora::cli
