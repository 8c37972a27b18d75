/*
 * Finds the variant lines of a master playlist and rewrites their attributes to agree with what is
 * known of the video. StreamInfLines gives each tag line's place and URI, and AppleLine turns one
 * such line into its new text. Both AttributeOf and AppleLine rest on Split, which cuts an
 * attribute list into names and raw values; values keep their quotes until AttributeOf takes them
 * off, so AppleLine can join the pieces again as they were. No state is kept between calls.
 */
#include "packages/StreamAttributes.h"

#include "packages/Playlist.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

constexpr std::string_view kTag = "#EXT-X-STREAM-INF:";

struct Attr {
    std::string Name, Value; // the value as written, quotes and all
};

// The attribute list in order; a quoted value may hold commas. None where a
// quote is not closed: what follows it cannot be told apart from its value.
std::optional<std::vector<Attr>> Split(std::string_view list)
{
    std::vector<Attr> attrs;
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t eq = list.find('=', at);
        if (eq == std::string_view::npos)
            break;
        std::size_t end = eq + 1;
        if (end < list.size() && list[end] == '"') {
            end = list.find('"', end + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            ++end;
        }
        // From past the closing quote, the next comma ends the attribute: in
        // CODECS="a,b",FRAME-RATE=25 the comma between a and b is never looked at.
        end = std::min(list.find(',', end), list.size());
        attrs.push_back({std::string(list.substr(at, eq - at)), std::string(list.substr(eq + 1, end - eq - 1))});
        at = end + 1;
    }
    return attrs;
}

// True where the value was another, or absent.
bool Set(std::vector<Attr>& attrs, const std::string& name, const std::string& value)
{
    // A name already there keeps its place in the list, and only its first occurrence is changed;
    // a new one goes to the end. Values are compared as written, so a quoted attribute must be
    // passed with its quotes.
    for (Attr& attr : attrs)
        if (attr.Name == name)
            return std::exchange(attr.Value, value) != value;
    attrs.push_back({name, value});
    return true;
}

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The brand of a profile 8 stream's base layer, by its compatibility id.
std::string_view Brand(int compatibility)
{
    switch (compatibility) {
    case 1:
        return "/db1p";
    case 2:
        return "/db2g";
    case 4:
        return "/db4h";
    }
    return "";
}

// The CODECS value with its video element given whole.
std::string WithVideoElement(const std::string& quoted, const std::string& element)
{
    const std::string value = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : quoted;
    std::string out;
    std::size_t from = 0;
    // `from` stops at the comma after an element, so separators are copied with the next piece.
    // With dvh1.05.06 as the element, "hvc1.2.4.L150,mp4a.40.2" becomes "dvh1.05.06,mp4a.40.2".
    for (const CodecsElement& e : CodecsElements(value)) {
        const std::size_t end = std::min(value.find(',', e.At), value.size());
        const bool video = e.Code == "dvh1" || e.Code == "dvhe" || e.Code == "hvc1" || e.Code == "hev1";
        out += value.substr(from, e.At - from) + (video ? element : value.substr(e.At, end - e.At));
        from = end;
    }
    return "\"" + out + value.substr(std::min(from, value.size())) + "\"";
}

} // namespace

std::vector<StreamInfLine> StreamInfLines(std::string_view text)
{
    std::vector<StreamInfLine> lines;
    // The tag waiting for its URI. Blank lines and other # lines may come between; a second tag
    // replaces the first, and a tag with no URI after it is left out.
    std::optional<StreamInfLine> open;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, next - at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.starts_with(kTag))
            open = StreamInfLine{at, line.size(), {}};
        else if (open && !line.empty() && !line.starts_with('#')) {
            open->Uri = std::string(line);
            lines.push_back(*open);
            open.reset();
        }
        at = next + 1;
    }
    return lines;
}

std::optional<std::string> AttributeOf(std::string_view line, std::string_view name)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    // Whatever stands before the first colon is taken as the tag, so this serves EXT-X-MEDIA lines
    // too. A list with an unclosed quote has no attributes at all, not just the ones before the
    // quote.
    const auto attrs = Split(line.substr(colon + 1));
    for (const Attr& attr : attrs ? *attrs : std::vector<Attr>{})
        if (attr.Name == name)
            return attr.Value.size() >= 2 && attr.Value.front() == '"' ? attr.Value.substr(1, attr.Value.size() - 2)
                                                                       : attr.Value;
    return std::nullopt;
}

std::vector<std::string> RenditionsOf(std::string_view text, std::string_view type, std::string_view group)
{
    std::vector<std::string> uris;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, next - at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.starts_with("#EXT-X-MEDIA:") && AttributeOf(line, "TYPE") == type &&
            AttributeOf(line, "GROUP-ID") == group)
            if (auto uri = AttributeOf(line, "URI"))
                uris.push_back(*uri);
        at = next + 1;
    }
    return uris;
}

std::string_view VideoRange(const VariantVideo& video)
{
    // The Dolby Vision record goes before the SPS for profiles 5 and 8; with other profiles, or no
    // record, the transfer characteristics decide: 16 is PQ, 18 is HLG, and the rest, 0 included,
    // count as SDR.
    if (video.Dolby && video.Dolby->Profile == 5)
        return "PQ";
    if (video.Dolby && video.Dolby->Profile == 8)
        return video.Dolby->Compatibility == 4 ? "HLG" : video.Dolby->Compatibility == 2 ? "SDR" : "PQ";
    return video.Transfer == 16 ? "PQ" : video.Transfer == 18 ? "HLG" : "SDR";
}

std::string AppleLine(std::string_view line, const VariantVideo& video)
{
    // Another tag, or a list that cannot be split, is given back untouched.
    auto split = line.starts_with(kTag) ? Split(line.substr(kTag.size())) : std::nullopt;
    if (!split)
        return std::string(line);
    std::vector<Attr>& attrs = *split;
    bool changed = false;
    if (!video.Codecs.empty() && !AttributeOf(line, "CODECS"))
        changed = Set(attrs, "CODECS", "\"" + video.Codecs + "\"");
    // The non-short-circuit |= matters: Set must run even where CODECS has already changed the
    // line.
    changed |= Set(attrs, "VIDEO-RANGE", std::string(VideoRange(video)));
    const std::string code = CodeToText(video.Code);
    // Level 6 with compatibility 1 gives "dvh1.08.06/db1p"; an id that Brand does not know leaves
    // the slash and brand off.
    if (video.Dolby && video.Dolby->Profile == 8 && code == "hvc1")
        changed |=
            Set(attrs, "SUPPLEMENTAL-CODECS",
                "\"dvh1.08." + TwoDigits(video.Dolby->Level) + std::string(Brand(video.Dolby->Compatibility)) + "\"");
    // Runs after CODECS may have been added, so an added value is mended as well. Set finds the
    // name it is given here and so never appends, which keeps this loop's references into `attrs`
    // valid.
    if (video.Dolby && video.Dolby->Profile == 5 && code == "dvh1")
        for (Attr& attr : attrs)
            if (attr.Name == "CODECS")
                changed |=
                    Set(attrs, "CODECS", WithVideoElement(attr.Value, "dvh1.05." + TwoDigits(video.Dolby->Level)));
    // Written anew only where an attribute differs, so that a right line keeps its every byte.
    if (!changed)
        return std::string(line);
    std::string out(kTag);
    for (std::size_t i = 0; i < attrs.size(); ++i)
        out += (i ? "," : "") + attrs[i].Name + "=" + attrs[i].Value;
    return out;
}

} // namespace velmora
