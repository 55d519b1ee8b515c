/*
 * Projects lights onto nine basis functions and sums them back for a given normal. The cosine band
 * factors are applied when a directional light is added, so Evaluate is a plain weighted sum and
 * the coefficients already describe received light, not raw radiance.
 */
#include "engine/render/spherical_harmonics.h"

#include <glm/geometric.hpp>

#include "engine/core/math.h"

namespace engine {

namespace {
// Band factors of the clamped cosine, 2π ∫₀¹ t P_l(t) dt: π, 2π/3, π/4.
constexpr float kCosineBand[3] = {math::kPi, 2.0f * math::kPi / 3.0f, math::kPi / 4.0f};
// Coefficient 0 is band 0, 1 to 3 are band 1 and 4 to 8 are band 2, matching the order Basis
// returns.
constexpr int kBandOf[SphericalHarmonicsL2::kCoefficientCount] = {0, 1, 1, 1, 2, 2, 2, 2, 2};
constexpr float kY00 = 0.282094792f;
}  // namespace

std::array<float, SphericalHarmonicsL2::kCoefficientCount> SphericalHarmonicsL2::Basis(const glm::vec3& d) {
    return {kY00,
            0.488602512f * d.y,
            0.488602512f * d.z,
            0.488602512f * d.x,
            1.092548431f * d.x * d.y,
            1.092548431f * d.y * d.z,
            0.315391565f * (3.0f * d.z * d.z - 1.0f),
            1.092548431f * d.x * d.z,
            0.546274215f * (d.x * d.x - d.y * d.y)};
}

// Evaluate multiplies coefficient 0 by kY00, so dividing here makes the colour come back
// unchanged.
void SphericalHarmonicsL2::AddAmbientLight(const glm::vec3& color) { coefficients[0] += color / kY00; }

void SphericalHarmonicsL2::AddDirectionalLight(const glm::vec3& direction, const glm::vec3& color, float intensity) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f)) return;
    const auto basis = Basis(direction / len);
    const glm::vec3 light = color * intensity;
    // For a light along +z seen by a normal along +z, the bands add about 0.25, 0.5 and 0.3125,
    // which gives the 1.0625 peak.
    for (int i = 0; i < kCoefficientCount; ++i) coefficients[i] += light * (kCosineBand[kBandOf[i]] * basis[i]);
}

glm::vec3 SphericalHarmonicsL2::Evaluate(const glm::vec3& normal) const {
    const auto basis = Basis(normal);
    glm::vec3 sum(0.0f);
    for (int i = 0; i < kCoefficientCount; ++i) sum += coefficients[i] * basis[i];
    return sum;
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& other) {
    for (int i = 0; i < kCoefficientCount; ++i) coefficients[i] += other.coefficients[i];
    return *this;
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator*=(float scale) {
    for (auto& c : coefficients) c *= scale;
    return *this;
}

}  // namespace engine
