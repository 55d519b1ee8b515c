#include "game/persistence/resource_asset.h"

#include "engine/assets/asset_database.h"
#include "engine/core/binder.h"
#include "engine/core/log.h"

std::string ResourceAsset::ResourceName() const {
    const std::string& path = _ref.path;
    if (path.empty()) return {};
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    const std::size_t nameEnd = (dot == std::string::npos || dot < nameStart) ? path.size() : dot;
    if (slash == std::string::npos) return path.substr(0, nameEnd);
    return path.substr(0, slash) + "/" + path.substr(nameStart, nameEnd - nameStart);
}

const void* ResourceAsset::LoadAs(engine::AssetTypeKey type) const {
    if (AssetEmpty()) return nullptr;
    engine::AssetDatabase& db = engine::AssetDatabase::Main();
    const std::size_t before = db.Problems().size();
    const void* asset = db.LoadAs(ResourceName(), type);
    if (!asset) {
        std::string reason = "it does not load";
        if (db.Problems().size() > before) reason = db.Problems().back().ToString();
        engine::Log::Error("Cannot load the resource '" + _ref.path + "': " + reason);
    }
    return asset;
}

void ResourceAsset::Fields(engine::Binder& b) {
    b.Asset("_path", _ref);
    b("_type", _type);
}
