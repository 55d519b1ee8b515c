/*
 * Holds the scene-wide fog and ambient values, reads and checks them, and finds the ones that
 * apply to a scene. Enabled components enter a shared active set, which Of searches by scene.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"

namespace engine {

float RenderEnvironment::FogAmount(float distance) const {
    switch (fog) {
        case FogMode::None:
            return 0.0f;
        case FogMode::Linear:
            // With the range 20 to 60, distance 30 gives 10 / 40 = 0.25. The floor keeps the
            // divisor positive when the two limits meet or cross.
            return std::clamp((distance - fogStart) / std::max(fogEnd - fogStart, 1e-4f), 0.0f, 1.0f);
        case FogMode::Exponential:
            return 1.0f - std::exp(-fogDensity * distance);
        case FogMode::ExponentialSquared: {
            const float x = fogDensity * distance;
            // Thinner nearby than plain exponential: density 0.02 at distance 25 gives 0.22
            // against 0.39.
            return 1.0f - std::exp(-x * x);
        }
    }
    return 0.0f;
}

void RenderSettings::Fields(Binder& b) {
    RenderEnvironment& e = _environment;
    b("ambientColor", e.ambientColor);
    b("ambientGroundColor", e.ambientGroundColor);
    b("fog", e.fog);
    b("fogColor", e.fogColor);
    b("fogStart", e.fogStart);
    b("fogEnd", e.fogEnd);
    b("fogDensity", e.fogDensity);
    if (b.Reading()) {
        // Written as a negated comparison so that a NaN is reported too.
        if (!(e.fogEnd > e.fogStart)) b.Problem("fogEnd", "must be greater than fogStart");
        if (!(e.fogDensity >= 0.0f)) b.Problem("fogDensity", "must not be negative");
    }
}

const RenderEnvironment& RenderSettings::Of(const Scene& scene) {
    static const RenderEnvironment defaults;
    // The reference points into the component, so it must not outlive it.
    for (RenderSettings* s : ActiveSet<RenderSettings>::Instance().Items())
        if (s->gameObject()->Scene() == &scene) return s->_environment;
    return defaults;
}

void RenderSettings::OnEnable() { ActiveSet<RenderSettings>::Instance().Add(this); }
void RenderSettings::OnDisable() { ActiveSet<RenderSettings>::Instance().Remove(this); }

}  // namespace engine
