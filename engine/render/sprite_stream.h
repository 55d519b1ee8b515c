#pragma once
// SpriteStream: textured, coloured triangles built on the CPU each frame — decals, particles,
// trails, text and the screen overlay — grouped into batches that share a texture, a blend mode
// and a clip rectangle. Adding a quad appends to the last batch when it matches, so a frame draws
// in few calls. Vectors are reused from frame to frame: once warm, filling allocates nothing.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/color32.h"
#include "engine/render/texture_names.h"

namespace engine {

class Font;

struct SpriteVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    Color32 color;
};

// Built-in textures, and the two kinds that name their own (a font atlas, a texture file).
enum class SpriteTexture : std::uint8_t { White, SoftCircle, Circle, SoftDisc, Splats, Font, File };
enum class SpriteBlend : std::uint8_t { Alpha, Additive };

// A clip rectangle on the screen. [Units: pixels, origin bottom-left]
struct ScreenRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct SpriteKey {
    SpriteTexture texture = SpriteTexture::White;
    SpriteBlend blend = SpriteBlend::Alpha;
    const Font* font = nullptr;  // SpriteTexture::Font
    TextureId file = 0;          // SpriteTexture::File
    bool clipped = false;
    ScreenRect clip;
    friend bool operator==(const SpriteKey&, const SpriteKey&) = default;
};

struct SpriteBatch {
    std::uint32_t first = 0;  // first vertex
    std::uint32_t count = 0;  // vertices (three per triangle)
    SpriteKey key;
};

class SpriteStream {
public:
    void Clear() {
        _vertices.clear();
        _batches.clear();
    }
    // A quad from its corners in order bottom-left, bottom-right, top-right, top-left, with the
    // texture rectangle from `uvBottomLeft` to `uvTopRight`.
    void Quad(const SpriteKey& key, const glm::vec3& bl, const glm::vec3& br, const glm::vec3& tr,
              const glm::vec3& tl, const glm::vec2& uvBottomLeft, const glm::vec2& uvTopRight, Color32 color);
    // A quad with a colour per corner (same order).
    void Quad(const SpriteKey& key, const glm::vec3 (&corners)[4], const glm::vec2 (&uvs)[4], const Color32 (&colors)[4]);

    // Everything in `other`, after what is here, batched as if added quad by quad.
    void Append(const SpriteStream& other);

    const std::vector<SpriteVertex>& Vertices() const { return _vertices; }
    const std::vector<SpriteBatch>& Batches() const { return _batches; }
    std::size_t QuadCount() const { return _vertices.size() / 6; }

private:
    void Open(const SpriteKey& key);

    std::vector<SpriteVertex> _vertices;
    std::vector<SpriteBatch> _batches;
};

}  // namespace engine
