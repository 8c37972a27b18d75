// What an errno means for the user, the same on every system: the C
// library's calls fail with it on Windows too.

#include "files/File.h"

#include <cerrno>

namespace velmora {

FailureKind KindOfErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return FailureKind::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
        return FailureKind::NoAccess;
    default:
        return FailureKind::IoError;
    }
}

} // namespace velmora
