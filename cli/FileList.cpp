#include "FileList.h"

#include "files/File.h"

#include <fcntl.h>
#include <unistd.h>

#ifdef _WIN32
#include "files/WideText.h"

#include <io.h>
#endif

#include <cerrno>
#include <cstring>

namespace velmora::cli {

namespace {

#ifdef _WIN32
// Bytes as they are (no text mode), from a name given as UTF-8.
int OpenList(const std::string& from)
{
    ::_setmode(STDIN_FILENO, _O_BINARY);
    if (from == "-")
        return STDIN_FILENO;
    const auto wide = ToUtf16(from);
    if (!wide) {
        errno = ENOENT;
        return -1;
    }
    return ::_wopen(reinterpret_cast<const wchar_t*>(wide->c_str()), _O_RDONLY | _O_BINARY);
}

// A list written on Windows ends its lines with CR LF.
constexpr bool kDropCarriageReturn = true;
#else
int OpenList(const std::string& from)
{
    return from == "-" ? STDIN_FILENO : ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

constexpr bool kDropCarriageReturn = false;
#endif

} // namespace

Result<std::vector<std::string>> ReadNames(const std::string& from, bool nulSeparated)
{
    const bool stdinput = from == "-";
    const int fd = OpenList(from);
    if (fd < 0)
        return SystemFail(KindOfErrno(errno), ErrnoSentence(errno));
    std::string text;
    char buf[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        text.append(buf, std::size_t(n > 0 ? n : 0));
    const int err = errno;
    if (!stdinput)
        ::close(fd);
    if (n < 0)
        return SystemFail(KindOfErrno(err), ErrnoSentence(err));
    std::vector<std::string> names;
    const char end = nulSeparated ? '\0' : '\n';
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t stop = std::min(text.find(end, at), text.size());
        std::size_t last = stop;
        if (kDropCarriageReturn && !nulSeparated && last > at && text[last - 1] == '\r')
            --last;
        if (last > at)
            names.push_back(text.substr(at, last - at));
        at = stop + 1;
    }
    return names;
}

} // namespace velmora::cli
