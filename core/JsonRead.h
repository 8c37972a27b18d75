#pragma once
// A small reader of one JSON value, enough for the lines Velmora itself
// writes (the undo journal): objects, arrays, strings, integers, true, false,
// null. Anything else, or anything after the value, is no value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object } Kind = Type::Null;
    bool Flag = false;
    std::string Text; // a string's bytes (\u escapes as UTF-8), or a number's digits
    std::vector<JsonValue> Items;
    std::vector<std::pair<std::string, JsonValue>> Fields;

    // The field of an object by name; null when absent or not an object.
    const JsonValue* Field(std::string_view name) const;
    std::optional<std::uint64_t> Unsigned() const;
    std::optional<std::int64_t> Signed() const;
};

std::optional<JsonValue> ReadJson(std::string_view text);

} // namespace velmora
