/*
 * Projects a world point to the screen and moves the widget's transform there. Start resolves the
 * target and places the widget once, then LateUpdate repeats Follow. Without a target, a camera or
 * a visible point, Follow only sets _hidden and leaves the position as it was.
 */
#include "engine/ui/world_follower.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/world_to_ui.h"

namespace engine {

WorldFollower::WorldFollower() { SetUpdatePhases(UpdatePhase::LateUpdate); }

void WorldFollower::Fields(Binder& b) {
    b("targetName", _targetName);
    b("offset", _offset);
}

void WorldFollower::SetTarget(Transform* target) { _target = target; }

void WorldFollower::SetTarget(Transform* target, const glm::vec3& offset) {
    _target = target;
    _offset = offset;
}

void WorldFollower::SetCamera(Camera* camera) { _camera = camera; }

void WorldFollower::Start() {
    // A target set before Start takes precedence over the authored name.
    if (_target.IsEmpty() && !_targetName.empty())
        if (GameObject* found = gameObject()->Scene()->Find(_targetName)) _target = found->transform();
    Follow();
}

void WorldFollower::LateUpdate() { Follow(); }

void WorldFollower::Follow() {
    const Transform* target = _target.Get();
    const Camera* camera = _camera.IsEmpty() ? Camera::Main() : _camera.Get();
    if (!target || !camera) {
        _hidden = true;
        return;
    }
    const UiPoint p = WorldToUI(target->Position() + _offset, camera);
    _hidden = !p.visible;
    if (_hidden) return;
    Transform* t = transform();
    const glm::vec3 now = t->Position();
    // Writes only when x or y differs, and keeps the widget's own z.
    if (now.x != p.screen.x || now.y != p.screen.y) t->SetPosition({p.screen.x, p.screen.y, now.z});
}

}  // namespace engine
