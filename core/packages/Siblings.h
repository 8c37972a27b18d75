#pragma once
// The playlists that may belong to a package beside the one named: those in
// a folder, and for a package's own folder those below it too. Links are not
// followed, so a package never reaches outside its folder's tree.

#include <string>
#include <vector>

namespace velmora {

// Paths as `folder` + the name below it ("" is the working folder), sorted;
// an unreadable folder gives none. `below`: the sub-folders too, a few levels
// deep, as far as a package's renditions are ever put.
std::vector<std::string> PlaylistsIn(const std::string& folder, bool below);

} // namespace velmora
