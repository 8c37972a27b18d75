/*
 * Reads XML in one forward pass and reports it to an XmlHandler as Open, Text and Close calls. Run
 * picks Markup or CharData by the character at `at_`, and each of these consumes its piece and
 * moves `at_` past it, or fails and ends the reading. The names of the open elements are stacked
 * in `open_`, which end tags are checked against and which tells whether the reader is inside the
 * root. Text and attribute values go through Decoded, CDATA does not. The handler has had its
 * calls for all that came before a failure, so its results count only once ReadXml succeeds.
 */
#include "packages/Xml.h"

#include "files/WideText.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace velmora {

namespace {

Failure NotXml(SentenceId why) { return Fail(FailureKind::Damaged, Say(SentenceId::PlaylistNotRead, {Say(why)})); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ASCII as XML 1.0 names it; every byte of a non-ASCII character is taken as
// a name character, as the characters XML excludes there are no names an MPD uses.
bool IsNameStart(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would fail the last comparison
    // without the cast.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsXmlChar(std::uint32_t cp)
{
    // Leaves out the surrogates D800 to DFFF, so Utf8Of is never given half a pair by Reference.
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

std::string Utf8Of(std::uint32_t cp)
{
    std::u16string units;
    // Above FFFF a code point needs two units: 1F600 less 10000 is F600, whose upper bits 3D give
    // D83D and whose lower ten bits 200 give DE00.
    if (cp >= 0x10000)
        units = {char16_t(0xD800 + ((cp - 0x10000) >> 10)), char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))};
    else
        units = {char16_t(cp)};
    return FromUtf16(units);
}

// The character a reference after '&' names ("amp;", "#104;", "#x68;").
std::optional<std::string> Reference(std::string_view ref)
{
    static constexpr std::pair<std::string_view, char> kPredefined[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [name, c] : kPredefined)
        if (ref == name)
            return std::string(1, c);
    if (!ref.starts_with('#') || ref.size() < 2)
        return std::nullopt;
    const bool hex = ref[1] == 'x';
    const std::string_view digits = ref.substr(hex ? 2 : 1);
    std::uint32_t cp = 0;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
    // The digits must be used up to the last: "#12z" stops early, and a number too large for 32
    // bits sets `err`. Both are refused, not cut short.
    if (digits.empty() || err != std::errc{} || end != digits.data() + digits.size() || !IsXmlChar(cp))
        return std::nullopt;
    return Utf8Of(cp);
}

// Text with its references replaced; in an attribute, each white space
// character becomes a space, as XML normalises attribute values.
Result<std::string> Decoded(std::string_view raw, bool attribute)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '&') {
            const std::size_t semi = raw.find(';', i);
            const auto c = semi == std::string_view::npos ? std::nullopt : Reference(raw.substr(i + 1, semi - i - 1));
            if (!c)
                return NotXml(SentenceId::XmlReference);
            out += *c;
            // Goes on after the semicolon, so a replaced character is not read again: "&amp;lt;"
            // gives the text "&lt;", not "<".
            i = semi;
        } else if (raw[i] == '<') {
            // Met only in attribute values, since CharData ends its piece before the next '<'.
            return NotXml(SentenceId::PlaylistTagCut);
        } else {
            // Only white space written as such becomes a space; a line feed given as "&#10;" was
            // added above and stays one.
            out += attribute && IsSpace(raw[i]) ? ' ' : raw[i];
        }
    }
    return out;
}

// Serves one Run over one text. It holds views and a reference, so the text and the handler must
// outlive it.
class XmlReader {
public:
    XmlReader(std::string_view text, XmlHandler& handler) : text_(text), handler_(handler) {}

    Status Run()
    {
        // A UTF-8 byte order mark is stepped over but still counted, so offsets are from the
        // text's true start.
        at_ = text_.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        while (at_ < text_.size()) {
            auto step = text_[at_] == '<' ? Markup() : CharData();
            if (!step)
                return step;
        }
        // At the end of the text an empty stack means that no root ever began; otherwise some
        // element is still open.
        if (!rootDone_)
            return NotXml(open_.empty() ? SentenceId::PlaylistNoMpd : SentenceId::XmlUnclosed);
        return Done{};
    }

private:
    std::string_view Rest() const { return text_.substr(at_); }

    Status Markup()
    {
        if (Rest().starts_with("<!--"))
            return Skip("-->");
        if (Rest().starts_with("<?"))
            return Skip("?>");
        if (Rest().starts_with("<![CDATA[")) {
            const std::size_t from = at_ + 9, end = text_.find("]]>", from);
            if (end == std::string_view::npos || open_.empty())
                return NotXml(SentenceId::PlaylistTagCut);
            // Handed on as it stands: in CDATA '&' and '<' are plain characters.
            handler_.Text(text_.substr(from, end - from));
            at_ = end + 3;
            return Done{};
        }
        if (Rest().starts_with("<!DOCTYPE"))
            return Doctype();
        if (Rest().starts_with("</"))
            return EndTag();
        return StartTag();
    }

    Status Skip(std::string_view end)
    {
        // Starts past the two opening characters, so the '?' of "<?" cannot also be the first of
        // "?>".
        const std::size_t found = text_.find(end, at_ + 2);
        if (found == std::string_view::npos)
            return NotXml(SentenceId::PlaylistTagCut);
        at_ = found + end.size();
        return Done{};
    }

    // Without an internal subset it defines nothing a reader needs.
    Status Doctype()
    {
        const std::size_t end = text_.find_first_of("[>", at_);
        if (end == std::string_view::npos)
            return NotXml(SentenceId::PlaylistTagCut);
        // Refused once the root has begun, as a document type may only come before it.
        if (text_[end] == '[' || seenRoot_)
            return NotXml(SentenceId::XmlDoctype);
        at_ = end + 1;
        return Done{};
    }

    Status CharData()
    {
        const std::size_t end = std::min(text_.find('<', at_), text_.size());
        const std::string_view raw = text_.substr(at_, end - at_);
        at_ = end;
        if (open_.empty()) // outside the root only white space may stand
            return std::all_of(raw.begin(), raw.end(), IsSpace) ? Status(Done{}) : NotXml(SentenceId::XmlOutsideRoot);
        auto text = Decoded(raw, false);
        if (!text)
            return text.Error();
        handler_.Text(*text);
        return Done{};
    }

    std::optional<std::string_view> Name()
    {
        const std::size_t from = at_;
        if (at_ >= text_.size() || !IsNameStart(text_[at_]))
            return std::nullopt;
        while (at_ < text_.size() && IsNameChar(text_[at_]))
            ++at_;
        return text_.substr(from, at_ - from);
    }

    bool SkipSpace()
    {
        const std::size_t from = at_;
        while (at_ < text_.size() && IsSpace(text_[at_]))
            ++at_;
        return at_ > from;
    }

    Status EndTag()
    {
        at_ += 2;
        const auto name = Name();
        SkipSpace();
        if (!name || at_ >= text_.size() || text_[at_] != '>')
            return NotXml(SentenceId::PlaylistTagCut);
        ++at_;
        // Only the innermost open element may be closed, so "<a><b></a>" fails at "</a>".
        if (open_.empty() || open_.back() != *name)
            return NotXml(SentenceId::XmlUnclosed);
        open_.pop_back();
        rootDone_ = open_.empty();
        return handler_.Close(*name);
    }

    Status StartTag()
    {
        ++at_;
        const auto name = Name();
        if (!name)
            return NotXml(SentenceId::PlaylistTagCut);
        if (rootDone_)
            return NotXml(SentenceId::XmlOutsideRoot);
        std::vector<XmlAttribute> attributes;
        while (true) {
            const bool spaced = SkipSpace();
            if (Rest().starts_with("/>") || Rest().starts_with(">"))
                break;
            // Attributes must be parted by white space: a="1"b="2" is refused at b.
            if (!spaced)
                return NotXml(at_ >= text_.size() ? SentenceId::PlaylistTagCut : SentenceId::PlaylistUnquoted);
            auto attribute = Attribute(attributes);
            if (!attribute)
                return attribute.Error();
            attributes.push_back(std::move(*attribute));
        }
        const bool empty = text_[at_] == '/';
        at_ += empty ? 2 : 1;
        // Checked before the handler hears of the element: with 256 open, one more is refused,
        // even an empty one.
        if (open_.size() >= XmlMostDepth)
            return NotXml(SentenceId::XmlTooDeep);
        seenRoot_ = true;
        if (auto opened = handler_.Open(*name, attributes, at_); !opened)
            return opened;
        // An empty element gets Open and Close like any other but never enters `open_`; the stack
        // is then empty only if this element is the root.
        if (!empty) {
            open_.push_back(*name);
            return Done{};
        }
        rootDone_ = open_.empty();
        return handler_.Close(*name);
    }

    Result<XmlAttribute> Attribute(const std::vector<XmlAttribute>& before)
    {
        const auto name = Name();
        SkipSpace();
        if (!name || at_ >= text_.size() || text_[at_] != '=')
            return NotXml(at_ >= text_.size() ? SentenceId::PlaylistTagCut : SentenceId::PlaylistUnquoted);
        ++at_;
        SkipSpace();
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\''))
            return NotXml(SentenceId::PlaylistUnquoted);
        // The value ends at the same kind of quote that opened it, so the other kind may stand
        // inside.
        const std::size_t from = at_ + 1, close = text_.find(text_[at_], from);
        if (close == std::string_view::npos)
            return NotXml(SentenceId::PlaylistTagCut);
        const std::string_view raw = text_.substr(from, close - from);
        at_ = close + 1;
        if (std::any_of(before.begin(), before.end(), [&](const XmlAttribute& a) { return a.Name == *name; }))
            return NotXml(SentenceId::XmlTwice);
        auto value = Decoded(raw, true);
        if (!value)
            return value.Error();
        // False for "a&amp;b", whose value is "a&b": its length in the text differs, so the
        // value's size must not be used to replace bytes at `from`.
        const bool verbatim = *value == raw;
        return XmlAttribute{std::string(*name), std::move(*value), from, verbatim};
    }

    std::string_view text_;
    XmlHandler& handler_;
    std::size_t at_ = 0;
    // Views into `text_`, outermost first; their number is the present depth.
    std::vector<std::string_view> open_;
    // `seenRoot_` is set by the first start tag, `rootDone_` when that element closes; from then
    // on another element is refused.
    bool seenRoot_ = false, rootDone_ = false;
};

} // namespace

Status ReadXml(std::string_view text, XmlHandler& handler) { return XmlReader(text, handler).Run(); }

std::string_view XmlLocalName(std::string_view name)
{
    // Cuts at the first colon and returns a view into `name`, which must outlive the result.
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

} // namespace velmora
