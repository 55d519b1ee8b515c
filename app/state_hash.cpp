/*
 * Folds the active scene into one 64-bit number. StateHash starts at each root, Walk feeds every
 * object and then its children into a shared running hash, and the random seed goes in last. Since
 * each byte alters the value that the next one meets, the order of objects counts as well as their
 * contents.
 */
#include "app/state_hash.h"

#include <cstdio>
#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/characters/health.h"

namespace {

// FNV-1a, 64 bits.
struct Fnv {
    std::uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    template <typename T>
    void Value(const T& v) {
        // Hashes the raw bytes, so T should have no padding; floats differing in the last bit, or
        // 0.0 and -0.0, hash differently.
        Bytes(&v, sizeof v);
    }
};

void Walk(const engine::Transform& t, Fnv& h) {
    const engine::GameObject* object = t.gameObject();
    const std::string& name = object->Name();
    h.Bytes(name.data(), name.size());
    h.Value(static_cast<char>(object->ActiveSelf()));
    const glm::vec3 p = t.Position();
    const glm::quat r = t.Rotation();
    h.Value(p.x), h.Value(p.y), h.Value(p.z);
    h.Value(r.x), h.Value(r.y), h.Value(r.z), h.Value(r.w);
    // Objects without a character or health add nothing here.
    if (const Character* c = object->GetComponent<Character>())
        if (const Health* health = c->Health()) h.Value(health->CurrentHealth());
    for (const engine::Transform* child : t.Children()) Walk(*child, h);
}

}  // namespace

std::uint64_t StateHash(engine::Engine& engine) {
    Fnv h;
    for (const engine::Transform* root : engine.ActiveScene().Roots()) Walk(*root, h);
    // The random source's seed (its position in the sequence is not exposed, and drawing here would
    // change the run; what the draws decided shows in the objects).
    h.Value(engine::Random::CurrentSeed());
    return h.value;
}

std::string StateHashText(std::uint64_t hash) {
    // Sixteen digits and the terminator; 255 becomes 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
