#pragma once
// Scene paths: how tutorial content names objects of other templates in its scene.
//     "Skills/Window/Unlock"   the first object of the scene named "Skills" (inactive ones too,
//                              hierarchy order), then its child "Window", then that one's "Unlock"
#include <string_view>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

// The object, or null (also for an empty path).
engine::GameObject* FindScenePath(const engine::Scene& scene, std::string_view path);
