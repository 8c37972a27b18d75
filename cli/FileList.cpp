#include "FileList.h"

#include "PosixFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora::cli {

Result<std::vector<std::string>> ReadNames(const std::string& from, bool nulSeparated)
{
    const bool stdinput = from == "-";
    const int fd = stdinput ? STDIN_FILENO : ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return SystemFail(KindOfErrno(errno), ErrnoWords(errno));
    std::string text;
    char buf[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        text.append(buf, std::size_t(n > 0 ? n : 0));
    const int err = errno;
    if (!stdinput)
        ::close(fd);
    if (n < 0)
        return SystemFail(KindOfErrno(err), ErrnoWords(err));
    std::vector<std::string> names;
    const char end = nulSeparated ? '\0' : '\n';
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t stop = std::min(text.find(end, at), text.size());
        if (stop > at)
            names.push_back(text.substr(at, stop - at));
        at = stop + 1;
    }
    return names;
}

} // namespace velmora::cli
