#pragma once
// Particle: one live particle of a ParticleSystem, as the renderer reads it.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Particle {
    // In the system's space: local to its object for SimulationSpace::Local, world otherwise.
    glm::vec3 position{0.0f};  // [Units: world units]
    glm::vec3 velocity{0.0f};  // [Units: world units/s]
    float age = 0.0f;          // [Units: s]
    float lifetime = 1.0f;     // [Units: s] > 0
    float startSize = 1.0f;    // [Units: world units]
    float size = 1.0f;         // startSize times the size-over-lifetime curve [Units: world units]
    glm::vec4 color{1.0f};     // linear RGBA

    // Age over lifetime, in [0, 1).
    float NormalizedAge() const { return age / lifetime; }
};

}  // namespace engine
