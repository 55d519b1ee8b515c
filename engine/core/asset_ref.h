#pragma once
// AssetRef<T>: an authored reference to a shared, read-only data asset by its content path.
// Reading content stores the path; the asset database resolves it (and checks that it exists and
// has the right type) when content is loaded. An empty path is "none".
#include <string>

namespace engine {

// Identifies an asset type, also for types that are only declared where the reference is (typeid
// needs a complete type; the address of a per-type variable does not).
using AssetTypeKey = const void*;
template <typename T>
AssetTypeKey AssetTypeOf() {
    static const char key = 0;
    return &key;
}

struct AssetRefBase {
    std::string path;                // content-relative path, e.g. "moves/slash.json"; empty = none
    const void* resolved = nullptr;  // set by the asset database once loaded
    AssetTypeKey type = nullptr;     // AssetTypeOf<T>() of the referenced type

    bool Empty() const { return path.empty(); }
};

template <typename T>
class AssetRef {
public:
    using IsAssetRef = void;
    using AssetType = T;

    AssetRef() { _base.type = AssetTypeOf<T>(); }
    explicit AssetRef(std::string path) : AssetRef() { _base.path = std::move(path); }

    AssetRefBase& Base() { return _base; }
    const AssetRefBase& Base() const { return _base; }
    const std::string& Path() const { return _base.path; }
    bool Empty() const { return _base.path.empty(); }

    // The loaded asset, or null when none is set or it was not resolved.
    const T* Get() const { return static_cast<const T*>(_base.resolved); }
    const T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Set(const T* asset, std::string path) {
        _base.resolved = asset;
        _base.path = std::move(path);
    }

private:
    AssetRefBase _base;
};

}  // namespace engine
