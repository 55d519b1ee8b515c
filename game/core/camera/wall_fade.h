#pragma once
// WallFade: walls between the camera and the hero fade, so that a hero beside a south wall (the
// walls rise higher than the camera's angle clears) stays in sight, and so do the exits in those
// walls.
//
// Every late frame, after the camera has moved: a sphere of `radius` is cast from the camera to
// the hero's body (1 unit above its feet) against the setup's obstacle layers; every hit static
// wall's MeshRenderer (on the collider's object) fades toward `alpha` of its own opacity over
// `seconds`, and back to its own once nothing hides the hero behind it. A faded wall is drawn
// as a transparent mesh. Nothing allocates once the walls of a room have been met (at most
// kMaxFaded at once; further ones stay as they are).
#include <array>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/physics/raycast_hit.h"

namespace engine {
class MeshRenderer;
class PhysicsWorld;
class Scene;
}  // namespace engine

class WallFade {
public:
    static constexpr std::size_t kMaxFaded = 32;

    float alpha = 0.25f;    // opacity of a fully faded wall, of its own [Limit: 0..1]
    float radius = 0.6f;    // the cast's thickness [Units: world units]
    float seconds = 0.15f;  // time to fade out or back in [Units: s]

    WallFade();
    // Fades what lies between `eye` and `focus` (both world points) this frame.
    void Step(engine::Scene& scene, const glm::vec3& eye, const glm::vec3& focus, unsigned layers, float dt);
    // Puts every faded wall back as it was.
    void Restore();
    // How many walls are faded or fading now.
    std::size_t Count() const { return _faded.size(); }

private:
    struct Faded {
        engine::Handle<engine::MeshRenderer> renderer;
        float ownAlpha = 1.0f;  // the material's opacity before fading
        float amount = 1.0f;    // 1: as it was, `alpha`: fully faded
        bool wanted = false;    // hides the hero this frame
    };
    std::vector<Faded> _faded;
    std::array<engine::RaycastHit, 16> _hits{};
};
