#include "Json.h"

#include "Text.h"

#include <cstdio>

namespace velmora::cli {

namespace {

std::string Escaped(unsigned value)
{
    char text[7];
    std::snprintf(text, sizeof text, "\\u%04x", value);
    return text;
}

#ifdef _WIN32
// A lone surrogate of a Windows name, as WTF-8 carries it (ED A0..BF xx), or 0.
unsigned LoneSurrogateAt(std::string_view bytes, std::size_t i)
{
    if (bytes.size() - i < 3 || std::uint8_t(bytes[i]) != 0xED || (std::uint8_t(bytes[i + 1]) & 0xE0) != 0xA0 ||
        (std::uint8_t(bytes[i + 2]) & 0xC0) != 0x80)
        return 0;
    return 0xD000u | (unsigned(bytes[i + 1] & 0x3F) << 6) | unsigned(bytes[i + 2] & 0x3F);
}
#endif

} // namespace

std::string JsonString(std::string_view bytes)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = std::uint8_t(bytes[i]);
        const std::size_t len = Utf8SequenceLength(bytes, i);
#ifdef _WIN32
        // As "\ud800", so that a reader of the JSON has the name's UTF-16 back.
        if (const unsigned surrogate = LoneSurrogateAt(bytes, i)) {
            out += Escaped(surrogate);
            i += 3;
            continue;
        }
#endif
        if (len == 0) {
            out += Escaped(0xDC00u + c);
            i += 1;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
            i += 1;
        } else if (c < 0x20 || c == 0x7F) {
            out += Escaped(c);
            i += 1;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out + "\"";
}

std::string CodeHex(const FourCC& code)
{
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", code[0], code[1], code[2], code[3]);
    return text;
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view value) { return Raw(key, JsonString(value)); }

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json)
{
    if (!body_.empty())
        body_ += ',';
    body_ += JsonString(key);
    body_ += ':';
    body_ += json;
    return *this;
}

std::string JsonCode(const std::optional<FourCC>& code, bool isHandler)
{
    if (!code)
        return "null";
    JsonObject object;
    object.Text("text", CodeToText(*code)).Text("hex", CodeHex(*code));
    if (const auto meaning = FieldMeaning(*code, isHandler))
        object.Text("meaning", *meaning);
    else
        object.Null("meaning");
    return object.Done();
}

} // namespace velmora::cli
