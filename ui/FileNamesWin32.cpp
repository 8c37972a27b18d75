// Windows names: UTF-16 from the system, UTF-8 (WTF-8) to the core and in
// the window's texts, so a name is shown as it is and kept as it was given.

#include "FileNames.h"

#include "Translations.h"

#include <windows.h>

TPathBytes FileSystemPath(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return {std::nullopt, Translated("FileNames", "A file name cannot hold a zero character.")};
    return {path, {}};
}

std::string ShownPath(const std::string& path) { return path; }

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return {};
    // "C:\a.avi" is in "C:\", not in "C:", which names a drive's current folder.
    return path.substr(0, slash == 2 && path[1] == ':' ? slash + 1 : slash);
}
