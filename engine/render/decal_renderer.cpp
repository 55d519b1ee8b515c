/*
 * Stores decals in one fixed-size buffer and reads it back in two ways: as a batch filled from
 * slot 0 that counts only in the frame it was drawn, or as a ring whose write position wraps. Draw
 * fills the buffer; Count, At and Fade then give CollectDecals the same oldest-first view of
 * either layout. Every resize goes through Allocate, which also empties the buffer, so _count and
 * _head cannot outlast a change of size.
 */
#include "engine/render/decal_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/content_paths.h"
#include "engine/core/binder.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// A turn from the position's bits, so a splat keeps its look and neighbours differ.
float AngleFor(const glm::vec3& p) {
    std::uint32_t h = 2166136261u;
    for (float f : {p.x, p.y, p.z}) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 16777619u;
    }
    // Multiplying carries bits upward only, and round coordinates have zeros in their low bits, so
    // the high half is folded down before the low 16 bits are used. The result stays below one
    // full turn: 0x4000 gives 16384 / 65536, a quarter turn.
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65536.0f * 2.0f * math::kPi;
}
}  // namespace

void DecalRenderer::Fields(Binder& b) {
    b("mode", _mode);
    b("capacity", _capacity);
    b("fadeCount", _fadeCount);
    b("atlas", _atlas);
    b("texture", _texture);
    b("tiles", _tiles);
    if (b.Reading()) {
        b.RequireRange("capacity", _capacity, 1, kMaxCapacity);
        b.RequireRange("fadeCount", _fadeCount, 0, _capacity);
        if (!(_tiles.x >= 1.0f && _tiles.y >= 1.0f)) b.Problem("tiles", "columns and rows must be at least 1");
        std::string normalized, problem;
        if (_atlas == DecalAtlas::Texture && _texture.empty())
            b.Problem("texture", "the Texture atlas needs a texture path");
        else if (!_texture.empty() && !ContentPaths::Normalize(_texture, normalized, problem))
            b.Problem("texture", problem);
        // Clamped even after a reported problem, so the values stay usable; capacity comes first
        // because it bounds fadeCount.
        _capacity = std::clamp(_capacity, 1, kMaxCapacity);
        _fadeCount = std::clamp(_fadeCount, 0, _capacity);
        if (IsAwake()) Allocate();
    }
}

glm::ivec2 DecalRenderer::Tiles() const {
    switch (_atlas) {
        case DecalAtlas::SoftDisc:
            return {1, 1};
        case DecalAtlas::Splats:
            return {2, 2};
        case DecalAtlas::Texture:
            break;
    }
    return {std::max(1, static_cast<int>(_tiles.x)), std::max(1, static_cast<int>(_tiles.y))};
}

void DecalRenderer::SetAtlas(DecalAtlas atlas, std::string texture, glm::ivec2 tiles) {
    _atlas = atlas;
    _texture = std::move(texture);
    _tiles = glm::vec2(std::max(1, tiles.x), std::max(1, tiles.y));
}

void DecalRenderer::Configure(DecalMode mode, int capacity, int fadeCount) {
    _mode = mode;
    _capacity = std::clamp(capacity, 1, kMaxCapacity);
    _fadeCount = std::clamp(fadeCount, 0, _capacity);
    Allocate();
}

void DecalRenderer::Allocate() {
    _decals.assign(static_cast<std::size_t>(_capacity), Decal{});
    Clear();
}

void DecalRenderer::Awake() { Allocate(); }

void DecalRenderer::Clear() {
    _count = 0;
    _head = 0;
    _batchFrame = -1;
}

void DecalRenderer::Draw(const glm::vec3& position, float size, int tile, Color32 color) {
    // Written as a negation so that NaN is refused too.
    if (!(size > 0.0f)) return;
    if (_decals.empty()) Allocate();
    const std::size_t cap = _decals.size();
    if (_mode == DecalMode::PerFrame) {
        const long long frame = Time::FrameCount();
        if (_batchFrame != frame) {
            _count = 0;
            _batchFrame = frame;
        }
        if (_count >= cap) return;
        _decals[_count++] = Decal{position, size, tile, color, 0.0f};
        return;
    }
    _decals[_head] = Decal{position, size, tile, color, AngleFor(position)};
    _head = (_head + 1) % cap;
    _count = std::min(_count + 1, cap);
}

std::size_t DecalRenderer::Count() const {
    // A batch from an earlier frame counts as empty, although its decals stay in the buffer.
    if (_mode == DecalMode::PerFrame) return _batchFrame == Time::FrameCount() ? _count : 0;
    return _count;
}

const Decal& DecalRenderer::At(std::size_t i) const {
    if (_mode == DecalMode::PerFrame) return _decals[i];
    const std::size_t cap = _decals.size();
    // The capacity is added before subtracting so the unsigned value cannot wrap: with capacity 4,
    // _head 1 and a full ring, (1 + 4 - 4) % 4 = 1 is the oldest slot.
    const std::size_t oldest = (_head + cap - _count) % cap;
    return _decals[(oldest + i) % cap];
}

float DecalRenderer::Fade(std::size_t i) const {
    if (_mode == DecalMode::PerFrame || _fadeCount <= 0) return 1.0f;
    // Fading starts once the ring holds more than capacity - fadeCount decals, so the decal that
    // will be replaced next is the faintest.
    const std::size_t fromReplacement = i + (_decals.size() - _count);  // 0 = replaced next
    const auto fc = static_cast<std::size_t>(_fadeCount);
    if (fromReplacement >= fc) return 1.0f;
    // With capacity 8 and fadeCount 3, a full ring gives its oldest three 1/4, 2/4 and 3/4; with
    // only 6 decals held, the oldest is at 3/4.
    return static_cast<float>(fromReplacement + 1) / static_cast<float>(fc + 1);
}

void DecalRenderer::OnEnable() { ActiveSet<DecalRenderer>::Instance().Add(this); }
void DecalRenderer::OnDisable() { ActiveSet<DecalRenderer>::Instance().Remove(this); }

}  // namespace engine
