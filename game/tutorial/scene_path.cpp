/*
 * Resolves a slash-separated path by looking up its first part in the scene and the rest below
 * that object.
 */
#include "game/tutorial/scene_path.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

engine::GameObject* FindScenePath(const engine::Scene& scene, std::string_view path) {
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    // Without a slash, substr takes the whole path.
    engine::GameObject* first = scene.Find(path.substr(0, slash), true);
    if (!first || slash == std::string_view::npos) return first;
    engine::Transform* rest = first->transform()->Find(path.substr(slash + 1));
    return rest ? rest->gameObject() : nullptr;
}
