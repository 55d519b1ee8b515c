#pragma once
// SaveData: the contents of a save file in memory — typed values under text tags.
//
// Each tag holds exactly one value of one SaveType. Setting a tag replaces whatever it held (of
// any type); reading asks for a type and gets nothing when the tag holds another one, so a value
// is never reinterpreted. Tags are kept sorted, which makes the encoded file independent of the
// order in which values were set.
//
// SaveData knows nothing about files; engine/platform/save_format.h turns it into bytes and back,
// and engine/platform/save_file.h keeps it on disk.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

// Limits that every file keeps (the reader refuses files beyond them).
struct SaveLimits {
    static constexpr std::size_t kMaxTagBytes = 1024;        // [Limit: 1..1024 bytes]
    static constexpr std::size_t kMaxRecordTypeBytes = 255;  // [Limit: 1..255 bytes]
    static constexpr std::size_t kMaxFileBytes = 64u << 20;  // [Units: bytes] 64 MiB
};

// The kinds of values a save file holds. The numbers are written into files: never change them.
enum class SaveType : std::uint8_t {
    Bool = 1,
    Int32 = 2,
    Int64 = 3,
    Float32 = 4,
    Float64 = 5,
    String = 6,
    BoolArray = 17,
    Int32Array = 18,
    Int64Array = 19,
    Float32Array = 20,
    Float64Array = 21,
    Record = 32,
};

// A small structured value of a named record type: a fixed list of 32-bit floats whose meaning
// the record type (defined by the user of the file) gives.
struct SaveRecord {
    std::string type;           // name of the record type, e.g. "Stats". [Limit: 1..255 bytes]
    std::vector<float> fields;  // in the record type's order

    bool operator==(const SaveRecord&) const = default;
};

// The alternatives are in the order of SaveValueTypeOf below.
using SaveValue = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string,
                               std::vector<bool>, std::vector<std::int32_t>, std::vector<std::int64_t>,
                               std::vector<float>, std::vector<double>, SaveRecord>;

// Types that can be stored: exactly the alternatives of SaveValue.
template <typename T>
concept SaveStorable =
    std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, std::vector<bool>> || std::is_same_v<T, std::vector<std::int32_t>> ||
    std::is_same_v<T, std::vector<std::int64_t>> || std::is_same_v<T, std::vector<float>> ||
    std::is_same_v<T, std::vector<double>> || std::is_same_v<T, SaveRecord>;

SaveType SaveValueTypeOf(const SaveValue& value);
// "bool", "int32", "int64", "float32", "float64", "string", "bool[]", ..., "record".
std::string_view SaveTypeName(SaveType type);
// Whether `code` is one of the SaveType numbers.
bool IsSaveType(std::uint8_t code);

// The value as text for people: `true`, `-5`, `0.1`, `"text"` (quoted, escaped), `[1, 2]`,
// `Stats(100, 50)`. Floats use the shortest form that reads back to the same value.
std::string FormatSaveValue(const SaveValue& value);

class SaveData {
public:
    using Map = std::map<std::string, SaveValue, std::less<>>;

    bool Has(std::string_view tag) const { return _values.find(tag) != _values.end(); }
    // The type stored under `tag`, or nothing when the tag is absent.
    std::optional<SaveType> TypeOf(std::string_view tag) const;

    // The value under `tag` when it has type T; null when the tag is absent or of another type.
    template <SaveStorable T>
    const T* Find(std::string_view tag) const {
        auto it = _values.find(tag);
        if (it == _values.end()) return nullptr;
        return std::get_if<T>(&it->second);
    }
    const SaveValue* FindValue(std::string_view tag) const {
        auto it = _values.find(tag);
        return it == _values.end() ? nullptr : &it->second;
    }

    // Stores `value` under `tag`, replacing what the tag held. Refused (false, nothing changes):
    // an empty tag or one longer than SaveLimits::kMaxTagBytes, and a record whose type name is
    // empty or longer than SaveLimits::kMaxRecordTypeBytes.
    template <SaveStorable T>
    bool Set(std::string_view tag, T value) {
        return SetValue(tag, SaveValue(std::in_place_type<T>, std::move(value)));
    }
    bool SetValue(std::string_view tag, SaveValue value);
    // Removes `tag`; false when it was absent.
    bool Remove(std::string_view tag);
    void Clear() { _values.clear(); }

    std::size_t Size() const { return _values.size(); }
    bool Empty() const { return _values.empty(); }
    // Every tag and value, sorted by tag.
    const Map& Values() const { return _values; }

    bool operator==(const SaveData&) const = default;

private:
    Map _values;
};

}  // namespace engine
