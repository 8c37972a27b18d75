// What both systems' file layers share: the ways to open, over each one's
// own OpenChecked, and the names of a path resolved beneath a folder.

#include "files/File.h"

namespace velmora {

Result<File> File::OpenExisting(const FilePlace& place) { return OpenWith(place, Access::Write); }

Result<File> File::OpenForReading(const FilePlace& place) { return OpenWith(place, Access::Read); }

Result<File> File::OpenAsIfForWriting(const FilePlace& place) { return OpenWith(place, Access::AsIfWriting); }

Result<File> File::OpenWith(const FilePlace& place, Access access)
{
    File file;
    if (auto opened = file.OpenChecked(place, access); !opened)
        return opened.Error();
    return file;
}

Result<std::vector<std::string>> StepsOf(const std::string& relative)
{
    std::vector<std::string> names;
    for (std::size_t at = 0;;) {
        const std::size_t slash = relative.find('/', at);
        const std::string name = relative.substr(at, slash - at);
        if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos)
            return SystemFail(FailureKind::Missing, Say(SentenceId::NameStepNotTaken));
        names.push_back(name);
        if (slash == std::string::npos)
            return names;
        at = slash + 1;
    }
}

} // namespace velmora
