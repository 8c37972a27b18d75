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
        return SystemFail(FailureKind::Missing, Say(WordsId::WinNoSuchName));
    const DWORD attributes = Win32().GetAttributes(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Win32Failure(::GetLastError());
    return attributes;
}

} // namespace

Result<BaseFolder> OpenBaseFolder(const std::string& path)
{
    if (path.find('\0') != std::string::npos)
        return SystemFail(FailureKind::Missing, Say(WordsId::ZeroByteName));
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
    const auto steps = StepsOf(slashed);
    if (!steps)
        return steps.Error();
    const std::vector<std::string>& names = *steps;
    std::string walked = base.Path;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        walked += names[i];
        const auto attributes = AttributesOf(walked);
        if (!attributes)
            return attributes.Error();
        if (*attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return SystemFail(FailureKind::NotRegularFile, Say(WordsId::WinFolderOnWayIsLink, {FileName(walked)}));
        if (!(*attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Win32Failure(ERROR_DIRECTORY);
        walked += '/';
    }
    FilePlace place(nullptr, base.Path + relative, base.Path + relative, false);
    place.SeenAsFile = false;
    return place;
}

} // namespace velmora
