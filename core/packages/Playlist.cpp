#include "packages/Playlist.h"

#include "packages/Xml.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace velmora {

namespace {

bool EndsWith(std::string_view name, std::string_view ext)
{
    if (name.size() < ext.size())
        return false;
    return std::equal(ext.begin(), ext.end(), name.end() - std::ptrdiff_t(ext.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::size_t BomLength(std::string_view text) { return text.starts_with("\xEF\xBB\xBF") ? 3 : 0; }

std::string_view AsText(std::span<const std::uint8_t> bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Failure NotPlaylist(SentenceId why) { return Fail(FailureKind::Damaged, Say(SentenceId::PlaylistNotRead, {Say(why)})); }

std::optional<std::uint64_t> Number(std::string_view text)
{
    std::uint64_t n = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (err != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return n;
}

// ---- HLS ----

struct Attribute {
    std::string Value;
    std::uint64_t Offset = 0; // of the value's first character, inside its quotes
    bool Verbatim = true;     // the file holds Value itself there
};

// NAME=VALUE pairs after a tag's colon; a quoted value may hold commas.
// Nothing where a quote is left open: what follows it is no attribute.
std::optional<std::map<std::string, Attribute>> Attributes(std::string_view list, std::uint64_t offset)
{
    std::map<std::string, Attribute> found;
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t eq = list.find('=', at);
        if (eq == std::string_view::npos)
            break;
        std::string name(list.substr(at, eq - at));
        name.erase(0, name.find_first_not_of(' '));
        std::size_t from = eq + 1, to = 0;
        if (from < list.size() && list[from] == '"') {
            ++from;
            to = list.find('"', from);
            if (to == std::string_view::npos)
                return std::nullopt;
            at = std::min(list.find(',', to), list.size()) + 1;
        } else {
            to = std::min(list.find(',', from), list.size());
            at = to + 1;
        }
        found[name] = {std::string(list.substr(from, to - from)), offset + from};
    }
    return found;
}

// "1000@200" or "1000", whose start then follows the range before it.
std::optional<ByteRange> HlsRange(std::string_view text, std::uint64_t follows)
{
    const std::size_t at = text.find('@');
    const auto length = Number(text.substr(0, at));
    const auto from = at == std::string_view::npos ? std::optional(follows) : Number(text.substr(at + 1));
    if (!length || !from)
        return std::nullopt;
    return ByteRange{*from, *length};
}

class HlsReader {
public:
    explicit HlsReader(std::string_view text) : text_(text) {}

    Result<PlaylistLinks> Run()
    {
        std::size_t at = BomLength(text_);
        bool first = true;
        while (at < text_.size()) {
            // A line ends in LF, CRLF or CR alone, as players split them.
            const std::size_t end = std::min(text_.find_first_of("\r\n", at), text_.size());
            const std::string_view line = text_.substr(at, end - at);
            if (first && !line.starts_with("#EXTM3U"))
                return NotPlaylist(SentenceId::PlaylistNoExtm3u);
            first = false;
            if (auto read = Line(line, at); !read)
                return read.Error();
            at = end + (text_.substr(end).starts_with("\r\n") ? 2 : 1);
        }
        if (first)
            return NotPlaylist(SentenceId::PlaylistEmpty);
        return std::move(links_);
    }

private:
    Status Line(std::string_view line, std::uint64_t offset)
    {
        if (line.empty())
            return Done{};
        if (!line.starts_with('#'))
            return Uri(std::string(line));
        const std::size_t colon = line.find(':');
        const std::string_view tag = line.substr(0, colon);
        const auto read = colon == std::string_view::npos ? std::map<std::string, Attribute>{}
                                                          : Attributes(line.substr(colon + 1), offset + colon + 1);
        if (!read)
            return NotPlaylist(SentenceId::PlaylistQuoteOpen);
        const auto& attrs = *read;
        if (tag == "#EXT-X-STREAM-INF") {
            variantCodecs_ = CodecsOf(attrs);
            awaitingVariant_ = true;
        } else if (tag == "#EXT-X-I-FRAME-STREAM-INF" || tag == "#EXT-X-MEDIA") {
            if (const auto uri = attrs.find("URI"); uri != attrs.end())
                links_.Variants.push_back({{uri->second.Value}, CodecsOf(attrs)});
        } else if (tag == "#EXT-X-MAP") {
            return Map(attrs);
        } else if (tag == "#EXT-X-BYTERANGE") {
            segmentRange_ = HlsRange(line.substr(colon + 1), nextFrom_);
            if (!segmentRange_)
                return NotPlaylist(SentenceId::PlaylistByteRange);
        }
        return Done{};
    }

    std::vector<std::size_t> CodecsOf(const std::map<std::string, Attribute>& attrs)
    {
        const auto codecs = attrs.find("CODECS");
        if (codecs == attrs.end())
            return {};
        links_.Codecs.push_back({codecs->second.Offset, codecs->second.Value});
        return {links_.Codecs.size() - 1};
    }

    Status Map(const std::map<std::string, Attribute>& attrs)
    {
        const auto uri = attrs.find("URI");
        if (uri == attrs.end())
            return NotPlaylist(SentenceId::PlaylistMapNoUri);
        InitRef init{{uri->second.Value}, {}, {}, {}, {}, true};
        if (const auto range = attrs.find("BYTERANGE"); range != attrs.end()) {
            init.Range = HlsRange(range->second.Value, 0);
            if (!init.Range)
                return NotPlaylist(SentenceId::PlaylistMapRange);
        }
        links_.Inits.push_back(std::move(init));
        awaitingMedia_ = true;
        return Done{};
    }

    Status Uri(std::string uri)
    {
        if (awaitingVariant_) {
            links_.Variants.push_back({{std::move(uri)}, variantCodecs_});
            awaitingVariant_ = false;
            return Done{};
        }
        if (awaitingMedia_) {
            links_.Inits.back().FirstMedia = UriChain{uri};
            links_.Inits.back().MediaRange = segmentRange_;
            awaitingMedia_ = false;
        }
        if (segmentRange_)
            nextFrom_ = segmentRange_->From + segmentRange_->Length;
        segmentRange_.reset();
        if (links_.Segments.empty() || links_.Segments.back().front() != uri)
            links_.Segments.push_back({std::move(uri)});
        return Done{};
    }

    std::string_view text_;
    PlaylistLinks links_;
    std::vector<std::size_t> variantCodecs_;
    bool awaitingVariant_ = false, awaitingMedia_ = false;
    std::optional<ByteRange> segmentRange_;
    std::uint64_t nextFrom_ = 0;
};

// ---- DASH ----

// A start tag's attributes by qualified name: "codecs" is not "foo:codecs".
struct Tag {
    std::string Name; // the local name
    std::map<std::string, Attribute> Attrs;
};

Tag TagOf(std::string_view name, const std::vector<XmlAttribute>& attributes)
{
    Tag tag{std::string(XmlLocalName(name)), {}};
    for (const XmlAttribute& a : attributes)
        tag.Attrs[a.Name] = {a.Value, a.Offset, a.Verbatim};
    return tag;
}

// An S element of a SegmentTimeline: from Time (or where the last ended),
// 1 + Repeat segments of Duration each.
struct TimelineRun {
    std::optional<std::uint64_t> Time;
    std::uint64_t Duration = 0, Repeat = 0;
};

// Beyond this many in a manifest, a timeline's segments are not listed (the
// size of a package then counts fewer), so that a timeline's repeat counts
// cannot make the list take more memory than a large package's.
constexpr std::size_t kMostSegments = 200000;

// What a level of the manifest sets for the representations below it.
struct Level {
    std::string Name;
    std::optional<std::string> BaseUrl;
    std::optional<std::size_t> Codecs;
    std::map<std::string, std::string> Template; // SegmentTemplate's attributes
    std::vector<TimelineRun> Timeline;           // its SegmentTimeline's S elements
    std::vector<std::string> ListMedia;          // its SegmentList's SegmentURL@media
    std::optional<std::string> InitUrl, InitRange, FirstListMedia, FirstListRange;
    bool InBaseFile = false; // SegmentBase or SegmentList: the segments are the BaseURL's file, or ranges of it
};

// $RepresentationID$, $Bandwidth$, $Number$ and $Time$ (with a %0Nd width), and $$.
std::optional<std::string> Expand(std::string_view pattern, const std::map<std::string, std::string>& values)
{
    std::string out;
    for (std::size_t at = 0; at < pattern.size();) {
        const std::size_t open = pattern.find('$', at);
        out += pattern.substr(at, open - at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = pattern.find('$', open + 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        at = close + 1;
        if (name.empty()) {
            out += '$';
            continue;
        }
        const std::size_t percent = name.find('%');
        const auto value = values.find(std::string(name.substr(0, percent)));
        if (value == values.end())
            return std::nullopt;
        std::string text = value->second;
        if (percent != std::string_view::npos) {
            const auto width = Number(name.substr(percent + 1).substr(0, name.size() - percent - 2));
            if (!width || !name.ends_with('d') || *width > 32)
                return std::nullopt;
            text.insert(0, std::size_t(*width) > text.size() ? std::size_t(*width) - text.size() : 0, '0');
        }
        out += text;
    }
    return out;
}

// "a-b", inclusive.
std::optional<ByteRange> DashRange(std::string_view text)
{
    const std::size_t dash = text.find('-');
    const auto from = Number(text.substr(0, dash));
    const auto last = dash == std::string_view::npos ? std::nullopt : Number(text.substr(dash + 1));
    if (!from || !last || *last < *from)
        return std::nullopt;
    return ByteRange{*from, *last - *from + 1};
}

class DashReader final : public XmlHandler {
public:
    explicit DashReader(std::string_view text) : text_(text) {}

    Result<PlaylistLinks> Run()
    {
        links_.Dash = true;
        if (auto read = ReadXml(text_, *this); !read)
            return read.Error();
        if (!sawMpd_)
            return NotPlaylist(SentenceId::PlaylistNoMpd);
        return std::move(links_);
    }

    Status Open(std::string_view name, const std::vector<XmlAttribute>& attributes, std::size_t) override
    {
        ++depth_;
        const Tag tag = TagOf(name, attributes);
        if (depth_ == 1)
            sawMpd_ = tag.Name == "MPD";
        if (tag.Name == "MPD" || tag.Name == "Period" || tag.Name == "AdaptationSet" || tag.Name == "Representation")
            Open(tag);
        else if (!levels_.empty())
            Child(tag);
        return Done{};
    }

    void Text(std::string_view text) override
    {
        if (baseUrlDepth_ == depth_)
            baseUrl_ += text;
    }

    Status Close(std::string_view name) override
    {
        --depth_;
        const std::string_view local = XmlLocalName(name);
        if (baseUrlDepth_ == depth_ + 1 && local == "BaseURL")
            return BaseUrl();
        if (levels_.empty() || levels_.back().Name != local)
            return Done{};
        if (local == "Representation")
            if (auto made = Representation(); !made)
                return made.Error();
        levels_.pop_back();
        return Done{};
    }

private:
    // Of two BaseURL elements at one level, players take the first.
    Status BaseUrl()
    {
        baseUrlDepth_ = 0;
        std::string url = std::move(baseUrl_);
        url.erase(0, url.find_first_not_of(" \t\r\n"));
        url.erase(url.find_last_not_of(" \t\r\n") + 1);
        if (!levels_.back().BaseUrl)
            levels_.back().BaseUrl = std::move(url);
        return Done{};
    }

    void Open(const Tag& tag)
    {
        Level level;
        level.Name = tag.Name;
        if (const auto codecs = tag.Attrs.find("codecs"); codecs != tag.Attrs.end()) {
            links_.Codecs.push_back({codecs->second.Offset, codecs->second.Value, codecs->second.Verbatim});
            level.Codecs = links_.Codecs.size() - 1;
        }
        for (const char* name : {"id", "bandwidth"})
            if (const auto a = tag.Attrs.find(name); a != tag.Attrs.end())
                level.Template[std::string("@") + name] = a->second.Value;
        levels_.push_back(std::move(level));
    }

    void Child(const Tag& tag)
    {
        Level& level = levels_.back();
        const auto attr = [&](const char* name) -> std::optional<std::string> {
            const auto a = tag.Attrs.find(name);
            return a == tag.Attrs.end() ? std::nullopt : std::optional(a->second.Value);
        };
        if (tag.Name == "BaseURL" && levels_.size() == depth_ - 1) {
            baseUrlDepth_ = depth_;
            baseUrl_.clear();
        } else if (tag.Name == "SegmentTemplate") {
            for (const auto& [name, value] : tag.Attrs)
                level.Template[name] = value.Value;
        } else if (tag.Name == "S") {
            const auto repeat = attr("r").value_or("0");
            level.Timeline.push_back({attr("t") ? Number(*attr("t")) : std::nullopt,
                                      Number(attr("d").value_or("")).value_or(0),
                                      repeat.starts_with('-') ? 0 : Number(repeat).value_or(0)});
        } else if (tag.Name == "SegmentBase" || tag.Name == "SegmentList") {
            level.InBaseFile = true;
        } else if (tag.Name == "Initialization") {
            level.InitUrl = attr("sourceURL");
            level.InitRange = attr("range");
        } else if (tag.Name == "SegmentURL") {
            if (const auto media = attr("media"))
                level.ListMedia.push_back(*media);
            if (!level.FirstListMedia && !level.FirstListRange) {
                level.FirstListMedia = attr("media");
                level.FirstListRange = attr("mediaRange");
            }
        }
    }

    // The inner level's value where it sets one, else the outer's.
    template <class T> std::optional<T> Inherited(std::optional<T> Level::*member) const
    {
        for (auto level = levels_.rbegin(); level != levels_.rend(); ++level)
            if ((*level).*member)
                return (*level).*member;
        return std::nullopt;
    }

    Status Representation()
    {
        std::map<std::string, std::string> values;
        UriChain base;
        for (const Level& level : levels_) {
            for (const auto& [name, value] : level.Template)
                values[name] = value;
            if (level.BaseUrl)
                base.push_back(*level.BaseUrl);
        }
        values["RepresentationID"] = values["@id"];
        values["Bandwidth"] = values["@bandwidth"];
        InitRef init;
        for (const Level& level : levels_)
            if (level.Codecs)
                init.Codecs.push_back(*level.Codecs);
        if (const auto url = Inherited(&Level::InitUrl)) {
            init.Uri = base;
            init.Uri.push_back(*url);
        } else if (values.contains("initialization")) {
            const auto url = Expand(values["initialization"], values);
            if (!url)
                return NotPlaylist(SentenceId::PlaylistTemplate);
            init.Uri = base;
            init.Uri.push_back(*url);
            TemplateMedia(init, values, base);
        } else if (std::any_of(levels_.begin(), levels_.end(), [](const Level& l) { return l.InBaseFile; })) {
            init.Uri = base;
        } else {
            return Done{}; // no init segment: nothing here to change
        }
        if (const auto range = Inherited(&Level::InitRange)) {
            init.Range = DashRange(*range);
            if (!init.Range)
                return NotPlaylist(SentenceId::PlaylistInitRange);
        }
        if (const auto media = Inherited(&Level::FirstListMedia)) {
            init.FirstMedia = base;
            init.FirstMedia->push_back(*media);
        } else if (const auto mediaRange = Inherited(&Level::FirstListRange)) {
            init.FirstMedia = base;
            init.MediaRange = DashRange(*mediaRange);
        } else if (!init.FirstMedia && init.Range) {
            init.FirstMedia = init.Uri; // the media follow the init segment in its own file
            init.MediaRange = ByteRange{init.Range->From + init.Range->Length, 0};
        }
        if (init.Uri.empty())
            return NotPlaylist(SentenceId::PlaylistNoInit);
        for (const Level& level : levels_)
            for (const std::string& media : level.ListMedia) {
                links_.Segments.push_back(base);
                links_.Segments.back().push_back(media);
            }
        links_.Inits.push_back(std::move(init));
        return Done{};
    }

    // The media segments of a template: the first for the init segment's
    // check, and each its timeline names for the package's size.
    void TemplateMedia(InitRef& init, std::map<std::string, std::string> values, const UriChain& base)
    {
        if (!values.contains("media"))
            return;
        std::uint64_t number = Number(values.contains("startNumber") ? values["startNumber"] : "1").value_or(1);
        std::vector<TimelineRun> timeline;
        for (const Level& level : levels_)
            if (!level.Timeline.empty())
                timeline = level.Timeline;
        if (timeline.empty())
            timeline.push_back({0, 0, 0}); // no timeline: the first segment alone is known
        std::uint64_t time = 0;
        for (const TimelineRun& run : timeline) {
            time = run.Time.value_or(time);
            for (std::uint64_t i = 0; i <= run.Repeat && links_.Segments.size() < kMostSegments; ++i, ++number) {
                values["Number"] = std::to_string(number);
                values["Time"] = std::to_string(time);
                time += run.Duration;
                const auto media = Expand(values["media"], values);
                if (!media)
                    return;
                links_.Segments.push_back(base);
                links_.Segments.back().push_back(*media);
                if (!init.FirstMedia)
                    init.FirstMedia = links_.Segments.back();
            }
        }
    }

    std::string_view text_;
    PlaylistLinks links_;
    std::vector<Level> levels_;
    std::size_t depth_ = 0, baseUrlDepth_ = 0; // of the element open, and of a BaseURL's
    std::string baseUrl_;
    bool sawMpd_ = false;
};

} // namespace

bool IsPlaylistName(std::string_view name)
{
    return EndsWith(name, ".m3u8") || EndsWith(name, ".m3u") || IsDashName(name);
}

bool IsDashName(std::string_view name) { return EndsWith(name, ".mpd"); }

Result<PlaylistLinks> ReadHls(std::span<const std::uint8_t> text) { return HlsReader(AsText(text)).Run(); }

Result<PlaylistLinks> ReadDash(std::span<const std::uint8_t> text) { return DashReader(AsText(text)).Run(); }

std::vector<CodecsElement> CodecsElements(std::string_view value)
{
    std::vector<CodecsElement> elements;
    for (std::size_t at = 0; at <= value.size();) {
        const std::size_t end = std::min(value.find(',', at), value.size());
        std::size_t from = at;
        while (from < end && value[from] == ' ')
            ++from;
        const std::string_view element = value.substr(from, end - from);
        elements.push_back({from, std::string(element.substr(0, element.find('.')))});
        at = end + 1;
    }
    return elements;
}

} // namespace velmora
