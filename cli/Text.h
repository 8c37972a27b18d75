#pragma once
// How codes, names and failures read in the lines the tool prints. Every
// byte stays visible: a code or a name never hides a byte behind a glyph
// that cannot be seen or that would steer the terminal.

#include "FourCC.h"
#include "Result.h"
#include "header/HeaderImage.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// All four bytes: printable Latin-1 as it is, others as \0 or \x1f, the
// backslash as \\; in quotes when it holds a space.
std::string ShowCode(const FourCC& code);

// Text that comes from a file or a name, for a terminal line: UTF-8 as it
// is; control characters and bytes that are not UTF-8 as \xNN; characters
// that reorder or break the line (bidirectional marks, embeddings, overrides
// and isolates, the line and paragraph separators) as \u{202e}; the
// backslash as \\, so that no escape can be mistaken for the bytes it names.
std::string ShowText(std::string_view text);

// A file name for a terminal line, as ShowText shows it; on Windows the
// backslashes, its separators, stay single.
std::string ShowName(std::string_view path);

// "hvc1 avc1": codes one after another, as shown.
std::string CodesText(const std::vector<FourCC>& codes);

// Whether every code of `codes` is the first (none counts as the same).
bool SameCodes(const std::vector<FourCC>& codes);

// "stream HEVC, Main@L3.1": what the first frame shows; where it could not
// be read, that and why, which is not a frame read and not recognised.
std::string StreamWords(const StreamInfo& stream);

// "1 byte", "2 bytes": a count with its noun, singular for one.
std::string CountOf(std::uint64_t n, std::string_view noun);

// A command-line argument quoted for a usage message.
std::string QuotedArgument(std::string_view arg);

// "AVI", "OGM", as the container's row names it.
std::string FormatName(HeaderFormat format);
// The name a file is shown by: the container's, or its own kind of it ("QuickTime").
std::string FormatName(const HeaderCodes& codes);

// A stable word for each kind of failure, for scripts reading JSON.
const char* KindName(FailureKind kind);

// The reason of a failure without its closing full stop, to go inside a line.
std::string ReasonText(const Failure& failure);
// The same for a terminal line: a reason may quote a file's bytes or a name.
std::string ShownReason(const Failure& failure);

// Meaning of a code in a field: the handler of a stream header names no
// decoder when it is all zero, so the bitmap's meanings do not apply to it.
std::optional<std::string_view> FieldMeaning(const FourCC& code, bool isHandler);

} // namespace velmora::cli
