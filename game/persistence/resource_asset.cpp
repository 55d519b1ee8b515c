/*
 * Maps an authored path to the name the asset database loads by, and skips the lookup when no path
 * is set.
 */
#include "game/persistence/resource_asset.h"

#include "engine/assets/asset_database.h"
#include "engine/core/binder.h"

std::string ResourceAsset::ResourceName() const {
    if (_path.empty()) return {};
    const std::size_t slash = _path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = _path.find_last_of('.');
    // A dot counts as an extension only inside the file name: "v1.2/sword" stays whole, while
    // "items/sword01.json" loses ".json".
    const std::size_t nameEnd = (dot == std::string::npos || dot < nameStart) ? _path.size() : dot;
    if (slash == std::string::npos) return _path.substr(0, nameEnd);
    return _path.substr(0, slash) + "/" + _path.substr(nameStart, nameEnd - nameStart);
}

const void* ResourceAsset::LoadAs(engine::AssetTypeKey type) const {
    if (AssetEmpty()) return nullptr;
    return engine::AssetDatabase::Main().LoadAs(ResourceName(), type);
}

void ResourceAsset::Fields(engine::Binder& b) {
    b("_path", _path);
    b("_type", _type);
}
