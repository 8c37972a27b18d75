#pragma once
// File names as the file system holds them. On Linux they are bytes, which
// need not be UTF-8: the toolkit shows them as text, and text loses the bytes
// that are not UTF-8, so the window hands the core bytes and uses text only
// to show a name. On Windows they are UTF-16, which the core takes as UTF-8.

#include <optional>
#include <string>

// The bytes of a path that the open dialog gave as text: exactly the named
// file, or a refusal in words for the user. A name that the dialog could only
// show with U+FFFD in it is matched against the folder's real names.
struct TPathBytes {
    std::optional<std::string> Path;
    std::string Problem;
};
TPathBytes FileSystemPath(const std::string& path);

// For showing: the name as text, with U+FFFD where a byte is not UTF-8.
std::string ShownPath(const std::string& path);

// The folder part of a path ("/a/b.avi" gives "/a"), as text for the dialog.
std::string FolderOf(const std::string& path);
