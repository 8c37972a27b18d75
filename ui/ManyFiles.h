#pragma once
// The window for many files, as the main window and the program's start open
// it: the files and folders of `arguments`, planned for `player` (a name of
// the players table) or for the first player. It lives until it is closed.

#include <optional>
#include <string>
#include <vector>

void OpenManyFilesWindow(const std::vector<std::string>& arguments, const std::optional<std::string>& player);
