// The walk of -r on Windows, with the wide-character directory functions. A
// reparse point (a junction, a symbolic link to a folder, a mount point) is
// never entered, as a linked folder is not on Linux.

#include "Walk.h"

#include "Containers.h"
#include "files/WideText.h"
#include "files/Win32Calls.h"
#include "packages/Playlist.h"

#include <algorithm>
#include <memory>

namespace velmora::cli {

namespace {

// Names are joined with the separator the user's folder argument uses, so a
// line shows a path the way it was typed.
char SeparatorOf(const std::string& folder)
{
    const auto sep = folder.find_first_of("/\\");
    return sep == std::string::npos ? '\\' : folder[sep];
}

std::string Join(const std::string& folder, const std::string& name)
{
    const bool ends = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    return ends ? folder + name : folder + SeparatorOf(folder) + name;
}

// A folder that could not be read, by the error of the call that failed.
Failure FolderFailure(WordsId what, DWORD err)
{
    return SystemFail(Win32Failure(err).Kind, Say(what, {Literal(Win32Message(err))}));
}

struct FindCloser {
    void operator()(HANDLE find) const { ::FindClose(find); }
};

struct Found {
    std::string Name;
    DWORD Attributes;
};

class Walker {
public:
    Walker(std::vector<Target>& out, const Interrupt& interrupt) : out_(out), interrupt_(interrupt) {}

    // Entries in byte order of their UTF-8 names, as on Linux.
    void Folder(const std::string& path)
    {
        const auto pattern = LongPath(Join(path, "*"));
        WIN32_FIND_DATAW data{};
        HANDLE find = pattern ? ::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                                   nullptr, FIND_FIRST_EX_LARGE_FETCH)
                              : INVALID_HANDLE_VALUE;
        if (find == INVALID_HANDLE_VALUE) {
            out_.push_back({path, FolderFailure(WordsId::FolderUnreadable, ::GetLastError())});
            return;
        }
        std::unique_ptr<void, FindCloser> closer(find);
        std::vector<Found> entries;
        do {
            const std::string name = FromUtf16(reinterpret_cast<const char16_t*>(data.cFileName));
            if (name != "." && name != "..")
                entries.push_back({name, data.dwFileAttributes});
        } while (::FindNextFileW(find, &data));
        if (const DWORD err = ::GetLastError(); err != ERROR_NO_MORE_FILES)
            out_.push_back({path, FolderFailure(WordsId::FolderUnreadableToEnd, err)});
        std::sort(entries.begin(), entries.end(), [](const Found& a, const Found& b) { return a.Name < b.Name; });
        for (const Found& entry : entries) {
            if (interrupt_.Asked())
                return;
            Entry(Join(path, entry.Name), entry);
        }
    }

private:
    // A reparse point that is a folder is looked at, not through; a link to
    // a media file is taken like the file. A file found here is opened by its
    // whole path, without following a link that was not one when found.
    void Entry(const std::string& path, const Found& entry)
    {
        if (entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(entry.Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                Folder(path);
            return;
        }
        if (IsMediaName(entry.Name) && !(entry.Attributes & FILE_ATTRIBUTE_DEVICE))
            out_.push_back({path, std::nullopt, nullptr, path, (entry.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
    }

    std::vector<Target>& out_;
    const Interrupt& interrupt_;
};

bool IsFolder(const std::string& path)
{
    const auto wide = LongPath(path);
    const DWORD attributes = wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool IsMediaName(std::string_view name) { return HasContainerExtension(name) || IsPlaylistName(name); }

std::vector<Target> CollectTargets(const std::vector<std::string>& paths, bool recursive, const Interrupt& interrupt)
{
    std::vector<Target> targets;
    Walker walker(targets, interrupt);
    for (const std::string& path : paths) {
        if (interrupt.Asked())
            break;
        if (!IsFolder(path))
            targets.push_back({path, std::nullopt});
        else if (recursive)
            walker.Folder(path);
        else
            targets.push_back({path, SystemFail(FailureKind::NotRegularFile, Say(WordsId::FolderNeedsRecursion))});
    }
    return targets;
}

// No folder is held open on Windows: a place is a whole path.
Result<FilePlace> PlaceOf(const Target& target)
{
    if (target.Name.empty())
        return FilePlace(target.Path);
    return FilePlace(nullptr, target.Name, target.Path, target.ThroughLink);
}

} // namespace velmora::cli
