// The arguments to the files to work on, the same on every system; the walk
// of a folder is the system's own.

#include "FolderWalk.h"

#include "formats/Containers.h"
#include "packages/Playlist.h"

namespace velmora::cli {

bool IsMediaName(std::string_view name) { return HasContainerExtension(name) || IsPlaylistName(name); }

std::vector<Target> CollectTargets(const std::vector<std::string>& paths, bool recursive, const Interrupt& interrupt)
{
    std::vector<Target> targets;
    const auto walk = SystemWalk(targets, interrupt);
    for (const std::string& path : paths) {
        if (interrupt.Asked())
            break;
        if (!walk->IsFolder(path))
            targets.push_back({path, std::nullopt});
        else if (recursive)
            walk->Walk(path);
        else
            targets.push_back({path, SystemFail(FailureKind::NotRegularFile, Say(SentenceId::FolderNeedsRecursion))});
    }
    return targets;
}

} // namespace velmora::cli
