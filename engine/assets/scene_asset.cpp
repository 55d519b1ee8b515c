/*
 * Reads a list of template placements and builds a scene from it. RegisterContentScenes lists the
 * scene files and registers a loader for each name; when a loader runs, it fetches the asset from
 * the database and passes it to BuildScene, which instantiates the entries in list order.
 */
#include "engine/assets/scene_asset.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace engine {

void SceneAsset::Entry::Fields(Binder& b) {
    b("template", templ);
    b("name", name);
    b("position", position);
    // The three angles are kept as written here; BuildScene converts them to a quaternion.
    b("rotation", rotation);
    b("active", active);
}

void SceneAsset::Fields(Binder& b) { b("objects", _objects); }

void SceneAsset::Validate(Binder& b) {
    for (const auto& e : _objects)
        if (e.templ.Empty()) b.Problem("objects", "every object needs a \"template\"");
}

void BuildScene(Scene& scene, const SceneAsset& asset) {
    // The batch stays open until the function returns, so names and inactive states are set before
    // it closes.
    Scene::Construction batch(scene);
    for (const auto& e : asset.Objects()) {
        const Template* t = e.templ.Get();
        if (!t) continue;
        GameObject* object = Instantiate(scene, *t, e.position, math::FromEuler(e.rotation));
        if (!object) continue;
        if (!e.name.empty()) object->SetName(e.name);
        if (!e.active) object->SetActive(false);
    }
}

void RegisterSceneTypes(AssetDatabase& db) { db.RegisterType<SceneAsset>("scenes"); }

std::vector<std::string> RegisterContentScenes(SceneManager& scenes, AssetDatabase& db) {
    std::vector<std::string> names;
    std::error_code ec;
    const auto dir = db.Root() / "scenes";
    // With the error code overload, a missing folder gives an empty range and so no names, rather
    // than an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        names.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified; sorting makes registration order and the returned list
    // repeatable.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        const std::string path = "scenes/" + name + ".json";
        // The file is loaded when the loader runs, not here. `db` is captured by reference and
        // must outlive the registered loader; `path` is copied because it ends with this
        // iteration.
        scenes.RegisterScene(name, [&db, path](Scene& scene) {
            const SceneAsset* asset = db.Load<SceneAsset>(path);
            if (!asset) {
                for (const auto& p : db.Problems()) Log::Error(p.ToString());
                Log::Error("scene " + path + " could not be loaded");
                return;
            }
            BuildScene(scene, *asset);
        });
    }
    return names;
}

}  // namespace engine
