#pragma once
// SaveableAsset: a setting defined as a data asset (listed among the settings' custom saveables).
// The wrapped property is made on first use and then kept for the rest of the process.
//
//     SaveableAssetInt: an int setting with an authored path and default;
//     SaveableAssetLong: the same for a 64-bit value (stored in the key-value store as text).
#include <cstdint>
#include <optional>
#include <string>

#include "game/persistence/saveable_properties.h"

class SaveableAsset {
public:
    virtual ~SaveableAsset() = default;

    // The wrapped property (null for the base).
    virtual SaveablePropertyBase* SaveableBase() { return nullptr; }
    // Makes the wrapped property once (later calls do nothing).
    void BaseInit() {
        if (_init) return;
        _init = true;
        Init();
    }

    const std::string& Path() const { return _path; }
    void SetPath(std::string path) { _path = std::move(path); }

    void Fields(engine::Binder& b) { b("_path", _path); }

protected:
    virtual void Init() {}

    std::string _path;
    bool _init = false;  // not authored
};

class SaveableAssetInt : public SaveableAsset {
public:
    SaveableAssetInt() = default;
    SaveableAssetInt(std::string path, std::int32_t defaultValue) : _defaultValue(defaultValue) {
        _path = std::move(path);
    }

    SaveablePropertyBase* SaveableBase() override { return &Saveable(); }
    SaveableInt& Saveable() {
        BaseInit();
        return *_saveable;
    }
    std::int32_t Value() { return Saveable().Value; }
    std::int32_t DefaultValue() const { return _defaultValue; }

    void Fields(engine::Binder& b) {
        SaveableAsset::Fields(b);
        b("_defaultValue", _defaultValue);
    }

protected:
    void Init() override { _saveable.emplace(_path, _defaultValue); }

private:
    std::int32_t _defaultValue = 0;
    std::optional<SaveableInt> _saveable;  // not authored
};

class SaveableAssetLong : public SaveableAsset {
public:
    SaveableAssetLong() = default;
    SaveableAssetLong(std::string path, std::int64_t defaultValue) : _defaultValue(defaultValue) {
        _path = std::move(path);
    }

    SaveablePropertyBase* SaveableBase() override { return &Saveable(); }
    SaveableLong& Saveable() {
        BaseInit();
        return *_saveable;
    }
    std::int64_t Value() { return Saveable().Value; }
    std::int64_t DefaultValue() const { return _defaultValue; }

    void Fields(engine::Binder& b) {
        SaveableAsset::Fields(b);
        b("_defaultValue", _defaultValue);
    }

protected:
    void Init() override { _saveable.emplace(_path, _defaultValue); }

private:
    std::int64_t _defaultValue = 0;
    std::optional<SaveableLong> _saveable;  // not authored
};
