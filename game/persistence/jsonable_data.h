#pragma once
// JsonableData: the JSON document of the settings and the player data, as sent to and read from
// the cloud copy. Eight lists of key/value entries, one per kind of value:
//
//   {"_strings":[{"Key":"k","Value":"v"}],"_ints":[...],"_bools":[...],"_doubles":[...],
//    "_stringArrays":[...],"_intArrays":[...],"_boolArrays":[...],"_doubleArrays":[...]}
//
// Add appends without looking for an existing key; TryGet takes the FIRST entry with the key.
// Floats and 64-bit integers travel as doubles (so a 64-bit value above 2^53 loses precision).
//
// Parsing treats the text as outside input: malformed text, a document that is too large or too
// deeply nested is refused; a missing list reads as empty; an entry of the wrong shape (no text
// "Key", a "Value" of another kind, an int outside 32 bits) is skipped with a warning.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct JsonableBase {
    std::string Key;
};

template <typename T>
struct JsonableEntry : JsonableBase {
    JsonableEntry() = default;
    JsonableEntry(std::string key, T value) : JsonableBase{std::move(key)}, Value(std::move(value)) {}
    T Value{};
};

using JsonableString = JsonableEntry<std::string>;
using JsonableInt = JsonableEntry<std::int32_t>;
using JsonableBool = JsonableEntry<bool>;
using JsonableDouble = JsonableEntry<double>;
using JsonableStringArray = JsonableEntry<std::vector<std::string>>;
using JsonableIntArray = JsonableEntry<std::vector<std::int32_t>>;
using JsonableBoolArray = JsonableEntry<std::vector<bool>>;
using JsonableDoubleArray = JsonableEntry<std::vector<double>>;

class JsonableData {
public:
    // Limits on parsed text. [Units: bytes] / [Limit: nesting levels]
    static constexpr std::size_t kMaxTextBytes = 4u << 20;
    static constexpr int kMaxDepth = 32;

    // Eight empty lists.
    JsonableData() = default;

    // Appends an entry to the list of the value's kind.
    void Add(std::string key, std::string value);
    void Add(std::string key, const char* value) { Add(std::move(key), std::string(value)); }
    void Add(std::string key, std::int32_t value);
    void Add(std::string key, bool value);
    void Add(std::string key, double value);
    void Add(std::string key, std::vector<std::string> value);
    void Add(std::string key, std::vector<std::int32_t> value);
    void Add(std::string key, std::vector<bool> value);
    void Add(std::string key, std::vector<double> value);
    // Widened into `_doubleArrays`.
    void Add(std::string key, const std::vector<float>& value);
    // Converted into `_doubleArrays`.
    void Add(std::string key, const std::vector<std::int64_t>& value);
    // Any other type (a 64-bit scalar, a float, ...) is a mistake: convert it explicitly.
    template <typename T>
    void Add(std::string key, T value) = delete;

    // The first entry with `key` (exact, case-sensitive) of the requested kind. Not found: `value`
    // becomes the kind's empty value (0, false, "", empty array) and the result is false.
    bool TryGet(std::string_view key, std::string& value) const;
    bool TryGet(std::string_view key, std::int32_t& value) const;
    bool TryGet(std::string_view key, bool& value) const;
    bool TryGet(std::string_view key, double& value) const;
    // From `_doubles`, narrowed.
    bool TryGet(std::string_view key, float& value) const;
    // From `_doubles`, truncated toward zero (NaN gives 0, values beyond the 64-bit range the
    // nearest end); a found value is logged as "Found: <key> : <value>".
    bool TryGet(std::string_view key, std::int64_t& value) const;
    bool TryGet(std::string_view key, std::vector<std::string>& value) const;
    bool TryGet(std::string_view key, std::vector<std::int32_t>& value) const;
    bool TryGet(std::string_view key, std::vector<bool>& value) const;
    bool TryGet(std::string_view key, std::vector<double>& value) const;
    // From `_doubleArrays`, each element narrowed.
    bool TryGet(std::string_view key, std::vector<float>& value) const;
    // From `_doubleArrays`, each element truncated as for the 64-bit scalar.
    bool TryGet(std::string_view key, std::vector<std::int64_t>& value) const;

    // The document's JSON text (compact; the eight lists in the order above).
    std::string Json() const;
    // Reads `text` into `out` (replacing it). False with the reason in `problem` when the text is
    // refused; `out` is then empty.
    static bool FromJson(std::string_view text, JsonableData& out, std::string& problem);

    const std::vector<JsonableString>& Strings() const { return _strings; }
    const std::vector<JsonableInt>& Ints() const { return _ints; }
    const std::vector<JsonableBool>& Bools() const { return _bools; }
    const std::vector<JsonableDouble>& Doubles() const { return _doubles; }
    const std::vector<JsonableStringArray>& StringArrays() const { return _stringArrays; }
    const std::vector<JsonableIntArray>& IntArrays() const { return _intArrays; }
    const std::vector<JsonableBoolArray>& BoolArrays() const { return _boolArrays; }
    const std::vector<JsonableDoubleArray>& DoubleArrays() const { return _doubleArrays; }

private:
    std::vector<JsonableString> _strings;
    std::vector<JsonableInt> _ints;
    std::vector<JsonableBool> _bools;
    std::vector<JsonableDouble> _doubles;
    std::vector<JsonableStringArray> _stringArrays;
    std::vector<JsonableIntArray> _intArrays;
    std::vector<JsonableBoolArray> _boolArrays;
    std::vector<JsonableDoubleArray> _doubleArrays;
};

// A double truncated toward zero into 64 bits: NaN gives 0, values beyond the range the nearest end.
std::int64_t TruncateToInt64(double value);
