#pragma once
// LightProbeBaker: lights the scene's light probes from the lights that stand in the scene at the
// time — the level is assembled while the game runs, so its probes are baked then too. Characters
// (materials with "useProbes") take their ambient light from the probes.
//
// Bake():
//  1. every probe starts from the scene's ambient colour (RenderSettings' ambientColor);
//  2. each active light adds to every probe, in the order the scene lists them:
//     - a directional light, as light from its direction (the negated forward axis);
//     - a point light, through SHAddPointLight: from the direction of the light, with the
//       intensity attenuated as intensity / (1 + 25 d² / range²) over the distance d;
//     the intensity used is (intensity × intesityFactor) ^ contrast;
//  3. the coefficients are written back to every probe.
// Lights whose object is waiting for destruction (a level being replaced in the same frame) are
// left out. Bake also runs whenever the component is enabled.
//
//     {"type": "LightProbeBaker", "intesityFactor": 1, "contrast": 1}
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/render/spherical_harmonics.h"

namespace engine {
class Light;
}

namespace LevelGeneration {

class LightProbeBaker final : public engine::Component {
    QUILLO_COMPONENT(LightProbeBaker)

public:
    LightProbeBaker() = default;
    void Fields(engine::Binder& b) override;

    // Recomputes every light probe of the scene. Allocates nothing once its buffers have grown.
    void Bake();

    // Adds one point light to one probe. [Units: world units; range > 0]
    static void SHAddPointLight(const glm::vec3& probePosition, const glm::vec3& lightPosition, float range,
                                const glm::vec3& color, float intensity, engine::SphericalHarmonicsL2& probe);

    // Scales every light's intensity before the contrast is applied. [Limit: >= 0] Default 1.
    float intesityFactor = 1.0f;
    // Power applied to the scaled intensity. [Limit: > 0] Default 1.
    float contrast = 1.0f;

protected:
    void OnEnable() override { Bake(); }

private:
    std::vector<glm::vec3> _positions;
    std::vector<engine::SphericalHarmonicsL2> _coefficients;
    std::vector<engine::Light*> _lights;
};

}  // namespace LevelGeneration
