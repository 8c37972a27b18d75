/*
 * Walks a folder for the file names that IsPlaylistName accepts and gives them back as sorted
 * UTF-8 paths; a folder that cannot be opened gives an empty list.
 */
#include "packages/Siblings.h"

#include "packages/Playlist.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velmora {

namespace {

constexpr int kDepth = 4;

std::filesystem::path Native(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

std::vector<std::string> PlaylistsIn(const std::string& folder, bool below)
{
    std::vector<std::string> found;
    const std::filesystem::path base = Native(folder.empty() ? "." : folder);
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(base, error);
    if (error)
        return found;
    for (const std::filesystem::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        const bool link = it->is_symlink(error);
        // Entries straight in the folder have depth 0, so a directory at depth 3 is seen but not
        // entered: a/b/c/x is reached, a/b/c/d/x is not.
        if (it->is_directory(error) && (link || !below || it.depth() + 1 >= kDepth))
            it.disable_recursion_pending();
        // `folder` is put in front as it stands, so it must be empty or end in its own separator.
        if (!link && it->is_regular_file(error) && IsPlaylistName(Utf8(it->path().filename())))
            found.push_back(folder + Utf8(it->path().lexically_relative(base)));
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace velmora
