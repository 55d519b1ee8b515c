/*
 * Eases the camera's rig toward a goal above the followed transform. Start snaps the rig there, so
 * the opening frame shows no glide from where it was created, and LateUpdate closes later gaps
 * with SmoothDamp, whose speed is carried between frames in `velocity`. The creator must set
 * `target` and `cam` before Start runs, because Start passes `cam` on to the ScreenShake it adds.
 */
#include "game/core/camera/camera_parent.h"

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "game/core/camera/screen_shake.h"
#include "game/core/camera/top_down_camera.h"
#include "game/core/game_manager.h"

namespace {
engine::Transform* PlayerTransform() {
    GameManager* game = GameManager::Instance();
    return game ? game->PlayerTransform() : nullptr;
}
}  // namespace

CameraParent::CameraParent() { SetUpdatePhases(engine::UpdatePhase::LateUpdate); }

void CameraParent::Fields(engine::Binder& b) {
    b("trackPlayer", trackPlayer);
    b("smoothTime", smoothTime);
}

float CameraParent::TargetOffset() const {
    const TopDownCamera* camera = cam.Get();
    return camera ? camera->yTargetOffset : 0.0f;
}

glm::vec3 CameraParent::Goal() const {
    const engine::Transform* followed = target.Get();
    // Without a target the goal is the rig's own position, so a caller gets a point that asks for
    // no movement.
    if (!followed) return transform()->Position();
    const glm::vec3 p = followed->Position();
    return {p.x, p.y + TargetOffset(), p.z};
}

void CameraParent::Start() {
    if (!target) target = PlayerTransform();
    if (target) transform()->SetPosition(Goal());
    auto* shake = gameObject()->AddComponent<ScreenShake>();
    shake->cam = cam;
}

void CameraParent::LateUpdate() {
    if (!target) {
        target = PlayerTransform();
        return;
    }
    if (!trackPlayer) return;
    // The frame time is the smoothing's step; the time constant stays `smoothTime`.
    const glm::vec3 next =
        engine::math::SmoothDamp(transform()->Position(), Goal(), velocity, smoothTime, engine::Time::Delta());
    transform()->SetPosition(next);
}
