#pragma once
// LightProbes: the light-probe set of a scene — every probe of its active LightProbeGroups, in
// hierarchy order (group by group, each in its own order), read and written as whole arrays:
//
//     std::vector<glm::vec3> positions;            // world positions
//     std::vector<engine::SphericalHarmonicsL2> sh;
//     engine::LightProbes::GetPositions(scene, positions);
//     engine::LightProbes::GetCoefficients(scene, sh);
//     for (auto& p : sh) { p.Clear(); p.AddAmbientLight(ambient); }
//     engine::LightProbes::SetCoefficients(scene, sh);   // the probes are now baked
//
// Sampling blends the (up to) four nearest baked probes by inverse squared distance; a point on a
// probe takes that probe alone.
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/spherical_harmonics.h"

namespace engine {

class Scene;

class LightProbes {
public:
    static std::size_t Count(const Scene& scene);
    // Replace the contents of `out`.
    static void GetPositions(const Scene& scene, std::vector<glm::vec3>& out);
    static void GetCoefficients(const Scene& scene, std::vector<SphericalHarmonicsL2>& out);
    // One set per probe, in the order of GetPositions. False (and nothing changes) when the count
    // differs from Count().
    static bool SetCoefficients(const Scene& scene, std::span<const SphericalHarmonicsL2> coefficients);

    // The light at `position` from the scene's baked probes; false (and `out` cleared) when the
    // scene has none.
    static bool Sample(const Scene& scene, const glm::vec3& position, SphericalHarmonicsL2& out);
    // The same blend over given arrays (equal sizes).
    static bool Blend(std::span<const glm::vec3> positions, std::span<const SphericalHarmonicsL2> coefficients,
                      const glm::vec3& position, SphericalHarmonicsL2& out);
};

}  // namespace engine
