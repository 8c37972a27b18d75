#pragma once
// Where undo journals go by default: $XDG_STATE_HOME/velmora/, else
// ~/.local/state/velmora/ (on Windows %LOCALAPPDATA%\Velmora\), one file per batch named by its start and its
// process: journal-20261224T120000.123456Z-4242.jsonl, so that names sort by
// time. velmora-cli's set keeps one for each run; the window keeps one for
// as long as it is open, made at its first Apply that changes a byte. The
// front ends read the environment and hand its values in.

#include "Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The folder, from the values of $XDG_STATE_HOME and $HOME (empty where
// unset); empty when neither gives one.
std::string JournalFolder(std::string_view stateHome, std::string_view home);

// On Windows: %LOCALAPPDATA%\Velmora, from the variable's value.
std::string WindowsJournalFolder(std::string_view localAppData);

// Whether journals may be kept in and taken from `folder`: a folder, not a
// link, of the user's own, that no other user may write in. Anyone who can
// write there could plant a journal that undo would follow. A folder not
// yet made is refused as holding no journal (SentenceId::JournalNoneIn).
Status CheckJournalFolder(const std::string& folder);

// A new journal's name in `folder`, which is made (0700) when missing and
// must pass CheckJournalFolder.
Result<std::string> NewJournalPath(const std::string& folder);

// The journals in `folder`, oldest first (their names sort by time).
Result<std::vector<std::string>> JournalPaths(const std::string& folder);

// When the journal of this name (or path) was begun, in seconds since 1970
// (UTC); none where the name is not a journal's.
std::optional<std::int64_t> BeganAt(std::string_view path);

// Removes the journal at `path`, which must have a journal's name.
Status RemoveJournal(const std::string& path);

// The newest journal in `folder` that is not undone and names a change, so
// that each undo --last steps one batch further back. A journal there that
// is a link, or another user's, is refused, not passed over.
Result<std::string> LastJournalPath(const std::string& folder);

} // namespace velmora
