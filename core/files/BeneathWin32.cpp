// Names resolved beneath a folder on Windows, which has no open of a name
// relative to a folder handle here: each folder on the way is looked at by
// its whole path, and one that is a reparse point (a junction, a symbolic
// link, a mount point) is not passed through.

#include "files/File.h"
#include "files/Win32Calls.h"

#include <algorithm>
#include <vector>

namespace velmora {

namespace {

Result<DWORD> AttributesOf(const std::string& path)
{
    const auto wide = LongPath(path);
    if (!wide)
        return SystemFail(FailureKind::Missing, Say(SentenceId::WinNoSuchName));
    const DWORD attributes = Win32().GetAttributes(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Win32Failure(::GetLastError());
    return attributes;
}

} // namespace

Result<BaseFolder> OpenBaseFolder(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return SystemFail(FailureKind::Missing, Say(SentenceId::ZeroByteName));
    const auto attributes = AttributesOf(path.empty() ? "." : path);
    if (!attributes)
        return attributes.Error();
    if (!(*attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Win32Failure(ERROR_DIRECTORY);
    return BaseFolder{nullptr, path};
}

Result<FilePlace> PlaceBeneath(const BaseFolder& base, const std::string& relative)
{
    std::string slashed = relative; // a backslash parts names on Windows too
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (const auto steps = StepsOf(slashed); !steps)
        return steps.Error();
    // Each folder by the path up to its name, separators as given: under
    // the \\?\ prefix only a backslash parts names.
    for (std::size_t end = slashed.find('/'); end != std::string::npos; end = slashed.find('/', end + 1)) {
        const auto attributes = AttributesOf(base.Path + relative.substr(0, end));
        if (!attributes)
            return attributes.Error();
        const Sentence shown = FileName(base.ShownPath() + relative.substr(0, end));
        if (*attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return SystemFail(FailureKind::NotRegularFile, Say(SentenceId::WinFolderOnWayIsLink, {shown}));
        if (!(*attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Win32Failure(ERROR_DIRECTORY);
    }
    FilePlace place(nullptr, base.Path + relative, base.ShownPath() + relative, false);
    place.SeenAsFile = false;
    return place;
}

} // namespace velmora
