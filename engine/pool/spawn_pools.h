#pragma once
// SpawnPools: the table of named spawn pools of one scene.
//
//     engine::SpawnPools pools(scene);
//     engine::SpawnPool& pool = pools.Create("Spark");       // or the existing pool of that name
//     engine::Transform* spark = pool.Spawn(*sparkTemplate, hitPoint, rotation);
//     pool.Despawn(spark, 0.5f);                             // after half a second of scaled time
//     pools.Tick(engine::Time::FrameDelta());                // once a frame, by the owner
//
// The owner advances the delayed despawns of every pool with Tick, once a frame, with the scaled
// frame time (so a paused game despawns nothing). Destroying the table destroys its pools but not
// their instances (they are scene objects; the scene destroys them). Lookups by name allocate
// nothing. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/pool/spawn_pool.h"

namespace engine {

class Scene;

class SpawnPools {
public:
    explicit SpawnPools(Scene& scene) : _scene(scene) {}
    SpawnPools(const SpawnPools&) = delete;
    SpawnPools& operator=(const SpawnPools&) = delete;

    // The pool named `name`, or null.
    SpawnPool* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // The pool named `name`, made when missing.
    SpawnPool& Create(std::string_view name);

    // Advances every pool's delayed despawns. [Units: s, scaled] [Limit: >= 0]
    void Tick(float dt);

    std::size_t Count() const { return _pools.size(); }
    Scene& GetScene() const { return _scene; }

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    Scene& _scene;
    std::vector<std::unique_ptr<SpawnPool>> _pools;  // in order of creation
    std::unordered_map<std::string, SpawnPool*, NameHash, std::equal_to<>> _byName;
};

}  // namespace engine
