/*
 * Builds a rig, hangs the camera under it and recomputes the camera's framing, aim and wall fading
 * in LateUpdate. Awake stores the authored lens values first, since the framing later overwrites
 * them on the Camera. Start then creates the rig, which does the following and owns the shake.
 * FramingFor only calculates, without touching the scene, so it can be called for any screen
 * shape; ApplyFraming writes its result to the Camera and the transform.
 */
#include "game/core/camera/top_down_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/core/camera/camera_parent.h"
#include "game/core/camera/screen_shake.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"

TopDownCamera::TopDownCamera() { SetUpdatePhases(engine::UpdatePhase::LateUpdate); }

void TopDownCamera::Fields(engine::Binder& b) {
    b("target", target);
    b("height", height);
    b("depth", depth);
    b("yTargetOffset", yTargetOffset);
    b("yRotOffset", yRotOffset);
    b("intensity", intensity);
    b("minHorizontalFieldOfView", minHorizontalFieldOfView);
    b("minViewWidth", minViewWidth);
    b("maxViewAhead", maxViewAhead);
    b("wallFadeAlpha", wallFadeAlpha);
    b.RequireRange("wallFadeAlpha", wallFadeAlpha, 0.0f, 1.0f);
    if (b.Reading()) {
        b.RequireRange("minHorizontalFieldOfView", minHorizontalFieldOfView, 0.0f, 179.0f);
        // The negated comparison also reports NaN, which `minViewWidth < 0.0f` would let through.
        if (!(minViewWidth >= 0.0f)) b.Problem("minViewWidth", "must be 0 or more");
        if (!(maxViewAhead >= 0.0f)) b.Problem("maxViewAhead", "must be 0 or more");
    }
}

engine::Camera* TopDownCamera::GetCamera() const { return _camera.Get(); }

CameraParent* TopDownCamera::Controller() const { return controller.Get(); }

void TopDownCamera::Awake() {
    _camera = gameObject()->GetComponent<engine::Camera>();
    if (engine::Camera* camera = _camera.Get()) {
        _farClip = camera->FarClip();
        // Kept as the input of later framings. Reading the angle back from the Camera instead
        // would feed a narrowed result into the next calculation.
        _fieldOfView = camera->FieldOfView();
        const float across = FramingFor(camera->Aspect(), camera->FieldOfView()).minHorizontalFieldOfView;
        if (across > 0.0f) camera->SetMinHorizontalFieldOfView(across);
    }
}

TopDownCamera::Framing TopDownCamera::FramingFor(float aspect, float fieldOfView) const {
    using engine::math::kDeg2Rad;
    using engine::math::kRad2Deg;
    Framing framing;
    framing.offset = {0.0f, height, -depth};
    framing.fieldOfView = fieldOfView;
    const float distance = std::hypot(height, depth);
    // The horizontal angle that shows `minViewWidth` across at the target from `d` away.
    const auto widthAngle = [&](float d) { return 2.0f * std::atan(0.5f * minViewWidth / d) * kRad2Deg; };
    float minAcross = std::max(minHorizontalFieldOfView, 0.0f);
    // With height 12 and depth 9 the distance is 15, so a width of 11 needs 2 * atan(5.5 / 15),
    // about 40.3 degrees. The wider of this and the authored minimum wins.
    if (minViewWidth > 0.0f && distance > 0.0f) minAcross = std::max(minAcross, widthAngle(distance));
    framing.minHorizontalFieldOfView = minAcross;
    // Pulling back needs a limit, a width to keep, a camera above the rig and a usable aspect,
    // which `vertical` divides by. Otherwise the plain framing stands.
    if (!(maxViewAhead > 0.0f) || !(minViewWidth > 0.0f) || !(height > 0.0f) || !(aspect > 0.0f)) return framing;

    const float pitch = std::atan2(height, depth);  // below the horizontal
    // How far ahead of the target the top edge of the view meets the target's floor, from `d`
    // away with a vertical angle of `vertical` degrees.
    const auto ahead = [&](float d, float vertical) {
        const float edge = pitch - 0.5f * vertical * kDeg2Rad;  // the top edge's angle below the horizontal
        // An edge at or above the horizon does not meet the floor ahead. Infinity makes it fail
        // any finite limit and avoids dividing by a tangent near zero.
        if (edge <= 1e-4f) return std::numeric_limits<float>::infinity();
        // The camera's height over the floor divided by the edge's slope, less its horizontal
        // distance behind the target. From 15 away at a pitch of 53.1 degrees, a vertical angle of
        // 40 gives 13 / tan(33.1) - 9, about 10.9 units ahead.
        return (yTargetOffset + d * std::sin(pitch)) / std::tan(edge) - d * std::cos(pitch);
    };
    // Only the widening for a narrow screen is undone: an authored framing that looks far ahead
    // by itself stays as it is.
    if (ahead(distance, fieldOfView) > maxViewAhead) return framing;
    if (ahead(distance, engine::Camera::VerticalFieldOfViewFor(fieldOfView, minAcross, aspect)) <= maxViewAhead)
        return framing;
    // The vertical angle that shows `minViewWidth` across at the target from `d` away.
    const auto vertical = [&](float d) {
        return 2.0f * std::atan(0.5f * minViewWidth / (d * aspect)) * kRad2Deg;
    };
    // Moving back narrows the angle that keeps the width, and brings the top edge nearer.
    float lo = distance, hi = kMaxPullBack * distance;
    // Bisection keeps `hi` at a distance that meets the limit and moves it toward the nearest such
    // one; 24 halvings of a span of 15 leave under a millionth of a unit. If even the farthest
    // distance fails, `hi` stays there as the best available.
    if (ahead(hi, vertical(hi)) <= maxViewAhead) {
        for (int i = 0; i < 24; ++i) {
            const float mid = 0.5f * (lo + hi);
            (ahead(mid, vertical(mid)) > maxViewAhead ? lo : hi) = mid;
        }
    }
    // Scaling along the same pitch keeps the viewing direction: a distance of 30 turns (0, 12, -9)
    // into (0, 24, -18).
    framing.offset = hi * glm::vec3(0.0f, std::sin(pitch), -std::cos(pitch));
    framing.fieldOfView = vertical(hi);
    framing.minHorizontalFieldOfView = std::max(minHorizontalFieldOfView, widthAngle(hi));
    return framing;
}

void TopDownCamera::ApplyFraming() {
    engine::Camera* camera = _camera.Get();
    if (!camera) {
        transform()->SetLocalPosition({0.0f, height, -depth});
        return;
    }
    const Framing framing = FramingFor(camera->Aspect(), _fieldOfView);
    camera->SetFieldOfView(framing.fieldOfView);
    if (framing.minHorizontalFieldOfView > 0.0f) camera->SetMinHorizontalFieldOfView(framing.minHorizontalFieldOfView);
    transform()->SetLocalPosition(framing.offset);
}

void TopDownCamera::Start() {
    engine::GameObject* rig = gameObject()->Scene()->CreateObject("CameraParent");
    auto* parent = rig->AddComponent<CameraParent>();
    // These are set before the rig's own Start, which reads the target for its first jump and
    // hands `cam` to the shake.
    parent->target = target.Get();
    parent->cam = this;
    parent->yTargetOffset = yTargetOffset;
    controller = parent;
    transform()->SetParent(rig->transform());
    rig->transform()->SetRotation(engine::math::FromEuler({0.0f, yRotOffset, 0.0f}));
}

::ScreenShake* TopDownCamera::ScreenShake() {
    if (::ScreenShake* stored = _screenShake.Get()) return stored;
    CameraParent* rig = controller.Get();
    if (!rig) return nullptr;
    // The rig adds its shake in its Start. A lookup before that finds none, and the next call
    // tries again.
    _screenShake = rig->gameObject()->GetComponent<::ScreenShake>();
    return _screenShake.Get();
}

void TopDownCamera::Clip(bool clip) {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    camera->SetFarClip(clip ? camera->NearClip() + 0.01f : _farClip);
}

void TopDownCamera::ShakeScreen() {
    // Raises a flag instead of starting the shake here, so the rig's next Update takes the origin
    // and begins it.
    if (::ScreenShake* shake = ScreenShake()) shake->screenShake = true;
}

void TopDownCamera::LateUpdate() {
    if (const engine::Input* input = engine::Input::Current(); input && input->GetKeyDown("P")) ShakeScreen();
    // Position comes before LookAt, which aims from it, and both come before the fade, which casts
    // from the camera's place this frame.
    ApplyFraming();
    if (engine::Transform* parent = transform()->Parent()) transform()->LookAt(parent->Position());
    FadeWalls();
}

void TopDownCamera::FadeWalls() {
    const GameManager* manager = GameManager::Instance();
    const Character* hero = manager ? manager->Player() : nullptr;
    // Runs before the hero check, so silhouettes keep refreshing in a scene without a hero, while
    // faded walls are given back at once.
    _silhouettes.Step(*gameObject()->Scene(), hero);
    if (!hero) {
        _wallFade.Restore();
        return;
    }
    _wallFade.alpha = std::clamp(wallFadeAlpha, 0.0f, 1.0f);
    // Aims one unit above the hero's position, so the cast runs to the body rather than to the
    // point the transform marks.
    const glm::vec3 body = hero->transform()->Position() + glm::vec3(0.0f, 1.0f, 0.0f);
    _wallFade.Step(*gameObject()->Scene(), transform()->Position(), body, manager->Setup().ObstacleLayer(),
                   engine::Time::UnscaledDelta());
}
