#pragma once
// SceneAsset: a scene as content (content/scenes/NAME.json). A scene places templates:
//
//     {
//       "objects": [
//         {"template": "templates/arena_floor.json"},
//         {"template": "templates/pillar.json", "name": "Pillar A", "position": [4, 0, 2], "rotation": [0, 45, 0]}
//       ]
//     }
//
// Every entry is instantiated as a root object, in order, in one construction batch, so the whole
// scene comes alive together (Awake, then OnEnable, in execution order). The copy's root is placed
// at "position" and "rotation" (Euler degrees; default: the origin, unrotated), which replace the
// root pose of the template; "name" renames the copy; "active": false places it inactive. RegisterContentScenes makes every scene file loadable by name through a SceneManager.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"

namespace engine {

class AssetDatabase;
class Scene;
class SceneManager;
class Template;

class SceneAsset {
public:
    struct Entry {
        AssetRef<Template> templ;
        std::string name;  // empty: the template's name
        glm::vec3 position{0.0f};
        glm::vec3 rotation{0.0f};  // Euler degrees
        bool active = true;

        void Fields(Binder& b);
    };

    const std::vector<Entry>& Objects() const { return _objects; }
    void Fields(Binder& b);
    void Validate(Binder& b);

private:
    std::vector<Entry> _objects;
};

// Instantiates every entry of `asset` into `scene` (one construction batch).
void BuildScene(Scene& scene, const SceneAsset& asset);

// Registers the SceneAsset type for the "scenes" folder.
void RegisterSceneTypes(AssetDatabase& db);

// Registers a loader with `scenes` for every file in the "scenes" folder of `db`, under the file's
// name without ".json" ("scenes/Sandbox.json" → "Sandbox"). Returns the names registered. A scene
// whose file fails to load logs the problems and stays empty when loaded.
std::vector<std::string> RegisterContentScenes(SceneManager& scenes, AssetDatabase& db);

}  // namespace engine
