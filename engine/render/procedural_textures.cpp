/*
 * Draws small white images whose shape lies only in the alpha channel. Each maker starts from
 * Blank, works out a coverage for every pixel from its distance to a centre, softens the edge with
 * Smooth and stores it through SetAlpha. The splat atlas adds pseudo-random numbers from a
 * Sequence with a fixed seed per tile, so the order of the draws is part of the result.
 */
#include "engine/render/procedural_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

namespace {

// White even where fully transparent, so filtering between texels doesn't pull a dark fringe into
// the edges.
Image Blank(int size) {
    Image img;
    img.width = img.height = size;
    img.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 0;
    return img;
}

// Rounds to the nearest step after clamping: 0.5 gives 127.5 + 0.5 = 128. The coordinates are not
// checked.
void SetAlpha(Image& img, int x, int y, float a) {
    img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4 + 3] =
        static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Distance of a pixel centre from the image centre, in radii (1 = the edge).
float Radius(int x, int y, int size) {
    // With size 64, pixel 0 has its centre at (0.5 - 32) / 32 = -0.984, so the image corners lie
    // at about 1.39, well outside the circle.
    const float h = 0.5f * static_cast<float>(size);
    const float dx = (static_cast<float>(x) + 0.5f - h) / h, dy = (static_cast<float>(y) + 0.5f - h) / h;
    return std::sqrt(dx * dx + dy * dy);
}

// An S-curve from 0 at e0 to 1 at e1, level at both ends. The two edges must differ.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A small fixed pseudo-random sequence (the same on every run and machine).
struct Sequence {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, which a
        // float holds exactly.
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

}  // namespace

Image MakeSoftCircleImage() {
    Image img = Blank(64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float r = Radius(x, y, 64);
            // The power pulls the falloff inward: halfway out Smooth gives 0.5, and 0.5^1.5 is
            // about 0.35.
            SetAlpha(img, x, y, std::pow(1.0f - Smooth(0.0f, 1.0f, r), 1.5f));
        }
    return img;
}

Image MakeCircleImage() {
    Image img = Blank(64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) SetAlpha(img, x, y, 1.0f - Smooth(0.94f, 1.0f, Radius(x, y, 64)));
    return img;
}

Image MakeSoftDiscImage() {
    Image img = Blank(64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) SetAlpha(img, x, y, 0.85f * (1.0f - Smooth(0.45f, 1.0f, Radius(x, y, 64))));
    return img;
}

Image MakeSplatAtlasImage() {
    constexpr int kTile = 128, kSize = 2 * kTile;
    Image img = Blank(kSize);
    for (int tile = 0; tile < 4; ++tile) {
        // One seed per tile makes the four shapes differ; `tile + 1` keeps the first from being 0.
        Sequence rnd{0x9E3779B9u * static_cast<std::uint32_t>(tile + 1)};
        // Main blob: a radius that wobbles with the angle (a few sine harmonics).
        float amp[4], phase[4];
        // Adding, removing or reordering a Next call changes every later value of the tile.
        // Amplitudes run from 0.05 to 0.12 for the first wave and to about 0.07 for the last.
        for (int k = 0; k < 4; ++k) {
            amp[k] = 0.05f + 0.07f * rnd.Next() / static_cast<float>(k + 1);
            phase[k] = rnd.Next() * 2.0f * math::kPi;
        }
        const float base = 0.42f + 0.08f * rnd.Next();
        // Droplets around it.
        struct Drop {
            float x, y, r;
        } drops[7];
        for (auto& d : drops) {
            const float a = rnd.Next() * 2.0f * math::kPi;
            // A droplet reaches at most 0.8 + 0.1 = 0.9 from the centre, short of the cleared
            // border at about 0.97.
            const float dist = 0.5f + 0.3f * rnd.Next();
            d = {std::cos(a) * dist, std::sin(a) * dist, 0.03f + 0.07f * rnd.Next()};
        }
        const int ox = (tile % 2) * kTile, oy = (tile / 2) * kTile;
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                const float px = (static_cast<float>(x) + 0.5f) / (0.5f * kTile) - 1.0f;
                const float py = (static_cast<float>(y) + 0.5f) / (0.5f * kTile) - 1.0f;
                const float r = std::sqrt(px * px + py * py), ang = std::atan2(py, px);
                float edge = base;
                // Whole multiples of the angle, 2 to 5, make the outline meet itself where atan2
                // jumps from pi to -pi.
                for (int k = 0; k < 4; ++k) edge += amp[k] * std::sin(static_cast<float>(k + 2) * ang + phase[k]);
                const float aa = 2.0f / kTile;  // about one pixel of soft edge
                float a = 1.0f - Smooth(edge - aa, edge + aa, r);
                for (const auto& d : drops) {
                    const float dr = std::sqrt((px - d.x) * (px - d.x) + (py - d.y) * (py - d.y));
                    // The maximum merges overlapping shapes without making the overlap denser.
                    a = std::max(a, 1.0f - Smooth(d.r - aa, d.r + aa, dr));
                }
                // Keep a transparent border so tiles never bleed into each other.
                if (x < 2 || y < 2 || x >= kTile - 2 || y >= kTile - 2) a = 0.0f;
                SetAlpha(img, ox + x, oy + y, a * 0.92f);
            }
    }
    return img;
}

}  // namespace engine
