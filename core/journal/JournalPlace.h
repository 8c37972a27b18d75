#pragma once
// Where undo journals go by default: $XDG_STATE_HOME/velmora/, else
// ~/.local/state/velmora/ (on Windows %LOCALAPPDATA%\Velmora\), one file per batch named by its start and its
// process: journal-20261224T120000.123456Z-4242.jsonl, so that names sort by
// time. velmora-cli's set keeps one for each run; the window keeps one for
// as long as it is open, made at its first Apply that changes a byte. The
// front ends read the environment and hand its values in.

#include "Result.h"

#include <string>
#include <string_view>

namespace velmora {

// The folder, from the values of $XDG_STATE_HOME and $HOME (empty where
// unset); empty when neither gives one.
std::string JournalFolder(std::string_view stateHome, std::string_view home);

// On Windows: %LOCALAPPDATA%\Velmora, from the variable's value.
std::string WindowsJournalFolder(std::string_view localAppData);

// A new journal's name in `folder`, which is made (0700) when missing.
Result<std::string> NewJournalPath(const std::string& folder);

// The newest journal in `folder`: the one begun last.
Result<std::string> LastJournalPath(const std::string& folder);

} // namespace velmora
