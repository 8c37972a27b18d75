#include "Text.h"
#include "stream/KnownCodes.h"

#include "Sentences.h"
#include "formats/Containers.h"

#include <algorithm>
#include <cstdio>

namespace velmora::cli {

namespace {

std::string Hex2(std::uint8_t byte)
{
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    return text;
}

// Latin-1 characters that show as a glyph; the no-break space and the soft
// hyphen do not.
bool VisibleLatin1(std::uint8_t c) { return (c > 0x20 && c < 0x7F) || (c >= 0xA1 && c != 0xAD); }

// The character of a valid UTF-8 sequence of `len` bytes at `at`.
char32_t CodePoint(std::string_view text, std::size_t at, std::size_t len)
{
    static constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = std::uint8_t(text[at]) & kLeadBits[len];
    for (std::size_t k = 1; k < len; ++k)
        c = c << 6 | (std::uint8_t(text[at + k]) & 0x3F);
    return c;
}

// C0 and C1 controls and DEL: they move the cursor or start a terminal's
// escape sequence.
bool Control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Characters that make a terminal show the rest of the line in another order,
// or on another line.
bool Steers(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C ||
           c == 0x2028 || c == 0x2029;
}

} // namespace

std::string ShowCode(const FourCC& code)
{
    std::string shown;
    bool space = false;
    for (std::uint8_t c : code) {
        if (c == 0)
            shown += "\\0";
        else if (c == '\\')
            shown += "\\\\";
        else if (c == '"')
            shown += "\\\"";
        else if (c == ' ')
            shown += ' ', space = true;
        else if (VisibleLatin1(c))
            shown += CodeToText({c, 0, 0, 0});
        else
            shown += Hex2(c);
    }
    if (!space)
        return shown;
    std::string quoted = "\"";
    quoted += shown;
    quoted += '"';
    return quoted;
}

namespace {

std::string Shown(std::string_view text, bool doubleBackslash)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = Utf8SequenceLength(text, i);
        const char32_t c = len ? CodePoint(text, i, len) : 0;
        if (len == 0 || Control(c)) {
            for (std::size_t k = 0; k < (len ? len : 1); ++k)
                shown += Hex2(std::uint8_t(text[i + k]));
        } else if (Steers(c)) {
            char escaped[12];
            std::snprintf(escaped, sizeof escaped, "\\u{%x}", unsigned(c));
            shown += escaped;
        } else if (c == '\\' && doubleBackslash) {
            shown += "\\\\";
        } else {
            shown.append(text.substr(i, len));
        }
        i += len ? len : 1;
    }
    return shown;
}

} // namespace

std::string ShowText(std::string_view text) { return Shown(text, true); }

// A Windows name holds no control character, so no escape there can be
// taken for a backslash, the separator, which is shown as it is typed.
std::string ShowName(std::string_view path)
{
#ifdef _WIN32
    return Shown(path, false);
#else
    return ShowText(path);
#endif
}

// Appended rather than concatenated: GCC 12 at -O3 warns falsely of an
// overlapping copy in `"\"" + text`.
std::string QuotedArgument(std::string_view arg)
{
    std::string quoted = "\"";
    quoted += ShowName(arg);
    quoted += '"';
    return quoted;
}

std::string FormatName(HeaderFormat format) { return std::string(ContainerOf(format).Name); }

std::string FormatName(const HeaderCodes& codes) { return std::string(codes.Name); }

const char* KindName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::UnknownFormat:
        return "unknown-format";
    case FailureKind::TooShort:
        return "too-short";
    case FailureKind::Damaged:
        return "damaged";
    case FailureKind::NoVideoStream:
        return "no-video-stream";
    case FailureKind::UnsupportedTrack:
        return "unsupported-track";
    case FailureKind::BadCode:
        return "bad-code";
    case FailureKind::NoSuchField:
        return "no-such-field";
    case FailureKind::DoesNotFit:
        return "does-not-fit";
    case FailureKind::NotLoaded:
        return "not-loaded";
    case FailureKind::Missing:
        return "missing";
    case FailureKind::NoAccess:
        return "no-access";
    case FailureKind::NotRegularFile:
        return "not-regular-file";
    case FailureKind::Locked:
        return "locked";
    case FailureKind::Changed:
        return "changed";
    case FailureKind::IoError:
        return "io-error";
    }
    return "?";
}

std::string ReasonText(const Failure& failure)
{
    std::string text = ReasonOf(failure);
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string ShownReason(const Failure& failure) { return ShowText(ReasonText(failure)); }

std::optional<std::string_view> FieldMeaning(const FourCC& code, bool isHandler)
{
    if (isHandler && code == FourCC{})
        return std::nullopt;
    return CodeMeaning(code);
}

std::string StreamWords(const StreamInfo& stream)
{
    if (stream.Unread)
        return "stream unknown: its first frame could not be read. " + Render(*stream.Unread);
    return "stream " + DescribeStream(stream);
}

std::string CountOf(std::uint64_t n, std::string_view noun)
{
    return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

std::string CodesText(const std::vector<FourCC>& codes)
{
    std::string words;
    for (const FourCC& code : codes)
        words += (words.empty() ? "" : " ") + ShowCode(code);
    return words;
}

bool SameCodes(const std::vector<FourCC>& codes)
{
    return std::all_of(codes.begin(), codes.end(), [&](const FourCC& c) { return c == codes.front(); });
}

} // namespace velmora::cli
