#pragma once
// DecalRenderer: flat marks drawn on the ground from a texture atlas — blob shadows under the
// characters and blood splats on the floor.
//
// Each decal is a horizontal square centred on `position` (world space), `size` wide, showing
// tile `tile` of the atlas tinted by `color`. Decals are drawn after the opaque world and before
// transparent things, over whatever is below them (they write no depth).
//
// Two modes, set in content:
//  - PerFrame: Draw() adds to this frame's batch only; the batch is dropped by the first Draw of
//    a later frame and is drawn only in the frame it was filled. Up to `capacity` per frame; more
//    are ignored.
//  - Persistent: a ring of `capacity` decals; when it is full a new decal replaces the oldest.
//    The oldest `fadeCount` decals fade out: the oldest is almost transparent, the newest of them
//    almost opaque, so nothing pops when it is replaced.
// Decal positions are world positions: moving the renderer's object (the game keeps it at the
// camera) does not move its decals.
//
// Atlases: "SoftDisc" (one tile: a dark disc with a soft edge, for blob shadows), "Splats" (2 × 2
// tiles of splash shapes) or "Texture" (the PNG at "texture", cut into "tiles" [columns, rows]).
// Tiles count left to right, top to bottom; an index outside the atlas wraps around.
//
// Authored fields: "mode", "capacity", "fadeCount", "atlas", "texture", "tiles".
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/active_set.h"
#include "engine/render/color32.h"

namespace engine {

enum class DecalMode { PerFrame = 0, Persistent = 1 };
inline std::span<const char* const> EnumNames(DecalMode*) {
    static constexpr const char* names[] = {"PerFrame", "Persistent"};
    return names;
}

enum class DecalAtlas { SoftDisc = 0, Splats = 1, Texture = 2 };
inline std::span<const char* const> EnumNames(DecalAtlas*) {
    static constexpr const char* names[] = {"SoftDisc", "Splats", "Texture"};
    return names;
}

struct Decal {
    glm::vec3 position{0.0f};  // [Units: world units]
    float size = 1.0f;         // width [Units: world units]
    int tile = 0;
    Color32 color;
    float angle = 0.0f;        // turn about the vertical [Units: radians]
};

class DecalRenderer final : public Component {
    QUILLO_COMPONENT(DecalRenderer)

public:
    static constexpr int kMaxCapacity = 4096;

    DecalRenderer() = default;
    void Fields(Binder& b) override;

    DecalMode Mode() const { return _mode; }
    int Capacity() const { return _capacity; }
    // Changes the mode or the capacity; drops every decal. [Limit: capacity 1..kMaxCapacity]
    void Configure(DecalMode mode, int capacity, int fadeCount);
    int FadeCount() const { return _fadeCount; }
    DecalAtlas Atlas() const { return _atlas; }
    // The atlas; `texture` and `tiles` ([columns, rows]) matter for DecalAtlas::Texture only.
    void SetAtlas(DecalAtlas atlas, std::string texture = {}, glm::ivec2 tiles = {1, 1});
    const std::string& Texture() const { return _texture; }
    glm::ivec2 Tiles() const;

    // Adds a decal (see the modes above). Sizes that are not positive are ignored. Persistent
    // decals get a turn of their own (from their position), so repeated splats differ.
    void Draw(const glm::vec3& position, float size, int tile, Color32 color);
    // Drops every decal.
    void Clear();

    // Decals to draw now, oldest first: this frame's batch (PerFrame) or the ring (Persistent).
    std::size_t Count() const;
    // The i-th decal from the oldest (0) to the newest (Count() - 1).
    const Decal& At(std::size_t i) const;
    // Opacity factor of the i-th decal from the oldest: 1 unless it is among the fading ones.
    float Fade(std::size_t i) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ActiveSet<DecalRenderer>;
    ActiveSlot& RenderSlot() { return _slot; }
    void Allocate();

    DecalMode _mode = DecalMode::PerFrame;
    int _capacity = 256;
    int _fadeCount = 0;
    DecalAtlas _atlas = DecalAtlas::SoftDisc;
    std::string _texture;
    glm::vec2 _tiles{1.0f, 1.0f};

    std::vector<Decal> _decals;  // fixed size: capacity
    std::size_t _count = 0;
    std::size_t _head = 0;       // ring: next slot to write
    long long _batchFrame = -1;  // per frame: the frame the batch belongs to
    ActiveSlot _slot;
};

}  // namespace engine
