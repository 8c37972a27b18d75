#pragma once
// JSON lines: one object per file, built field by field.

#include "FourCC.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::cli {

// A JSON string of raw bytes. UTF-8 stays as it is; a byte that is not part
// of valid UTF-8 becomes \udcXX (XX the byte), as Python's surrogateescape
// does, so os.fsencode(json.loads(...)) gives back the very bytes.
std::string JsonString(std::string_view bytes);

// Eight hex digits of the four bytes in file order: "58564944" for XVID.
std::string CodeHex(const FourCC& code);

class JsonObject {
public:
    JsonObject& Text(std::string_view key, std::string_view value);
    JsonObject& Raw(std::string_view key, std::string_view json); // an already-made JSON value
    JsonObject& Null(std::string_view key) { return Raw(key, "null"); }
    JsonObject& Bool(std::string_view key, bool value) { return Raw(key, value ? "true" : "false"); }
    JsonObject& Number(std::string_view key, std::uint64_t value) { return Raw(key, std::to_string(value)); }
    std::string Done() const { return "{" + body_ + "}"; }

private:
    std::string body_;
};

// {"text": ..., "hex": ..., "meaning": ...} for a code, or null when absent.
std::string JsonCode(const std::optional<FourCC>& code, bool isHandler);

} // namespace velmora::cli
