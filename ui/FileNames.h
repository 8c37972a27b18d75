#pragma once
// File names as the file system holds them: bytes, which need not be UTF-8.
// Qt shows them as text, and text loses the bytes that are not UTF-8, so the
// window hands the core bytes and uses text only to show a name.

#include <QString>
#include <QUrl>

#include <optional>
#include <string>

// The bytes of a path that the open dialog gave as text: exactly the named
// file, or a refusal in words for the user. A name that the dialog could only
// show with U+FFFD in it is matched against the folder's real names.
struct TPathBytes {
    std::optional<std::string> Path;
    QString Problem;
};
TPathBytes FileSystemPath(const QString& path);

// A dropped URL's local path, percent-decoded to its bytes; nothing for a URL
// that is not a file of this computer.
std::optional<std::string> LocalFilePath(const QUrl& url);

// For showing: the name as text, with U+FFFD where a byte is not UTF-8.
QString ShownPath(const std::string& path);

// The folder part of a path ("/a/b.avi" gives "/a"), as text for the dialog.
QString FolderOf(const std::string& path);
