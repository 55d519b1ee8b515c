/*
 * Implements how each typed property reaches the key-value store and the JSON document; the save
 * file path lives in the class template. A property passes its own path as the key and its Value
 * as the data, so renaming a path cuts it off from entries stored earlier. The store loaders run
 * after the base class has found the key, and the array versions only report an error.
 */
#include "game/persistence/saveable_properties.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "game/persistence/jsonable_data.h"

// Writes to the output only after the whole text has been consumed, so a failed parse leaves the
// caller's value alone. For "12x" parsing stops at the x, short of the end, and the result is
// false; "9223372036854775808" is one past the largest value and fails with a range error. A
// leading '+' or space is refused too.
bool ParseInt64(std::string_view text, std::int64_t& value) {
    if (text.empty()) return false;
    std::int64_t parsed = 0;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, parsed);
    if (result.ec != std::errc() || result.ptr != end) return false;
    value = parsed;
    return true;
}

// ---- SaveableBool ----
void SaveableBool::InternalSavePref(engine::KeyValueStore& store) {
    store.SetInt(_path, Value ? 1 : 0);
}
void SaveableBool::InternalLoadPref(const engine::KeyValueStore& store) {
    // Nonzero means true, so a stored 2 also loads as true.
    Value = store.GetInt(_path, Value ? 1 : 0) != 0;
}
void SaveableBool::AddToJsonable(JsonableData& jsonable) const {
    jsonable.Add(_path, Value);
}
void SaveableBool::FromJsonable(const JsonableData& jsonable) {
    jsonable.TryGet(_path, Value);
}

// ---- SaveableInt ----
void SaveableInt::InternalSavePref(engine::KeyValueStore& store) {
    store.SetInt(_path, Value);
}
void SaveableInt::InternalLoadPref(const engine::KeyValueStore& store) {
    // The current value is passed as the fallback for the lookup.
    Value = store.GetInt(_path, Value);
}
void SaveableInt::AddToJsonable(JsonableData& jsonable) const {
    jsonable.Add(_path, Value);
}
void SaveableInt::FromJsonable(const JsonableData& jsonable) {
    jsonable.TryGet(_path, Value);
}

// ---- SaveableFloat ----
void SaveableFloat::InternalSavePref(engine::KeyValueStore& store) {
    store.SetFloat(_path, Value);
}
void SaveableFloat::InternalLoadPref(const engine::KeyValueStore& store) {
    Value = store.GetFloat(_path, Value);
}
void SaveableFloat::AddToJsonable(JsonableData& jsonable) const {
    // A double can hold every float exactly, so the widening itself loses nothing.
    jsonable.Add(_path, static_cast<double>(Value));
}
void SaveableFloat::FromJsonable(const JsonableData& jsonable) {
    jsonable.TryGet(_path, Value);
}

// ---- SaveableLong ----
// The key-value store has no 64-bit integers: the value goes there as decimal text.
void SaveableLong::InternalSavePref(engine::KeyValueStore& store) {
    store.SetString(_path, std::to_string(Value));
}
void SaveableLong::InternalLoadPref(const engine::KeyValueStore& store) {
    const std::string text = store.GetString(_path);
    // Value can be passed directly because a failed parse does not write to it; the message then
    // prints the value still held.
    if (!ParseInt64(text, Value)) {
        engine::Log::Error("Key-value entry \"" + _path + "\" is not a 64-bit integer (\"" + text +
                           "\"); keeping " + std::to_string(Value));
    }
}
void SaveableLong::AddToJsonable(JsonableData& jsonable) const {
    jsonable.Add(_path, static_cast<double>(Value));
}
void SaveableLong::FromJsonable(const JsonableData& jsonable) {
    jsonable.TryGet(_path, Value);
}

// ---- SaveableString ----
void SaveableString::InternalSavePref(engine::KeyValueStore& store) {
    store.SetString(_path, Value);
}
void SaveableString::InternalLoadPref(const engine::KeyValueStore& store) {
    Value = store.GetString(_path, Value);
}
void SaveableString::AddToJsonable(JsonableData& jsonable) const {
    jsonable.Add(_path, Value);
}
void SaveableString::FromJsonable(const JsonableData& jsonable) {
    jsonable.TryGet(_path, Value);
}

// ---- arrays ----
template <typename T>
void SaveableArrayProperty<T>::InternalSavePref(engine::KeyValueStore&) {
    // Only the log is touched: Value and the store stay as they were.
    engine::Log::Error("Arrays cannot be saved to Keyshelf");
}
template <typename T>
void SaveableArrayProperty<T>::InternalLoadPref(const engine::KeyValueStore&) {
    engine::Log::Error("Arrays cannot be saved to Keyshelf");
}
template <typename T>
void SaveableArrayProperty<T>::AddToJsonable(JsonableData& jsonable) const {
    // The base class depends on T, so its members are found only through this->.
    jsonable.Add(this->_path, this->Value);
}
template <typename T>
void SaveableArrayProperty<T>::FromJsonable(const JsonableData& jsonable) {
    jsonable.TryGet(this->_path, this->Value);
}

// The member bodies are visible only in this file, and the header declares these instantiations
// extern. A new element type needs a line in both places, or its users fail to link.
template class SaveableArrayProperty<bool>;
template class SaveableArrayProperty<std::int32_t>;
template class SaveableArrayProperty<float>;
template class SaveableArrayProperty<std::int64_t>;
