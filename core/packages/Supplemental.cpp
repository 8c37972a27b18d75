#include "packages/Supplemental.h"

#include <algorithm>
#include <string_view>

namespace velmora {

namespace {

bool NameStart(char c) { return c == ',' || c == ':' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The quoted value after `name=` at `at`; none where the attribute is another
// one that ends in the same letters, or its quote is not closed.
std::optional<TextAt> ValueAfter(std::string_view text, std::size_t at, std::string_view name)
{
    if (at > 0 && !NameStart(text[at - 1]))
        return std::nullopt;
    std::size_t open = at + name.size();
    if (open + 1 >= text.size() || text[open] != '=' || (text[open + 1] != '"' && text[open + 1] != '\''))
        return std::nullopt;
    const std::size_t close = text.find(text[open + 1], open + 2);
    if (close == std::string_view::npos)
        return std::nullopt;
    return TextAt{open + 2, std::string(text.substr(open + 2, close - open - 2))};
}

// The codecs value of the same HLS line or XML element; else the last one
// before it, the value of the enclosing DASH element.
std::optional<std::size_t> CodecsOf(std::string_view text, std::uint64_t at, const PlaylistLinks& links)
{
    std::optional<std::size_t> before;
    const std::string_view ends = links.Dash ? "<>" : "\r\n";
    for (std::size_t c = 0; c < links.Codecs.size(); ++c) {
        const std::uint64_t from = std::min(at, links.Codecs[c].Offset), to = std::max(at, links.Codecs[c].Offset);
        if (text.substr(from, to - from).find_first_of(ends) == std::string_view::npos)
            return c;
        if (links.Codecs[c].Offset < at)
            before = c;
    }
    return links.Dash ? before : std::nullopt;
}

} // namespace

std::vector<SupplementalAt> SupplementalCodecs(std::span<const std::uint8_t> bytes, const PlaylistLinks& links)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<SupplementalAt> found;
    const auto scan = [&](std::string_view name) {
        for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
            // A comment's text names nothing.
            const std::size_t opened = links.Dash ? text.rfind("<!--", at) : std::string_view::npos;
            const std::size_t closed = text.rfind("-->", at);
            if (opened != std::string_view::npos && (closed == std::string_view::npos || closed < opened))
                continue;
            const auto value = ValueAfter(text, at, name);
            const auto known = [&](const TextAt& codecs) { return value && codecs.Offset == value->Offset; };
            if (value && std::none_of(links.Codecs.begin(), links.Codecs.end(), known))
                found.push_back({*value, CodecsOf(text, value->Offset, links)});
        }
    };
    scan(links.Dash ? "scte214:supplementalCodecs" : "SUPPLEMENTAL-CODECS");
    if (!links.Dash)
        scan("CODECS"); // a CODECS repeated on its line, which the reader takes once
    return found;
}

} // namespace velmora
