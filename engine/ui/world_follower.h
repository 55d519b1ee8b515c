#pragma once
// WorldFollower: keeps an interface widget over a point of the world — a floating health bar over
// an enemy's head, a floating text, an item card over a pickable.
//
//     auto* follow = bar->AddComponent<engine::WorldFollower>();   // bar: under a screen canvas
//     follow->SetTarget(enemy->transform(), {0.0f, 2.2f, 0.0f});
//
//  - Every frame, late (LateUpdate, after the cameras moved), the object's Transform is put at
//    the screen position of the target's position + `offset` (world units, world axes) as seen by
//    the main camera (or the camera set with SetCamera), through WorldToUI
//    (engine/ui/world_to_ui.h). Its RectTransform takes the move over as its anchored position,
//    so the widget's pivot sits on the point whatever its anchors and its parents.
//  - Hidden() is true while the point is behind the camera (or nearer than its near clip), while
//    there is no camera, and while there is no target (never set, or destroyed). A hidden follower's
//    subtree is neither drawn nor hit by pointer raycasts; the objects stay active, so this
//    component keeps running and shows the widget again as soon as the point is in front.
//  - The target can be set by code (SetTarget) or authored by name ("targetName": the first
//    active object of that name in the scene, looked up once at Start when no target was set).
// One frame of a warm follower allocates nothing (a benchmark keeps 200 of them).
//
//     {"type": "WorldFollower", "targetName": "Enemy", "offset": [0, 2.2, 0]}
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

class Camera;
class Transform;

class WorldFollower final : public Component {
    QUILLO_COMPONENT(WorldFollower)
public:
    WorldFollower();
    void Fields(Binder& b) override;
    // After ordinary LateUpdates, where cameras follow their targets.
    int ExecutionOrder() const override { return 1000; }

    Transform* Target() const { return _target.Get(); }
    void SetTarget(Transform* target);
    void SetTarget(Transform* target, const glm::vec3& offset);
    // [Units: world units]
    const glm::vec3& Offset() const { return _offset; }
    void SetOffset(const glm::vec3& offset) { _offset = offset; }
    // The camera to project through (null: the main camera).
    void SetCamera(Camera* camera);

    bool Hidden() const { return _hidden; }
    // Places the widget now (LateUpdate does it every frame).
    void Follow();

protected:
    void Start() override;
    void LateUpdate() override;

private:
    std::string _targetName;
    glm::vec3 _offset{0.0f};

    Handle<Transform> _target;
    Handle<Camera> _camera;
    bool _hidden = true;
};

}  // namespace engine
