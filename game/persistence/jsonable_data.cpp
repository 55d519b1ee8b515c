/*
 * Keeps typed key/value entries in one list per kind and converts them to and from a JSON
 * document. The Add and TryGet overloads pick the list by the argument's type, with float and
 * 64-bit reads going through the double lists. FromJson first refuses unusable text as a whole,
 * then hands each list to ReadList, which drops bad entries one at a time. Json writes the same
 * list names that FromJson looks up, so the two must change together.
 */
#include "game/persistence/jsonable_data.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

using OrderedJson = nlohmann::ordered_json;

namespace {

// Scans from the front, so after Add("a", 1) and Add("a", 2) it yields 1. A miss overwrites
// `value` too, so a caller's earlier content does not survive a failed lookup.
template <typename List, typename Value>
bool FindFirst(const List& list, std::string_view key, Value& value) {
    for (const auto& entry : list)
        if (entry.Key == key) {
            value = entry.Value;
            return true;
        }
    value = Value{};
    return false;
}

template <typename List>
OrderedJson ListJson(const List& list) {
    OrderedJson array = OrderedJson::array();
    for (const auto& entry : list) array.push_back(OrderedJson{{"Key", entry.Key}, {"Value", entry.Value}});
    return array;
}

// Deepest nesting of arrays and objects in `text`, outside strings. Stops counting past `limit`.
int NestingDepth(std::string_view text, int limit) {
    // Counts brackets without checking that they match, which is left to the parser. For {"a":[1]}
    // the depth goes 1, 2, 1, 0 and the result is 2; surplus closers can take it below zero, but
    // the parser refuses such text.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and brackets behind it stay uncounted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

bool ReadValue(const OrderedJson& j, std::string& v) {
    if (!j.is_string()) return false;
    v = j.get<std::string>();
    return true;
}
bool ReadValue(const OrderedJson& j, std::int32_t& v) {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // as well, so this case comes first: read as signed, 18446744073709551615 would turn into -1
    // and pass the range test below.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    // A number written with a fraction or exponent, such as 3.0, is held as a float and refused
    // here.
    if (!j.is_number_integer()) return false;
    const auto i = j.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
        return false;
    v = static_cast<std::int32_t>(i);
    return true;
}
bool ReadValue(const OrderedJson& j, bool& v) {
    if (!j.is_boolean()) return false;
    v = j.get<bool>();
    return true;
}
bool ReadValue(const OrderedJson& j, double& v) {
    if (!j.is_number()) return false;
    v = j.get<double>();
    return true;
}
// One element of the wrong kind refuses the whole array, possibly leaving `v` part filled;
// ReadList then discards the entry. The scalar overloads have to be declared above this template,
// because argument-dependent lookup does not reach this namespace for JSON and standard types.
template <typename T>
bool ReadValue(const OrderedJson& j, std::vector<T>& v) {
    if (!j.is_array()) return false;
    v.clear();
    v.reserve(j.size());
    for (const OrderedJson& element : j) {
        T item{};
        if (!ReadValue(element, item)) return false;
        v.push_back(item);
    }
    return true;
}

// Appends the usable entries in document order, so the entry TryGet finds first is the same after
// a round trip.
template <typename Entry>
void ReadList(const OrderedJson& doc, const char* name, const char* kind, std::vector<Entry>& out) {
    out.clear();
    auto it = doc.find(name);
    if (it == doc.end()) return;
    if (!it->is_array()) {
        engine::Log::Warning(std::string("JSON document: \"") + name + "\" is not a list; read as empty");
        return;
    }
    std::size_t index = 0;
    for (const OrderedJson& item : *it) {
        // The index advances for skipped items too, so the warning gives the position in the
        // document, not in `out`.
        const std::string where = std::string("JSON document: ") + name + "[" + std::to_string(index++) + "]";
        if (!item.is_object()) {
            engine::Log::Warning(where + " skipped: not an object");
            continue;
        }
        auto key = item.find("Key");
        auto value = item.find("Value");
        if (key == item.end() || !key->is_string()) {
            engine::Log::Warning(where + " skipped: no text \"Key\"");
            continue;
        }
        Entry entry;
        entry.Key = key->get<std::string>();
        if (value == item.end() || !ReadValue(*value, entry.Value)) {
            engine::Log::Warning(where + " (\"" + entry.Key + "\") skipped: \"Value\" is not " + kind);
            continue;
        }
        out.push_back(std::move(entry));
    }
}

}  // namespace

// The range is tested before the cast because converting an out-of-range double to an integer is
// undefined behaviour. In range, -3.9 gives -3.
std::int64_t TruncateToInt64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exact in a double; every double below it converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    // Strictly less, since -2^63 itself fits in 64 bits, whereas +2^63 is one past the maximum.
    if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

void JsonableData::Add(std::string key, std::string value) {
    _strings.emplace_back(std::move(key), std::move(value));
}
void JsonableData::Add(std::string key, std::int32_t value) {
    _ints.emplace_back(std::move(key), value);
}
void JsonableData::Add(std::string key, bool value) {
    _bools.emplace_back(std::move(key), value);
}
void JsonableData::Add(std::string key, double value) {
    _doubles.emplace_back(std::move(key), value);
}
void JsonableData::Add(std::string key, std::vector<std::string> value) {
    _stringArrays.emplace_back(std::move(key), std::move(value));
}
void JsonableData::Add(std::string key, std::vector<std::int32_t> value) {
    _intArrays.emplace_back(std::move(key), std::move(value));
}
void JsonableData::Add(std::string key, std::vector<bool> value) {
    _boolArrays.emplace_back(std::move(key), std::move(value));
}
void JsonableData::Add(std::string key, std::vector<double> value) {
    _doubleArrays.emplace_back(std::move(key), std::move(value));
}
// Each finite float is exactly representable as a double, so reading the array back as floats
// restores the same values.
void JsonableData::Add(std::string key, const std::vector<float>& value) {
    _doubleArrays.emplace_back(std::move(key), std::vector<double>(value.begin(), value.end()));
}
// Above 2^53 neighbouring integers can share a double: 9007199254740993 is stored as
// 9007199254740992.
void JsonableData::Add(std::string key, const std::vector<std::int64_t>& value) {
    std::vector<double> wide;
    wide.reserve(value.size());
    for (std::int64_t v : value) wide.push_back(static_cast<double>(v));
    _doubleArrays.emplace_back(std::move(key), std::move(wide));
}

bool JsonableData::TryGet(std::string_view key, std::string& value) const {
    return FindFirst(_strings, key, value);
}
bool JsonableData::TryGet(std::string_view key, std::int32_t& value) const {
    return FindFirst(_ints, key, value);
}
bool JsonableData::TryGet(std::string_view key, bool& value) const {
    return FindFirst(_bools, key, value);
}
bool JsonableData::TryGet(std::string_view key, double& value) const {
    return FindFirst(_doubles, key, value);
}
bool JsonableData::TryGet(std::string_view key, float& value) const {
    double wide = 0.0;
    const bool found = FindFirst(_doubles, key, wide);
    // FindFirst sets `wide` to 0 on a miss, so the conversion can run without testing `found`.
    value = static_cast<float>(wide);
    return found;
}
bool JsonableData::TryGet(std::string_view key, std::int64_t& value) const {
    double wide = 0.0;
    const bool found = FindFirst(_doubles, key, wide);
    value = TruncateToInt64(wide);
    if (found) engine::Log::Info("Found: " + std::string(key) + " : " + std::to_string(value));
    return found;
}
bool JsonableData::TryGet(std::string_view key, std::vector<std::string>& value) const {
    return FindFirst(_stringArrays, key, value);
}
bool JsonableData::TryGet(std::string_view key, std::vector<std::int32_t>& value) const {
    return FindFirst(_intArrays, key, value);
}
bool JsonableData::TryGet(std::string_view key, std::vector<bool>& value) const {
    return FindFirst(_boolArrays, key, value);
}
bool JsonableData::TryGet(std::string_view key, std::vector<double>& value) const {
    return FindFirst(_doubleArrays, key, value);
}
bool JsonableData::TryGet(std::string_view key, std::vector<float>& value) const {
    std::vector<double> wide;
    const bool found = FindFirst(_doubleArrays, key, wide);
    // Resized to the stored length with earlier contents dropped, which leaves an empty array on a
    // miss.
    value.assign(wide.size(), 0.0f);
    for (std::size_t i = 0; i < wide.size(); ++i) value[i] = static_cast<float>(wide[i]);
    return found;
}
bool JsonableData::TryGet(std::string_view key, std::vector<std::int64_t>& value) const {
    std::vector<double> wide;
    const bool found = FindFirst(_doubleArrays, key, wide);
    value.assign(wide.size(), 0);
    for (std::size_t i = 0; i < wide.size(); ++i) value[i] = TruncateToInt64(wide[i]);
    return found;
}

std::string JsonableData::Json() const {
    OrderedJson doc = OrderedJson::object();
    doc["_strings"] = ListJson(_strings);
    doc["_ints"] = ListJson(_ints);
    doc["_bools"] = ListJson(_bools);
    doc["_doubles"] = ListJson(_doubles);
    doc["_stringArrays"] = ListJson(_stringArrays);
    doc["_intArrays"] = ListJson(_intArrays);
    doc["_boolArrays"] = ListJson(_boolArrays);
    doc["_doubleArrays"] = ListJson(_doubleArrays);
    // Invalid UTF-8 in a key or text is replaced rather than refused: the document must always
    // be writable.
    return doc.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Clears `out` first so that each refusal below leaves it empty, then checks size, nesting, syntax
// and top-level type in that order. Past those it returns true, even if ReadList skipped every
// entry. `problem` is set on failure and left untouched on success.
bool JsonableData::FromJson(std::string_view text, JsonableData& out, std::string& problem) {
    out = JsonableData();
    if (text.size() > kMaxTextBytes) {
        problem = "the document is " + std::to_string(text.size()) + " bytes (the limit is " +
                  std::to_string(kMaxTextBytes) + ")";
        return false;
    }
    // Tested before parsing, so no tree is built from over-deep text. The documents Json writes
    // reach 4 levels at the most: document, list, entry and array value.
    if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
        problem = "the document is nested more than " + std::to_string(kMaxDepth) + " levels deep";
        return false;
    }
    OrderedJson doc;
    try {
        doc = OrderedJson::parse(text.begin(), text.end());
    } catch (const OrderedJson::exception& e) {
        problem = e.what();
        return false;
    }
    if (!doc.is_object()) {
        problem = "the document is not a JSON object";
        return false;
    }
    ReadList(doc, "_strings", "a string", out._strings);
    ReadList(doc, "_ints", "a 32-bit integer", out._ints);
    ReadList(doc, "_bools", "a bool", out._bools);
    ReadList(doc, "_doubles", "a number", out._doubles);
    ReadList(doc, "_stringArrays", "a list of strings", out._stringArrays);
    ReadList(doc, "_intArrays", "a list of 32-bit integers", out._intArrays);
    ReadList(doc, "_boolArrays", "a list of bools", out._boolArrays);
    ReadList(doc, "_doubleArrays", "a list of numbers", out._doubleArrays);
    return true;
}
