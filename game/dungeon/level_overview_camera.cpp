/*
 * Aims a camera at a whole level and backs it off until everything is in view. Start finds the
 * level generator, subscribes to its level event and frames what already stands; each later event
 * runs Frame again, and OnDestroy ends the subscription. Frame merges the rooms into one world
 * box, then searches for a distance that shows its eight corners.
 */
#include "game/dungeon/level_overview_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/dungeon/level_prefab_sticher.h"

namespace LevelGeneration {

void LevelOverviewCamera::Fields(engine::Binder& b) {
    b("pitch", pitch);
    b("margin", margin);
    // Values assigned in code skip these checks, so Frame clamps both fields again.
    if (b.Reading()) {
        b.RequireRange("pitch", pitch, 10.0f, 90.0f);
        if (margin < 1.0f) b.Problem("margin", "must be >= 1");
    }
}

void LevelOverviewCamera::Start() {
    LevelPrefabSticher* generator = LevelPrefabSticher::Instance();
    if (!generator) return;
    _generator = generator;
    _subscription = generator->OnLevelGenerated().Subscribe([this] { Frame(); });
    Frame();  // the generator may have built its first level already
}

void LevelOverviewCamera::OnDestroy() {
    // The subscribed lambda captures this, so it must not outlive the camera.
    if (LevelPrefabSticher* generator = _generator.Get())
        generator->OnLevelGenerated().Unsubscribe(_subscription);
}

void LevelOverviewCamera::Frame() {
    LevelPrefabSticher* generator = _generator.Get();
    if (!generator || generator->LevelTree().empty()) return;
    // The level's bounds in world space (rooms' rectangles at their floor heights).
    const engine::Transform* level = generator->transform();
    // Inverted extremes, so the first point sets both; an empty tree would leave them inverted,
    // hence the return above.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const RoomTreeNode& node : generator->LevelTree()) {
        const Rect& r = node.roomRect;
        for (const glm::vec2& corner : {glm::vec2(r.xMin(), r.yMin()), glm::vec2(r.xMax(), r.yMax())}) {
            const glm::vec3 p = level->TransformPoint({corner.x, node.globalHeight, corner.y});
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;

    const engine::Camera* camera = gameObject()->GetComponent<engine::Camera>();
    // Dividing by margin narrows the cone that must hold the level: 50 degrees and 1.15 give 0.466
    // / 1.15 = 0.405.
    const float halfTan =
        std::tan(glm::radians(camera ? camera->FieldOfView() : 50.0f) * 0.5f) / std::max(margin, 1.0f);
    const float aspect = 16.0f / 9.0f;
    const float tilt = glm::radians(glm::clamp(pitch, 10.0f, 90.0f));
    const glm::quat rotation(glm::vec3(tilt, 0.0f, 0.0f));
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    // Every corner of the bounds in view from `distance` back along the view direction.
    auto fits = [&](float distance) {
        // Backing off adds equal depth to each corner and keeps its sideways offsets, so beyond a
        // distance that fits, larger ones fit too; the bisection relies on this.
        const glm::vec3 eye = centre - forward * distance;
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            const glm::vec3 v = corner - eye;
            const float depth = glm::dot(v, forward);
            if (depth <= 0.0f || std::fabs(glm::dot(v, up)) > depth * halfTan ||
                std::fabs(glm::dot(v, right)) > depth * halfTan * aspect)
                return false;
        }
        return true;
    };
    float far = 10.0f;
    while (!fits(far) && far < 1e5f) far *= 2.0f;
    float near = far * 0.5f;
    // Each step moves far onto a distance that fits or near onto one that does not. If 57 is
    // needed, doubling stops at 80, near is 40, then 60 fits and 50 fails.
    for (int i = 0; i < 20; ++i) {
        const float mid = (near + far) * 0.5f;
        (fits(mid) ? far : near) = mid;
    }
    transform()->SetPositionAndRotation(centre - forward * far, rotation);
}

}  // namespace LevelGeneration
