#pragma once
// The program's arguments: the files for the window, or a question answered
// without a display. Read as bytes: a file name need not be UTF-8.

#include <optional>
#include <string>
#include <vector>

struct TCommandLine {
    enum class TAction { Run, Help, Version, Unknown, UnknownPlayer, NeedsValue };
    TAction Action = TAction::Run;
    std::vector<std::string> Files;    // Run: the files and folders, as given
    std::optional<std::string> Player; // --for NAME: the many-files window's choice
    std::string Option;                // Unknown, UnknownPlayer, NeedsValue: the option or name
    // One file and no --for: the main window, as designed; anything else
    // (several files, a folder, a player) opens the many-files window.
    bool ForManyFiles() const;
};

TCommandLine ParseCommandLine(int argc, char** argv);

// Prints the answer to a command line that does not run the window, on
// standard output for --help and --version, else on standard error; gives
// the exit status: 0, or 2 for a usage error.
int AnswerCommandLine(const TCommandLine& line);
