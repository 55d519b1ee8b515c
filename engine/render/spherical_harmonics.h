#pragma once
// SphericalHarmonicsL2: light arriving at a point from every direction, as nine RGB coefficients
// of the real spherical harmonics of order 2 (bands 0, 1 and 2).
//
// Evaluate(n) is the light a surface facing `n` receives, scaled so that
//  - AddAmbientLight(c) adds exactly `c` in every direction, and
//  - AddDirectionalLight(d, c, i) adds about c × i × max(0, n · d): the clamped cosine lobe of a
//    light coming from direction `d` (toward the light), truncated to order 2. The truncation
//    gives 1.0625 × c × i facing the light, 0.0625 × c × i facing away and 0.094 across.
// Coefficients add linearly, so several lights are the sum of their contributions.
#include <array>

#include <glm/vec3.hpp>

namespace engine {

struct SphericalHarmonicsL2 {
    static constexpr int kCoefficientCount = 9;
    // Coefficient i in basis order: Y00; Y1-1 (y), Y10 (z), Y11 (x); Y2-2 (xy), Y2-1 (yz),
    // Y20 (3z²-1), Y21 (xz), Y22 (x²-y²).
    std::array<glm::vec3, kCoefficientCount> coefficients{};

    void Clear() { coefficients.fill(glm::vec3(0.0f)); }
    void AddAmbientLight(const glm::vec3& color);
    // `direction` points toward the light (need not be unit length; zero adds nothing).
    // [Limit: intensity >= 0]
    void AddDirectionalLight(const glm::vec3& direction, const glm::vec3& color, float intensity);
    // The light received by a surface whose normal is `normal` (unit length).
    glm::vec3 Evaluate(const glm::vec3& normal) const;

    // The nine basis functions at a unit direction.
    static std::array<float, kCoefficientCount> Basis(const glm::vec3& direction);

    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& other);
    SphericalHarmonicsL2& operator*=(float scale);
    friend SphericalHarmonicsL2 operator+(SphericalHarmonicsL2 a, const SphericalHarmonicsL2& b) { return a += b; }
    friend SphericalHarmonicsL2 operator*(SphericalHarmonicsL2 a, float s) { return a *= s; }
    friend bool operator==(const SphericalHarmonicsL2&, const SphericalHarmonicsL2&) = default;
};

}  // namespace engine
