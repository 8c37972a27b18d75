#pragma once
// The program's arguments: at most one file for the window, or a question
// answered without a display. Read as bytes: a file name need not be UTF-8.

#include <optional>
#include <string>

struct TCommandLine {
    enum class TAction { Run, Help, Version, Several, Unknown };
    TAction Action = TAction::Run;
    std::optional<std::string> File; // Run: the file to load, as given
    std::string Option;              // Unknown: the option
};

TCommandLine ParseCommandLine(int argc, char** argv);

// Prints the answer to a command line that does not run the window, on
// standard output for --help and --version, else on standard error; gives
// the exit status: 0, or 2 for a usage error.
int AnswerCommandLine(const TCommandLine& line);
