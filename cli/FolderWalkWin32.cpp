// The walk of -r on Windows, with the wide-character directory functions. A
// reparse point (a junction, a symbolic link to a folder, a mount point) is
// never entered, as a linked folder is not on Linux.

#include "FolderWalk.h"

#include "files/WideText.h"
#include "files/Win32Text.h"

#include <algorithm>
#include <memory>
#include <optional>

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
Failure FolderFailure(SentenceId what, DWORD err)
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

// A folder by the path it is shown by and the \\?\ path it is reached by.
// Names found in it are joined to both as they are: the system's clean-up
// of a typed path would drop the trailing dots and spaces some names have
// ("dir." would become "dir", another folder).
struct Place {
    std::string Shown, Reached;
    Place In(const std::string& name) const { return {Join(Shown, name), Join(Reached, name)}; }
};

// The folder an argument names, reached with the last name as it was typed
// (only "." and ".." are resolved), so that the walk lists and writes the
// same folder the lines show.
std::optional<std::string> Reach(const std::string& path)
{
    if (path.starts_with("\\\\?\\"))
        return path;
    const auto cut = path.find_last_of("/\\:");
    const std::string last = cut == std::string::npos ? path : path.substr(cut + 1);
    const bool typedAsIs = !last.empty() && last != "." && last != "..";
    const auto parent = typedAsIs ? LongPath(cut == std::string::npos ? "." : path.substr(0, cut + 1)) : LongPath(path);
    if (!parent)
        return std::nullopt;
    const std::string reached = FromUtf16(std::u16string(parent->begin(), parent->end()));
    return typedAsIs ? Join(reached, last) : reached;
}

bool IsFolderAt(const std::optional<std::string>& reached)
{
    const auto wide = reached ? LongPath(*reached) : std::nullopt;
    const DWORD attributes = wide ? ::GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class Walker : public FolderWalk {
public:
    Walker(std::vector<Target>& out, const Interrupt& interrupt) : out_(out), interrupt_(interrupt) {}

    bool IsFolder(const std::string& path) const override { return IsFolderAt(Reach(path)); }

    void Walk(const std::string& folder) override
    {
        const auto reached = Reach(folder);
        if (!reached)
            return;
        top_ = {Join(folder, ""), Join(*reached, "")};
        Folder({folder, *reached});
    }

private:
    // Entries in byte order of their UTF-8 names, as on Linux.
    void Folder(const Place& folder)
    {
        const auto pattern = LongPath(Join(folder.Reached, "*"));
        WIN32_FIND_DATAW data{};
        HANDLE find = pattern ? ::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                                   nullptr, FIND_FIRST_EX_LARGE_FETCH)
                              : INVALID_HANDLE_VALUE;
        if (find == INVALID_HANDLE_VALUE) {
            out_.push_back({folder.Shown, FolderFailure(SentenceId::FolderUnreadable, ::GetLastError())});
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
            out_.push_back({folder.Shown, FolderFailure(SentenceId::FolderUnreadableToEnd, err)});
        std::sort(entries.begin(), entries.end(), [](const Found& a, const Found& b) { return a.Name < b.Name; });
        for (const Found& entry : entries) {
            if (interrupt_.Asked())
                return;
            Entry(folder.In(entry.Name), entry);
        }
    }

    // A reparse point that is a folder is looked at, not through; a link to
    // a media file is taken like the file. A file found here is opened by its
    // whole path, without following a link that was not one when found.
    void Entry(const Place& place, const Found& entry)
    {
        if (entry.Attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(entry.Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                Folder(place);
            return;
        }
        if (!IsMediaName(entry.Name))
            return;
        // Reached by its \\?\ path it would be a file, though its name is a
        // device's wherever else it is given: refused as when named.
        if (IsReservedDeviceName(entry.Name))
            out_.push_back({place.Shown, SystemFail(FailureKind::NotRegularFile, Say(SentenceId::ReservedDeviceName))});
        else if (!(entry.Attributes & FILE_ATTRIBUTE_DEVICE))
            out_.push_back({place.Shown, std::nullopt, nullptr, place.Reached,
                            (entry.Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0, top_.Reached, top_.Shown});
    }

    std::vector<Target>& out_;
    const Interrupt& interrupt_;
    Place top_; // the folder argument walked
};

} // namespace

std::unique_ptr<FolderWalk> SystemWalk(std::vector<Target>& out, const Interrupt& interrupt)
{
    return std::make_unique<Walker>(out, interrupt);
}

// No folder is held open on Windows: a place is a whole path, each folder
// on it below the argument found again to be no reparse point.
Result<FilePlace> PlaceOf(const Target& target)
{
    if (target.Name.empty())
        return FilePlace(target.Path);
    if (target.Top.empty() || !target.Name.starts_with(target.Top))
        return FilePlace(nullptr, target.Name, target.Path, target.ThroughLink);
    auto place = PlaceBeneath({nullptr, target.Top, target.TopShown}, target.Name.substr(target.Top.size()));
    if (!place)
        return place.Error();
    place->FollowLink = target.ThroughLink;
    place->Shown = target.Path;
    place->SeenAsFile = true; // the walk found a file here: a link came since
    return place;
}

} // namespace velmora::cli
