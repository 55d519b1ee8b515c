/*
 * Fades renderers found by a sphere cast between the eye and the focus, and brings them back once
 * they no longer block it. Step marks the current blockers in `_faded`, moves each entry's
 * `amount` toward its goal and drops the finished ones. An entry holds the renderer's original
 * alpha, so it must outlive the fade.
 */
#include "game/core/camera/wall_fade.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"

WallFade::WallFade() { _faded.reserve(kMaxFaded); }

void WallFade::Step(engine::Scene& scene, const glm::vec3& eye, const glm::vec3& focus, unsigned layers, float dt) {
    for (Faded& f : _faded) f.wanted = false;
    const glm::vec3 toFocus = focus - eye;
    const float distance = glm::length(toFocus);
    int count = 0;
    // Stop short of the hero: what stands right beside it does not hide it.
    if (distance > radius * 2.0f && layers != 0)
        count = engine::PhysicsWorld::Of(scene).SphereCastAll(eye, radius, toFocus / distance, distance - radius,
                                                              _hits, layers);
    for (int i = 0; i < count; ++i) {
        const engine::Collider* collider = _hits[static_cast<std::size_t>(i)].collider;
        if (!collider || collider->AttachedRigidbody()) continue;  // walls only, not props that move
        engine::MeshRenderer* renderer = collider->gameObject()->GetComponent<engine::MeshRenderer>();
        if (!renderer) continue;
        // Matched by renderer, so a wall hit through several colliders gets one entry and fades at
        // one speed.
        auto it = std::find_if(_faded.begin(), _faded.end(), [&](const Faded& f) { return f.renderer.Get() == renderer; });
        if (it == _faded.end()) {
            // With the list full, further walls stay opaque until an entry is released.
            if (_faded.size() >= kMaxFaded) continue;
            // The alpha is read before this entry's first fade. A wall blocking again while it
            // recovers reuses its entry, so a half-faded alpha is not mistaken for the original.
            _faded.push_back({engine::Handle<engine::MeshRenderer>(renderer), renderer->GetMaterial().color.a, 1.0f, false});
            it = _faded.end() - 1;
        }
        it->wanted = true;
    }
    // A full fade from 1 to `alpha` takes `seconds`: with alpha 0.25, seconds 0.3 and dt 0.1 the
    // step is 0.25, three steps in all. A `seconds` of zero or less fades in one step.
    const float rate = seconds > 0.0f ? (1.0f - alpha) * dt / seconds : 1.0f;
    for (Faded& f : _faded) {
        engine::MeshRenderer* renderer = f.renderer.Get();
        if (!renderer) continue;
        const float goal = f.wanted ? alpha : 1.0f;
        f.amount = f.amount > goal ? std::max(goal, f.amount - rate) : std::min(goal, f.amount + rate);
        renderer->EditMaterial().color.a = f.ownAlpha * f.amount;
    }
    // Back as they were, or gone with their room: forgotten.
    std::erase_if(_faded, [](const Faded& f) { return !f.renderer.Get() || (!f.wanted && f.amount >= 1.0f); });
}

void WallFade::Restore() {
    // Writes the original alphas back without easing, then forgets the entries.
    for (Faded& f : _faded)
        if (engine::MeshRenderer* renderer = f.renderer.Get()) renderer->EditMaterial().color.a = f.ownAlpha;
    _faded.clear();
}
