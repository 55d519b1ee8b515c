#pragma once
// Color32: a colour as four bytes (red, green, blue, alpha), the compact form decals and vertex
// colours use. Float colours (glm::vec4) are linear 0..1 values; conversion rounds and clamps.
#include <algorithm>
#include <cstdint>

#include <glm/vec4.hpp>

namespace engine {

struct Color32 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}

    // Components clamped to [0, 1] and rounded to the nearest byte.
    static Color32 FromColor(const glm::vec4& c) {
        auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    }
    glm::vec4 ToColor() const { return glm::vec4(r, g, b, a) / 255.0f; }

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace engine
