/*
 * Appends quads as vertices to one flat array and keeps batches as consecutive ranges over it.
 * Each adding method calls Open first, then inserts vertices and raises the last batch's count by
 * the same number.
 */
#include "engine/render/sprite_stream.h"

namespace engine {

// Only the last batch is compared, because joining an earlier one would change the drawing order:
// keys A, B, A give three batches.
void SpriteStream::Open(const SpriteKey& key) {
    if (!_batches.empty() && _batches.back().key == key) return;
    SpriteBatch b;
    b.first = static_cast<std::uint32_t>(_vertices.size());
    b.key = key;
    _batches.push_back(b);
}

void SpriteStream::Append(const SpriteStream& other) {
    for (const SpriteBatch& b : other._batches) {
        Open(b.key);
        _vertices.insert(_vertices.end(), other._vertices.begin() + b.first, other._vertices.begin() + b.first + b.count);
        _batches.back().count += b.count;
    }
}

void SpriteStream::Quad(const SpriteKey& key, const glm::vec3& bl, const glm::vec3& br, const glm::vec3& tr,
                        const glm::vec3& tl, const glm::vec2& uv0, const glm::vec2& uv1, Color32 color) {
    Open(key);
    const SpriteVertex a{bl, {uv0.x, uv0.y}, color}, b{br, {uv1.x, uv0.y}, color};
    const SpriteVertex c{tr, {uv1.x, uv1.y}, color}, d{tl, {uv0.x, uv1.y}, color};
    // Two triangles sharing the a-c diagonal; QuadCount relies on six vertices per quad.
    _vertices.insert(_vertices.end(), {a, b, c, a, c, d});
    _batches.back().count += 6;
}

void SpriteStream::Quad(const SpriteKey& key, const glm::vec3 (&p)[4], const glm::vec2 (&uv)[4], const Color32 (&col)[4]) {
    Open(key);
    const SpriteVertex a{p[0], uv[0], col[0]}, b{p[1], uv[1], col[1]};
    const SpriteVertex c{p[2], uv[2], col[2]}, d{p[3], uv[3], col[3]};
    _vertices.insert(_vertices.end(), {a, b, c, a, c, d});
    _batches.back().count += 6;
}

}  // namespace engine
