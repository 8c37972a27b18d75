// What both systems' file layers share: the ways to open, over each one's
// own OpenChecked.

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

} // namespace velmora
