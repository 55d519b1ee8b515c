#pragma once
// CameraFixture: the game-core fixture with the camera, effects and shadow types, a setup whose
// terrain is layer 3 and whose damage types have effects, and helpers for a floor, the effects
// service and a top-down camera following a target. Shared by the camera, effects and shadow tests.
#include <string>

#include <glm/vec3.hpp>

#include "engine/assets/instantiate.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_registration.h"
#include "engine/render/camera.h"
#include "engine/render/render_registration.h"
#include "game/core/camera/camera_parent.h"
#include "game/core/camera/camera_registration.h"
#include "game/core/camera/screen_shake.h"
#include "game/core/camera/top_down_camera.h"
#include "game/core/effects/effects_registration.h"
#include "game/core/effects/effects_service.h"
#include "game/core/shadows/shadow_registration.h"
#include "tests/game/core/game_core_fixture.h"

class CameraFixture : public GameCoreFixture {
protected:
    static constexpr int kTerrain = 3;

    CameraFixture() {
        engine::RegisterRenderComponents();
        engine::RegisterPhysicsComponents();
        RegisterCameraComponents();
        RegisterShadowComponents();
        RegisterEffectsComponents();
        db.AddMemoryFile("setup.json", R"({
            "_homeScene": "Home", "_gravityMultiplier": 2, "_maximumGravity": -30,
            "_blobShadowOffset": 0.05, "_terrainLayer": [3],
            "_deathTypes": [{"_name": "DeathFall"}],
            "_playerTeam": {"_index": 0},
            "_teams": [{"_name": "Player", "_selfLayer": {"_layerIndex": 6}, "_targetsLayer": [7]}],
            "_damageTypes": [
                {"_name": "Slash", "_hitEffect": "templates/spark.json", "_shieldEffect": "templates/shield_spark.json",
                 "_cameraShakeIntensity": 0.5, "_cameraShakeDecay": 0.1, "_rotationOffset": [0, 0, 90]},
                {"_name": "ShieldOnly", "_shieldEffect": "templates/shield_spark.json",
                 "_cameraShakeIntensity": 0.5, "_cameraShakeDecay": 0},
                {"_name": "Quiet", "_hitEffect": "templates/spark.json", "_cameraShakeIntensity": 0,
                 "_cameraShakeDecay": 0.1}],
            "_database": "database.json"})");
        db.AddMemoryFile("templates/spark.json", R"({"name": "Spark"})");
        db.AddMemoryFile("templates/shield_spark.json", R"({"name": "ShieldSpark"})");
        db.AddMemoryFile("templates/effects.json", R"({
            "name": "GameManager",
            "components": [
                {"type": "GameManager", "_setup": "setup.json"},
                {"type": "EffectsService", "_blobShadowRenderer": "#BlobShadows", "_bloodSplatRenderer": "#BloodSplats"}],
            "children": [
                {"name": "BlobShadows", "components": [{"type": "DecalRenderer", "mode": "PerFrame", "capacity": 16}]},
                {"name": "BloodSplats", "components": [
                    {"type": "DecalRenderer", "mode": "Persistent", "capacity": 256, "atlas": "Splats"}]}]})");
    }

    // A static floor whose top is at `top`, 40 × 40 units, on the terrain layer (or `layer`).
    engine::GameObject* Floor(float top = 0.0f, int layer = kTerrain) {
        engine::GameObject* floor = Create("Floor");
        floor->SetLayer(layer);
        floor->transform()->SetPosition({0.0f, top - 0.5f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
        return floor;
    }

    // The game manager with its effects service (and the setup above).
    EffectsService* StartEffects() {
        const engine::Template* t = LoadTemplate("templates/effects.json");
        return t ? engine::Instantiate(Scene(), *t)->GetComponent<EffectsService>() : nullptr;
    }

    // A camera following `target` from `height` up and `depth` behind; its rig is made in the
    // first frame.
    TopDownCamera* MakeCamera(engine::Transform* target, float height = 10.0f, float depth = 6.0f) {
        engine::GameObject* go = Create("Camera");
        go->AddComponent<engine::Camera>();
        auto* camera = go->AddComponent<TopDownCamera>();
        camera->target.Set(target);
        camera->height = height;
        camera->depth = depth;
        camera->yTargetOffset = 1.0f;
        return camera;
    }

    // Frames of 1 / fps seconds until `seconds` have passed.
    void RunAt(int fps, float seconds) {
        const int frames = static_cast<int>(seconds * static_cast<float>(fps) + 0.5f);
        for (int i = 0; i < frames; ++i) Engine().Frame(1.0f / static_cast<float>(fps));
    }
};
