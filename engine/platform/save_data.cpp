/*
 * Implements the in-memory store of tagged values and their conversion to text for people. A
 * value's type is derived from the variant alternative it holds, through one table that must
 * follow the order of SaveValue. Formatting visits the variant and passes each kind to a small
 * append helper, all of which add to one output string. The store checks tags and record type
 * names on the way in, so entries set through it keep the size limits.
 */
#include "engine/platform/save_data.h"

#include <charconv>
#include <cstdio>

namespace engine {

namespace {

template <typename F>
void AppendFloat(std::string& out, F value) {
    // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308,
    // so 64 is ample. Keeping F matters: the float 0.1f prints as 0.1, but widened to double it
    // would print as 0.10000000149011612.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    // The bytes are taken as unsigned so that those from 0x80 up, as in UTF-8 text, reach the
    // default case as large numbers and are copied as they are. As negative chars they would pass
    // the test for control characters.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char hex[8];
                    // Byte 0x01 becomes the four characters \x01, which fit in the buffer with
                    // their terminator.
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void AppendScalar(std::string& out, bool v) {
    out += v ? "true" : "false";
}
void AppendScalar(std::string& out, std::int32_t v) {
    out += std::to_string(v);
}
void AppendScalar(std::string& out, std::int64_t v) {
    out += std::to_string(v);
}
void AppendScalar(std::string& out, float v) {
    AppendFloat(out, v);
}
void AppendScalar(std::string& out, double v) {
    AppendFloat(out, v);
}

template <typename T>
void AppendList(std::string& out, const std::vector<T>& values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        // The cast settles the element type as T, so the AppendScalar overload for T is used, and
        // a list of bools prints as [true, false].
        AppendScalar(out, static_cast<T>(values[i]));
    }
    out += ']';
}

}  // namespace

SaveType SaveValueTypeOf(const SaveValue& value) {
    // Index 5 (std::string) gives String, and index 6 (std::vector<bool>) gives BoolArray, whose
    // number is 17. The numbers have gaps, so they can't be computed from the index.
    static constexpr SaveType kByIndex[] = {
        SaveType::Bool,       SaveType::Int32,        SaveType::Int64,        SaveType::Float32,
        SaveType::Float64,    SaveType::String,       SaveType::BoolArray,    SaveType::Int32Array,
        SaveType::Int64Array, SaveType::Float32Array, SaveType::Float64Array, SaveType::Record,
    };
    // This catches a missing or extra entry but not two swapped ones; the order has to be kept by
    // hand.
    static_assert(std::size(kByIndex) == std::variant_size_v<SaveValue>);
    return kByIndex[value.index()];
}

std::string_view SaveTypeName(SaveType type) {
    switch (type) {
        case SaveType::Bool:
            return "bool";
        case SaveType::Int32:
            return "int32";
        case SaveType::Int64:
            return "int64";
        case SaveType::Float32:
            return "float32";
        case SaveType::Float64:
            return "float64";
        case SaveType::String:
            return "string";
        case SaveType::BoolArray:
            return "bool[]";
        case SaveType::Int32Array:
            return "int32[]";
        case SaveType::Int64Array:
            return "int64[]";
        case SaveType::Float32Array:
            return "float32[]";
        case SaveType::Float64Array:
            return "float64[]";
        case SaveType::Record:
            return "record";
    }
    // Reached only for a number cast to SaveType that matches no enumerator. The switch has no
    // default, so compilers can warn when a new type is not named here.
    return "unknown";
}

bool IsSaveType(std::uint8_t code) {
    // The valid numbers are 1 to 6, 17 to 21 and 32, so a plain range test would not do: 6 is
    // accepted and 7 is not. The cast is defined for any byte because the enum has a fixed
    // underlying type.
    switch (static_cast<SaveType>(code)) {
        case SaveType::Bool:
        case SaveType::Int32:
        case SaveType::Int64:
        case SaveType::Float32:
        case SaveType::Float64:
        case SaveType::String:
        case SaveType::BoolArray:
        case SaveType::Int32Array:
        case SaveType::Int64Array:
        case SaveType::Float32Array:
        case SaveType::Float64Array:
        case SaveType::Record:
            return true;
    }
    return false;
}

std::string FormatSaveValue(const SaveValue& value) {
    std::string out;
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                AppendQuoted(out, v);
            } else if constexpr (std::is_same_v<T, SaveRecord>) {
                out += v.type;
                out += '(';
                for (std::size_t i = 0; i < v.fields.size(); ++i) {
                    if (i > 0) out += ", ";
                    AppendFloat(out, v.fields[i]);
                }
                out += ')';
            } else if constexpr (std::is_arithmetic_v<T>) {
                // bool counts as arithmetic too and prints as true or false through its own
                // overload. What remains for the last branch is the vectors.
                AppendScalar(out, v);
            } else {
                AppendList(out, v);
            }
        },
        value);
    return out;
}

std::optional<SaveType> SaveData::TypeOf(std::string_view tag) const {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = _values.find(tag);
    if (it == _values.end()) return std::nullopt;
    return SaveValueTypeOf(it->second);
}

bool SaveData::SetValue(std::string_view tag, SaveValue value) {
    // All checks come before the map is touched, so a refusal leaves the old value in place. A tag
    // of 1024 bytes is accepted, one of 1025 is not.
    if (tag.empty() || tag.size() > SaveLimits::kMaxTagBytes) return false;
    if (const auto* record = std::get_if<SaveRecord>(&value)) {
        if (record->type.empty() || record->type.size() > SaveLimits::kMaxRecordTypeBytes) return false;
    }
    auto it = _values.find(tag);
    if (it != _values.end()) {
        // Assigning the whole variant may change the type held under the tag. The key string is
        // built only for a tag that is new.
        it->second = std::move(value);
    } else {
        _values.emplace(std::string(tag), std::move(value));
    }
    return true;
}

bool SaveData::Remove(std::string_view tag) {
    auto it = _values.find(tag);
    if (it == _values.end()) return false;
    _values.erase(it);
    return true;
}

}  // namespace engine
