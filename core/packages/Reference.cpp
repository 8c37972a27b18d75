#include "packages/Reference.h"

#include <cctype>
#include <optional>
#include <vector>

namespace velmora {

namespace {

bool IsAbsolute(const std::string& uri)
{
    if (uri.starts_with('/') || uri.starts_with('\\'))
        return true;
    const std::size_t colon = uri.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(uri[0])))
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = uri[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false; // a ':' after a '/' is part of a relative name
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A query or fragment is no part of a file's name.
std::string Decoded(const std::string& uri)
{
    std::string out;
    const std::string bare = uri.substr(0, uri.find_first_of("?#"));
    for (std::size_t i = 0; i < bare.size(); ++i) {
        const int high = i + 2 < bare.size() && bare[i] == '%' ? HexValue(bare[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(bare[i + 2]) : -1;
        if (low >= 0) {
            out += char(high * 16 + low);
            i += 2;
        } else {
            out += bare[i] == '\\' ? '/' : bare[i];
        }
    }
    return out;
}

// The segments of `path` with "." and ".." taken; none where ".." climbs above.
std::optional<std::vector<std::string>> Normal(const std::string& path)
{
    std::vector<std::string> segments;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string segment = path.substr(at, end - at);
        if (segment == "..") {
            if (segments.empty())
                return std::nullopt;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = end + 1;
    }
    return segments;
}

} // namespace

std::string FolderOf(const std::string& path)
{
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\:"); // "C:a.mpd" lies in C:'s working folder
#else
    const std::size_t slash = path.find_last_of('/');
#endif
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::variant<std::string, ReferenceProblem> Resolve(const UriChain& uri, const std::string& dir)
{
    std::string folder = dir, file;
    for (const std::string& step : uri) {
        if (IsAbsolute(step))
            return ReferenceProblem::Absolute;
        const std::string decoded = Decoded(step);
        const auto segments = Normal(folder + decoded);
        if (!segments)
            return ReferenceProblem::Outside;
        std::string joined;
        for (const std::string& segment : *segments)
            joined += (joined.empty() ? "" : "/") + segment;
        const bool isFolder = decoded.empty() || decoded.ends_with('/') || decoded.ends_with("/.") || decoded == "." ||
                              decoded.ends_with("..");
        file = isFolder ? "" : joined;
        folder = isFolder ? (joined.empty() ? "" : joined + "/") : FolderOf(joined);
    }
    if (file.empty())
        return ReferenceProblem::NoFile;
    return file;
}

} // namespace velmora
