/*
 * Parses one JSON value by recursive descent and turns number text into integers on request.
 * ReadJson builds a Reader and runs Whole, which asks Value for the outermost value; Value picks a
 * branch from the first character, and Array and Object call back into it for what they hold. They
 * share the text and the position at_, which is not wound back after a failure. An empty optional
 * passes up through the calls, so a bad part leaves the caller with no value rather than a partial
 * one. Numbers stay as digits until Unsigned or Signed converts them.
 */
#include "journal/JsonRead.h"

#include "files/WideText.h"

#include <charconv>
#include <system_error>

namespace velmora {

namespace {

// The outermost value has depth 0 and Value refuses depth 17, which bounds the recursion and so
// the stack that nested input can use.
constexpr int kMaxDepth = 16; // the journal nests three deep

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<JsonValue> Whole()
    {
        auto value = Value(0);
        Space();
        // Trailing white space is allowed, but "{} x" leaves at_ on the x and is refused.
        if (!value || at_ != text_.size())
            return std::nullopt;
        return value;
    }

private:
    void Space()
    {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
            ++at_;
    }

    bool Take(char c)
    {
        Space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool Word(std::string_view word)
    {
        // Near the end substr gives a shorter piece, which simply does not match. On a mismatch
        // at_ stays put, so the caller can try another word.
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    std::optional<JsonValue> Value(int depth)
    {
        if (depth > kMaxDepth)
            return std::nullopt;
        Space();
        if (at_ >= text_.size())
            return std::nullopt;
        JsonValue value;
        const char c = text_[at_];
        if (c == '{')
            return Object(depth);
        if (c == '[')
            return Array(depth);
        if (c == '"') {
            auto text = String();
            if (!text)
                return std::nullopt;
            value.Kind = JsonValue::Type::String;
            value.Text = std::move(*text);
            return value;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes the sign or first digit, then digits alone. For "1.5" this stops after the 1,
            // and the caller refuses the text at the point.
            const std::size_t from = at_++;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            value.Kind = JsonValue::Type::Number;
            value.Text = std::string(text_.substr(from, at_ - from));
            return value.Text == "-" ? std::nullopt : std::optional(value);
        }
        // A fresh JsonValue already has the kind Null.
        if (Word("null"))
            return value;
        value.Kind = JsonValue::Type::Bool;
        value.Flag = Word("true");
        if (value.Flag || Word("false"))
            return value;
        return std::nullopt;
    }

    std::optional<JsonValue> Array(int depth)
    {
        JsonValue value;
        value.Kind = JsonValue::Type::Array;
        ++at_;
        // An empty array has to be caught here, because the loop below demands an item on each
        // pass. For the same reason "[1,]" is refused.
        if (Take(']'))
            return value;
        do {
            auto item = Value(depth + 1);
            if (!item)
                return std::nullopt;
            value.Items.push_back(std::move(*item));
        } while (Take(','));
        return Take(']') ? std::optional(value) : std::nullopt;
    }

    std::optional<JsonValue> Object(int depth)
    {
        JsonValue value;
        value.Kind = JsonValue::Type::Object;
        ++at_;
        if (Take('}'))
            return value;
        do {
            Space();
            // String expects at_ on the opening quote, so the quote is checked before the call.
            auto name = at_ < text_.size() && text_[at_] == '"' ? String() : std::nullopt;
            if (!name || !Take(':'))
                return std::nullopt;
            auto field = Value(depth + 1);
            if (!field)
                return std::nullopt;
            // Repeated names are all kept, in order; Field then finds the first.
            value.Fields.push_back({std::move(*name), std::move(*field)});
        } while (Take(','));
        return Take('}') ? std::optional(value) : std::nullopt;
    }

    std::optional<std::uint32_t> Hex4()
    {
        std::uint32_t unit = 0;
        const auto* first = text_.data() + at_;
        // The length is checked before from_chars may read four characters. It stops at the first
        // one that is not a hex digit, so "12G4" ends short and is refused.
        if (at_ + 4 > text_.size() || std::from_chars(first, first + 4, unit, 16).ptr != first + 4)
            return std::nullopt;
        at_ += 4;
        return unit;
    }

    // A lone surrogate is kept as its three bytes: the reader needs no more.
    std::optional<std::string> String()
    {
        std::string out;
        ++at_;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return out;
            // Without the cast, bytes of 0x80 and up would be negative where char is signed, and
            // UTF-8 text would be refused as control characters.
            if (std::uint8_t(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                return std::nullopt;
            const char e = text_[at_++];
            static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
            // The two strings pair up by position: n is at index 5 of kFrom, and index 5 of kTo is
            // the line feed.
            if (const auto k = kFrom.find(e); k != std::string_view::npos) {
                out += kTo[k];
                continue;
            }
            auto unit = e == 'u' ? Hex4() : std::nullopt;
            if (!unit)
                return std::nullopt;
            if (*unit >= 0xD800 && *unit < 0xDC00 && Word("\\u")) {
                auto low = Hex4();
                if (!low || *low < 0xDC00 || *low >= 0xE000)
                    return std::nullopt;
                *unit = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
            }
            AppendUtf8(out, *unit);
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// A number that does not fit is no number: a line holding one is damaged.
template <typename Int> std::optional<Int> Whole(JsonValue::Type kind, const std::string& text)
{
    Int n = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, n);
    // The end must be reached as well as no error reported. "-5" fails as unsigned, and a string
    // holding "12" fails on its kind.
    if (kind != JsonValue::Type::Number || error != std::errc() || ptr != end)
        return std::nullopt;
    return n;
}

} // namespace

const JsonValue* JsonValue::Field(std::string_view name) const
{
    // The pointer returned points into Fields, so it lasts no longer than this value stays alive
    // and unchanged.
    for (const auto& [key, value] : Fields)
        if (key == name)
            return &value;
    return nullptr;
}

std::optional<std::uint64_t> JsonValue::Unsigned() const { return Whole<std::uint64_t>(Kind, Text); }

std::optional<std::int64_t> JsonValue::Signed() const { return Whole<std::int64_t>(Kind, Text); }

std::optional<JsonValue> ReadJson(std::string_view text) { return Reader(text).Whole(); }

} // namespace velmora
