#pragma once
// From the FILE arguments to the list of files to work on, in order. With
// -r a folder is walked for media files; without it a folder is an error for
// that argument alone. A file the walk found is opened from its folder.

#include "Folder.h"
#include "Interrupt.h"
#include "Result.h"
#include "files/File.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

struct Target {
    std::string Path;
    std::optional<Failure> Refused;             // why this argument names no file to work on
    std::shared_ptr<const Folder> In = nullptr; // the walked folder it was found in; none for an argument
    std::string Name = {};                      // its name in that folder
    bool ThroughLink = false;                   // a link to a file the walk found there, followed as before
    // On Windows: the walked argument's folder as reached (ending in a
    // separator), and how it is shown; Name lies beneath it.
    std::string Top = {}, TopShown = {};
    // Found by the walk of a folder, not named as an argument: held in its
    // folder on Linux, reached by its whole path on Windows.
    bool Walked() const { return In != nullptr || !Name.empty(); }
};

// Where to open the target: an argument by its path, a file of the walk by
// its name in its folder, once the folders are found still in their places.
Result<FilePlace> PlaceOf(const Target& target);

// A file watch found settled: opened from its folder, as a file of the walk,
// so that it is passed over where the walk passes over it.
Target WatchedTarget(const std::string& path);

// True for names ending in one of the extensions walked, in any letter case.
bool IsMediaName(std::string_view name);

// Arguments that are not folders are passed on as they are, so the core says
// why one cannot be opened. Stops early when an interruption is asked for.
std::vector<Target> CollectTargets(const std::vector<std::string>& paths, bool recursive, const Interrupt& interrupt);

// What each system's walk (FolderWalk.cpp, FolderWalkWin32.cpp) gives CollectTargets.
class FolderWalk {
public:
    virtual ~FolderWalk() = default;
    virtual bool IsFolder(const std::string& path) const = 0;
    // Appends the media files under the folder, in order, and why any folder
    // in it could not be read.
    virtual void Walk(const std::string& folder) = 0;
};
std::unique_ptr<FolderWalk> SystemWalk(std::vector<Target>& out, const Interrupt& interrupt);

} // namespace velmora::cli
