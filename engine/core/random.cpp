/*
 * Produces the game's random numbers from one process-wide generator state, built on first use.
 * Next() is the only step that advances it, and the integer, float, vector and direction draws are
 * layered on top of it. Replaying a seed therefore gives the same results only when the calls come
 * in the same order. Some draws retry, so they take a varying number of steps.
 */
#include "engine/core/random.h"

#include <chrono>
#include <cmath>
#include <random>

namespace engine {
namespace {

// xoshiro256** seeded through splitmix64: fast, good quality and identical on every platform
// (the standard distributions are not, so the mapping to ranges is ours too).
struct State {
    std::uint64_t s[4];
    std::uint64_t seed;
};

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Seed() reaches the state through here too, so a first call to it builds a random state and then
// overwrites it.
State& Global() {
    static State state = [] {
        State s{};
        std::uint64_t seed = static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        // The device value goes into the upper half and leaves the fast-changing low clock bits as
        // they are.
        seed ^= static_cast<std::uint64_t>(std::random_device{}()) << 32;
        s.seed = seed;
        std::uint64_t x = seed;
        for (auto& w : s.s) w = SplitMix(x);
        return s;
    }();
    return state;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    State& s = Global();
    s.seed = seed;
    std::uint64_t x = seed;
    // x advances on each call, so one seed, even 0, spreads to four different words. An all-zero
    // state would yield zeros forever.
    for (auto& w : s.s) w = SplitMix(x);
}

std::uint64_t Random::SeedRandomly() {
    std::uint64_t seed = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    seed ^= static_cast<std::uint64_t>(std::random_device{}()) << 32;
    Seed(seed);
    return seed;
}

std::uint64_t Random::CurrentSeed() { return Global().seed; }

std::uint64_t Random::Next() {
    auto& s = Global().s;
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The difference is taken in 64 bits because it can exceed an int, as from INT_MIN to INT_MAX.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw unbiased for any span.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // With span 10, UINT64_MAX % 10 is 5, so the six highest values are redrawn and each remainder
    // is equally likely.
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
    const std::uint32_t bits = static_cast<std::uint32_t>(Next() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
    const float t = Value();
    // Exact ends: min + (max - min) * 1 can miss max by a rounding step.
    if (t >= 1.0f) return max;
    // With reversed bounds such as (5, 2) this runs from 5 down towards 2.
    return min + (max - min) * t;
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p{Range(-1.0f, 1.0f), 0.0f, 0.0f};
        p.y = Range(-1.0f, 1.0f);
        p.z = Range(-1.0f, 1.0f);
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        glm::vec2 p{Range(-1.0f, 1.0f), 0.0f};
        p.y = Range(-1.0f, 1.0f);
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        const float len2 = p.x * p.x + p.y * p.y + p.z * p.z;
        // Points within 0.001 of the centre are redrawn, since dividing by a near-zero length
        // gives a poor direction or none.
        if (len2 > 1e-6f) return p / std::sqrt(len2);
    }
}

}  // namespace engine
