#pragma once
// A playlist's reference resolved as a path inside the package's folder:
// relative steps only, percent escapes decoded, "." and ".." taken, and
// never above the folder. Backslashes count as separators, so that a
// reference means the same file on every system.

#include "packages/Playlist.h"

#include <string>
#include <variant>

namespace velmora {

enum class ReferenceProblem {
    Absolute, // a scheme ("https:"), or a path from the root
    Outside,  // ".." above the package's folder
    NoFile,   // it names a folder, or nothing
};

// `dir` is the folder of the playlist that makes the reference, relative to
// the package's folder ("" or "sub/"); gives the path relative to it.
std::variant<std::string, ReferenceProblem> Resolve(const UriChain& uri, const std::string& dir);

// "sub/" for "sub/media.m3u8"; "" for "media.m3u8". On Windows a backslash
// (and a drive's colon) ends a folder too, as the system reads a path.
std::string FolderOf(const std::string& path);

} // namespace velmora
