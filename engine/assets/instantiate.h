#pragma once
// Instantiate: builds a live copy of a template or of a live object in a scene.
//
//  - From a template: every node becomes an object with the node's name, layer, active flag and
//    local pose, and a copy of each prototype component. Object references ("#Model/Hand_R") are
//    resolved on the copy, so two copies never share parts.
//  - From a live object: the object and its subtree are copied with their names, layers, active
//    flags, local poses and components (ComponentRegistry::Copy). Object references that point
//    into the copied subtree are re-pointed to the counterpart in the copy; references to anything
//    outside it are kept.
//
// Placement: without a pose the copy's root keeps the original's local pose under `parent` (for a
// live original without a parent: its world pose). With `position` and `rotation` the root is
// placed there in world space (scale as authored).
//
// The whole copy comes alive together: its creation callbacks (Awake, then OnEnable, in
// ExecutionOrder) run before Instantiate returns — or at the end of the caller's open
// construction batch. An inactive original gives an inactive copy, whose callbacks wait for its
// activation. The references are resolved before any callback runs.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;
class Scene;
class Template;
class Transform;

GameObject* Instantiate(Scene& scene, const Template& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(Scene& scene, const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(Scene& scene, const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(Scene& scene, const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);

}  // namespace engine
