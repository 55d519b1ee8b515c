#pragma once
// ResourceAsset: an authored reference to loadable content (a template, a data asset) by its path
// with folder and extension, e.g. "items/sword01.json". Loading asks the asset database for the
// resource named by the folder, "/" and the file name without its extension ("items/sword01");
// paths that would leave the content folder are refused there.
//
// The path is read as an asset reference of any type, so the asset database checks its target
// when the owning file loads: a missing or broken target is a problem at the file and the JSON
// pointer of "_path" (the content check reports it). Asked for at run time, a target that does not
// load is logged as an error, never ignored silently.
#include <string>
#include <utility>

#include "engine/core/asset_ref.h"

namespace engine {
class Binder;
}

class ResourceAsset {
public:
    ResourceAsset() = default;
    explicit ResourceAsset(std::string path) { _ref.path = std::move(path); }

    const std::string& Path() const { return _ref.path; }
    void SetPath(std::string path) {
        _ref.path = std::move(path);
        _ref.resolved = nullptr;
    }
    // No path set.
    bool AssetEmpty() const { return _ref.path.empty(); }
    // The name the content is loaded by: folder + "/" + file name without extension ("" when empty).
    std::string ResourceName() const;

    // The content as a T from the program's asset database; null when empty (nothing is looked
    // up then), missing or not a T (logged, and the database keeps the reason).
    template <typename T>
    const T* LoadAsset() const {
        return static_cast<const T*>(LoadAs(engine::AssetTypeOf<T>()));
    }
    const void* LoadAs(engine::AssetTypeKey type) const;

    void Fields(engine::Binder& b);

private:
    // The path, checked by the database at load time (any type: the field's type is not known).
    engine::AssetRefBase _ref;
    // The kind of content the authoring tools offer for this field; not used at run time.
    std::string _type;
};
