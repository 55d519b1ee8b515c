/*
 * Bakes the scene's light probes from scratch on the CPU. Bake fetches the probes' coefficients
 * and positions into reused buffers, overwrites the coefficients with ambient light, adds each
 * light on top and writes the result back. Entry i of both buffers belongs to the same probe,
 * which is how a point light finds the distance to it.
 */
#include "game/dungeon/light_probe_baker.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/render/light_probes.h"
#include "engine/render/render_settings.h"

namespace LevelGeneration {

void LightProbeBaker::Fields(engine::Binder& b) {
    b("intesityFactor", intesityFactor);
    b("contrast", contrast);
    if (b.Reading()) {
        // A negative factor would hand pow a negative base for an ordinary positive intensity, and
        // that gives NaN for a fractional contrast.
        if (intesityFactor < 0.0f) b.Problem("intesityFactor", "must be >= 0");
        if (!(contrast > 0.0f)) b.Problem("contrast", "must be > 0");
    }
}

void LightProbeBaker::SHAddPointLight(const glm::vec3& probePosition, const glm::vec3& lightPosition,
                                      float range, const glm::vec3& color, float intensity,
                                      engine::SphericalHarmonicsL2& probe) {
    const glm::vec3 v = lightPosition - probePosition;
    const float d2 = glm::dot(v, v);
    // The falloff has no cut-off: at a fifth of the range half the intensity is left, at the full
    // range 1/26 of it.
    const float attenuated = intensity / (1.0f + 25.0f * d2 / (range * range));
    // A light exactly on the probe has no direction; the basis then adds nothing for it.
    probe.AddDirectionalLight(d2 > 0.0f ? v / std::sqrt(d2) : v, color, attenuated);
}

void LightProbeBaker::Bake() {
    if (!gameObject()) return;
    const engine::Scene& scene = *gameObject()->Scene();
    engine::LightProbes::GetCoefficients(scene, _coefficients);
    engine::LightProbes::GetPositions(scene, _positions);
    if (_coefficients.empty()) return;

    const glm::vec3 ambient(engine::RenderSettings::Of(scene).ambientColor);
    for (engine::SphericalHarmonicsL2& probe : _coefficients) {
        // Clearing first keeps a repeated bake from adding to the light of the one before.
        probe.Clear();
        probe.AddAmbientLight(ambient);
    }

    _lights.clear();
    engine::Light::Collect(scene, _lights);
    for (const engine::Light* light : _lights) {
        if (light->IsPendingDestroy()) continue;
        // Scaling comes before the power: intensity 2 with factor 1.5 and contrast 2 gives 3
        // squared, which is 9.
        const float intensity = std::pow(light->Intensity() * intesityFactor, contrast);
        const glm::vec3 color(light->Color());
        switch (light->Type()) {
            case engine::LightType::Directional: {
                const glm::vec3 direction = light->DirectionToLight();
                for (engine::SphericalHarmonicsL2& probe : _coefficients)
                    probe.AddDirectionalLight(direction, color, intensity);
                break;
            }
            case engine::LightType::Point: {
                const glm::vec3 position = light->transform()->Position();
                for (std::size_t i = 0; i < _coefficients.size(); ++i)
                    SHAddPointLight(_positions[i], position, light->Range(), color, intensity,
                                    _coefficients[i]);
                break;
            }
        }
    }
    engine::LightProbes::SetCoefficients(scene, _coefficients);
}

}  // namespace LevelGeneration
