#pragma once
// Where undo journals go by default: $XDG_STATE_HOME/velmora/, else
// ~/.local/state/velmora/ (on Windows %LOCALAPPDATA%\Velmora\), one file per batch named by its start and its
// process: journal-20261224T120000.123456Z-4242.jsonl, so that names sort by
// time.

#include "Result.h"

#include <string>

namespace velmora::cli {

// The folder; empty when neither $XDG_STATE_HOME nor $HOME is set.
std::string JournalFolder();

// A new journal's name in the folder, which is made (0700) when missing.
Result<std::string> NewJournalPath();

// The newest journal in the folder.
Result<std::string> LastJournalPath();

} // namespace velmora::cli
