#pragma once
// ParticleSettings: the authored values of a ParticleSystem.
//
// JSON (the fields of the ParticleSystem component):
//     {"type": "ParticleSystem", "duration": 1, "looping": false, "playOnEnable": true,
//      "startLifetime": [0.4, 0.8], "startSpeed": [2, 4], "startSize": [0.1, 0.2],
//      "startColor": [1, 0.8, 0.2, 1], "endColor": [1, 0.2, 0, 0],
//      "sizeOverLifetime": {"keys": [[0, 1], [1, 0]]}, "gravity": [0, -9.81, 0],
//      "rateOverTime": 0, "bursts": [{"time": 0, "count": 12}], "maxParticles": 32,
//      "shape": "Sphere", "radius": 0.1, "angle": 25, "simulationSpace": "World"}
// Ranges ([min, max]) draw uniformly per particle, both ends included.
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/animation_curve.h"

namespace engine {

class Binder;

// Where particles are born and which way they start:
//  Point  — at the origin, in a random direction;
//  Sphere — inside a sphere of `radius`, moving outward from its centre;
//  Cone   — inside a disc of `radius` across the object's +z, moving within `angle` degrees of +z.
enum class ParticleShape { Point = 0, Sphere = 1, Cone = 2 };

inline std::span<const char* const> EnumNames(ParticleShape*) {
    static constexpr const char* names[] = {"Point", "Sphere", "Cone"};
    return names;
}

// Local: particles move with the system's object. World: once born they stay where the world put
// them (a trail behind a moving effect).
enum class SimulationSpace { Local = 0, World = 1 };

inline std::span<const char* const> EnumNames(SimulationSpace*) {
    static constexpr const char* names[] = {"Local", "World"};
    return names;
}

struct ParticleBurst {
    float time = 0.0f;  // within the cycle [Units: s] [Limit: 0..duration; below duration when looping]
    int count = 1;      // [Limit: >= 0]
    void Fields(Binder& b);
};

struct ParticleSettings {
    float duration = 1.0f;                // one emission cycle [Units: s] [Limit: > 0]
    bool looping = false;                 // emit cycle after cycle until stopped
    bool playOnEnable = true;             // start from the beginning each time the system is enabled
    glm::vec2 startLifetime{1.0f, 1.0f};  // [Units: s] [Limit: > 0]
    glm::vec2 startSpeed{1.0f, 1.0f};     // [Units: world units/s] [Limit: >= 0]
    glm::vec2 startSize{0.1f, 0.1f};      // [Units: world units] [Limit: >= 0]
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};           // colour at the end of a particle's life (linear blend)
    AnimationCurve sizeOverLifetime;    // factor over age 0..1; no keys = 1
    glm::vec3 gravity{0.0f};            // world acceleration [Units: world units/s²]
    float rateOverTime = 0.0f;          // particles per second while emitting [Limit: >= 0]
    std::vector<ParticleBurst> bursts;  // once per cycle each
    int maxParticles = 100;             // live particles at most; more are not born [Limit: 1..10000]
    ParticleShape shape = ParticleShape::Point;
    float radius = 0.0f;  // [Units: world units] [Limit: >= 0]
    float angle = 25.0f;  // cone half-angle [Units: degrees] [Limit: 0..90]
    SimulationSpace simulationSpace = SimulationSpace::Local;

    void Fields(Binder& b);
};

}  // namespace engine
