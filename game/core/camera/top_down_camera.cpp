#include "game/core/camera/top_down_camera.h"

#include <algorithm>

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
    b("wallFadeAlpha", wallFadeAlpha);
    b.RequireRange("wallFadeAlpha", wallFadeAlpha, 0.0f, 1.0f);
    if (b.Reading()) b.RequireRange("minHorizontalFieldOfView", minHorizontalFieldOfView, 0.0f, 179.0f);
}

engine::Camera* TopDownCamera::GetCamera() const { return _camera.Get(); }

CameraParent* TopDownCamera::Controller() const { return controller.Get(); }

void TopDownCamera::Awake() {
    _camera = gameObject()->GetComponent<engine::Camera>();
    if (engine::Camera* camera = _camera.Get()) _farClip = camera->FarClip();
    ApplyFraming();
}

void TopDownCamera::ApplyFraming() {
    engine::Camera* camera = _camera.Get();
    if (camera && minHorizontalFieldOfView > 0.0f) camera->SetMinHorizontalFieldOfView(minHorizontalFieldOfView);
}

void TopDownCamera::Start() {
    engine::GameObject* rig = gameObject()->Scene()->CreateObject("CameraParent");
    auto* parent = rig->AddComponent<CameraParent>();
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
    _screenShake = rig->gameObject()->GetComponent<::ScreenShake>();
    return _screenShake.Get();
}

void TopDownCamera::Clip(bool clip) {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    camera->SetFarClip(clip ? camera->NearClip() + 0.01f : _farClip);
}

void TopDownCamera::ShakeScreen() {
    if (::ScreenShake* shake = ScreenShake()) shake->screenShake = true;
}

void TopDownCamera::LateUpdate() {
    if (const engine::Input* input = engine::Input::Current(); input && input->GetKeyDown("P")) ShakeScreen();
    ApplyFraming();
    transform()->SetLocalPosition({0.0f, height, -depth});
    if (engine::Transform* parent = transform()->Parent()) transform()->LookAt(parent->Position());
    FadeWalls();
}

void TopDownCamera::FadeWalls() {
    const GameManager* manager = GameManager::Instance();
    const Character* hero = manager ? manager->Player() : nullptr;
    _silhouettes.Step(*gameObject()->Scene(), hero);
    if (!hero) {
        _wallFade.Restore();
        return;
    }
    _wallFade.alpha = std::clamp(wallFadeAlpha, 0.0f, 1.0f);
    const glm::vec3 body = hero->transform()->Position() + glm::vec3(0.0f, 1.0f, 0.0f);
    _wallFade.Step(*gameObject()->Scene(), transform()->Position(), body, manager->Setup().ObstacleLayer(),
                   engine::Time::UnscaledDelta());
}
