#pragma once
// The typed saveable properties. Each holds a public `Value` whose initial value is the
// constructor's default, and stores it as follows:
//
//   class               Value                 save file      key-value store       JSON document
//   SaveableBool        bool                  bool           int 1 / 0 (!= 0)      _bools
//   SaveableInt         int32                 int32          int                   _ints
//   SaveableFloat       float                 float32        float                 _doubles (widened)
//   SaveableLong        int64                 int64          decimal text          _doubles (truncated back)
//   SaveableString      string                string         string                _strings
//   SaveableBoolArray   vector<bool>          bool[]         refused               _boolArrays
//   SaveableIntArray    vector<int32>         int32[]        refused               _intArrays
//   SaveableFloatArray  vector<float>         float32[]      refused               _doubleArrays
//   SaveableLongArray   vector<int64>         int64[]        refused               _doubleArrays
//
// A value of another type under the tag is not read (the save file reports it) and the property
// keeps its value. A key-value entry of a SaveableLong that is not a decimal 64-bit integer is
// reported and the value kept. The key-value store takes no arrays: saving or loading an array
// property there reports "Arrays cannot be saved to Keyshelf" and does nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/binder.h"
#include "engine/platform/save_file.h"
#include "game/persistence/jsonable_data.h"
#include "game/persistence/saveable_property_base.h"

template <typename T>
class SaveableProperties : public SaveablePropertyBase {
public:
    using ValueType = T;

    SaveableProperties(std::string path, T defaultValue)
        : SaveablePropertyBase(std::move(path)), Value(std::move(defaultValue)) {}

    T Value;

    void InternalSave(engine::SaveFile& writer) override {
        if constexpr (engine::SaveStorable<T>) {
            writer.Write(_path, Value);
        } else {
            (void)writer;  // types the file cannot hold override this
        }
    }
    void InternalLoad(const engine::SaveFile& reader) override {
        if constexpr (engine::SaveStorable<T>) {
            reader.Read(_path, Value);
        } else {
            (void)reader;
        }
    }

    bool InJsonable(const JsonableData& jsonable) const override {
        auto has = [this](const auto& list) {
            for (const auto& entry : list)
                if (entry.Key == _path) return true;
            return false;
        };
        if constexpr (std::is_same_v<T, bool>) return has(jsonable.Bools());
        else if constexpr (std::is_same_v<T, std::int32_t>) return has(jsonable.Ints());
        else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::int64_t>)
            return has(jsonable.Doubles());
        else if constexpr (std::is_same_v<T, std::string>) return has(jsonable.Strings());
        else if constexpr (std::is_same_v<T, std::vector<bool>>) return has(jsonable.BoolArrays());
        else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) return has(jsonable.IntArrays());
        else if constexpr (std::is_same_v<T, std::vector<float>> || std::is_same_v<T, std::vector<std::int64_t>>)
            return has(jsonable.DoubleArrays());
        else return SaveablePropertyBase::InJsonable(jsonable);
    }

    // The authored path and value (scene copies of the records may change both).
    void Fields(engine::Binder& b) {
        b("_path", _path);
        b("Value", Value);
    }
};

class SaveableBool : public SaveableProperties<bool> {
public:
    SaveableBool(std::string path, bool defaultValue) : SaveableProperties(std::move(path), defaultValue) {}
    void InternalSavePref(engine::KeyValueStore& store) override;
    void InternalLoadPref(const engine::KeyValueStore& store) override;
    void AddToJsonable(JsonableData& jsonable) const override;
    void FromJsonable(const JsonableData& jsonable) override;
};

class SaveableInt : public SaveableProperties<std::int32_t> {
public:
    SaveableInt(std::string path, std::int32_t defaultValue)
        : SaveableProperties(std::move(path), defaultValue) {}
    void InternalSavePref(engine::KeyValueStore& store) override;
    void InternalLoadPref(const engine::KeyValueStore& store) override;
    void AddToJsonable(JsonableData& jsonable) const override;
    void FromJsonable(const JsonableData& jsonable) override;
};

class SaveableFloat : public SaveableProperties<float> {
public:
    SaveableFloat(std::string path, float defaultValue) : SaveableProperties(std::move(path), defaultValue) {}
    void InternalSavePref(engine::KeyValueStore& store) override;
    void InternalLoadPref(const engine::KeyValueStore& store) override;
    void AddToJsonable(JsonableData& jsonable) const override;
    void FromJsonable(const JsonableData& jsonable) override;
};

class SaveableLong : public SaveableProperties<std::int64_t> {
public:
    SaveableLong(std::string path, std::int64_t defaultValue)
        : SaveableProperties(std::move(path), defaultValue) {}
    void InternalSavePref(engine::KeyValueStore& store) override;
    void InternalLoadPref(const engine::KeyValueStore& store) override;
    void AddToJsonable(JsonableData& jsonable) const override;
    void FromJsonable(const JsonableData& jsonable) override;
};

class SaveableString : public SaveableProperties<std::string> {
public:
    SaveableString(std::string path, std::string defaultValue)
        : SaveableProperties(std::move(path), std::move(defaultValue)) {}
    void InternalSavePref(engine::KeyValueStore& store) override;
    void InternalLoadPref(const engine::KeyValueStore& store) override;
    void AddToJsonable(JsonableData& jsonable) const override;
    void FromJsonable(const JsonableData& jsonable) override;
};

// Arrays: the save file and the JSON document only.
template <typename T>
class SaveableArrayProperty : public SaveableProperties<std::vector<T>> {
public:
    using SaveableProperties<std::vector<T>>::SaveableProperties;
    void InternalSavePref(engine::KeyValueStore& store) override;
    void InternalLoadPref(const engine::KeyValueStore& store) override;
    void AddToJsonable(JsonableData& jsonable) const override;
    void FromJsonable(const JsonableData& jsonable) override;
};

class SaveableBoolArray : public SaveableArrayProperty<bool> {
public:
    SaveableBoolArray(std::string path, std::vector<bool> defaultValue)
        : SaveableArrayProperty(std::move(path), std::move(defaultValue)) {}
};

class SaveableIntArray : public SaveableArrayProperty<std::int32_t> {
public:
    SaveableIntArray(std::string path, std::vector<std::int32_t> defaultValue)
        : SaveableArrayProperty(std::move(path), std::move(defaultValue)) {}
};

class SaveableFloatArray : public SaveableArrayProperty<float> {
public:
    SaveableFloatArray(std::string path, std::vector<float> defaultValue)
        : SaveableArrayProperty(std::move(path), std::move(defaultValue)) {}
};

class SaveableLongArray : public SaveableArrayProperty<std::int64_t> {
public:
    SaveableLongArray(std::string path, std::vector<std::int64_t> defaultValue)
        : SaveableArrayProperty(std::move(path), std::move(defaultValue)) {}
};

extern template class SaveableArrayProperty<bool>;
extern template class SaveableArrayProperty<std::int32_t>;
extern template class SaveableArrayProperty<float>;
extern template class SaveableArrayProperty<std::int64_t>;

// Parses decimal 64-bit integer text ("-5", "123"): an optional '-' and digits, nothing else.
bool ParseInt64(std::string_view text, std::int64_t& value);
