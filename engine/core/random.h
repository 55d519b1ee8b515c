#pragma once
// Random: the one global random source of the game.
// Unseeded by default (seeded from the clock and the device); `--seed N` and tests fix it.
// Integer draws exclude the upper bound; float draws include both ends.
// Draw in separate statements: C++ leaves the order of argument evaluation unspecified.
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Seeds from a non-deterministic source; returns the seed used (for reports).
    static std::uint64_t SeedRandomly();
    static std::uint64_t CurrentSeed();

    // Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [min, max] (both ends included); order of the bounds does not matter.
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();
    // A point uniformly distributed inside the unit sphere / unit circle.
    static glm::vec3 InsideUnitSphere();
    static glm::vec2 InsideUnitCircle();
    // A uniformly distributed unit vector.
    static glm::vec3 OnUnitSphere();

    // Raw 64-bit draw (for components that keep their own streams).
    static std::uint64_t Next();
};

}  // namespace engine
