#pragma once
// The shell completions of velmora-cli, made from the tables the parser
// reads (its commands and options), the players table, the known codes and
// the containers' extensions, so that they cannot drift from the program.
// The build writes them with `velmora-cli --completion SHELL`.

#include <optional>
#include <string>
#include <string_view>

namespace velmora::cli {

// The script for "bash", "zsh" or "fish"; none for another shell.
std::optional<std::string> CompletionScript(std::string_view shell);

} // namespace velmora::cli
