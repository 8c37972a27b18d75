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

struct JsonField;

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object } Kind = Type::Null;
    bool Flag = false;
    std::string Text; // a string's bytes (\u escapes as UTF-8), or a number's digits
    std::vector<JsonValue> Items;
    std::vector<JsonField> Fields; // an object's, in order

    // The field of an object by name; null when absent or not an object.
    const JsonValue* Field(std::string_view name) const;
    std::optional<std::uint64_t> Unsigned() const;
    std::optional<std::int64_t> Signed() const;
};

// Named apart from JsonValue, which a pair could not hold while incomplete.
struct JsonField {
    std::string Name;
    JsonValue Value;
};

std::optional<JsonValue> ReadJson(std::string_view text);

} // namespace velmora
