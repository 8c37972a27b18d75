#pragma once
// Playlists on the command line or met by -r: each package is one item of
// the batch, made of the playlists that share its files, and the init
// segments and playlists it names are no items of their own. An init
// segment named alone brings the playlists that name it, and is changed
// only with them.

#include "Commands.h"
#include "FolderWalk.h"

#include <string>
#include <vector>

namespace velmora::cli {

struct Item {
    Target File;
    std::vector<std::string> Package; // the playlists of a package; empty for a plain file
    std::string Note = {};            // said before it is worked on
};

std::vector<Item> WithPackages(std::vector<Target> targets);

// show, set and set --dry-run of one package, whole.
void PackageFiles(const std::vector<std::string>& playlists, Context& context);

} // namespace velmora::cli
