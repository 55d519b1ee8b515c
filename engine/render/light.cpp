/*
 * Loads, registers and looks up scene lights. OnEnable stamps a light with a rising number and
 * adds it to a shared set, which OnDisable takes it out of again; Sun picks from that set, while
 * Collect walks the scene's hierarchy instead. Out-of-range values read by Fields are reported as
 * problems, whereas the setters ignore or clamp them.
 */
#include "engine/render/light.h"

#include <algorithm>
#include <cmath>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
// Shared by all lights and raised before use, so the first enabled light gets 1.
unsigned long long gEnableCounter = 0;
}

void Light::Fields(Binder& b) {
    b("lightType", _type);
    b("color", _color);
    b("intensity", _intensity);
    b("range", _range);
    b("shadows", _shadows);
    b("shadowStrength", _shadowStrength);
    b("shadowDistance", _shadowDistance);
    if (b.Reading()) {
        // Written as a negated comparison so that NaN, which fails every ordering test, is
        // reported too.
        if (!(_intensity >= 0.0f)) b.Problem("intensity", "must not be negative");
        if (!(_range > 0.0f)) b.Problem("range", "must be greater than 0");
        b.RequireRange("shadowStrength", _shadowStrength, 0.0f, 1.0f);
        if (!(_shadowDistance > 0.0f)) b.Problem("shadowDistance", "must be greater than 0");
    }
}

Light* Light::Sun(const Scene& scene) {
    Light* best = nullptr;
    for (Light* l : ActiveSet<Light>::Instance().Items()) {
        if (l->_type != LightType::Directional || l->gameObject()->Scene() != &scene) continue;
        // On equal intensity the smaller enable number wins, so the choice does not depend on the
        // order of Items().
        if (!best || l->_intensity > best->_intensity ||
            (l->_intensity == best->_intensity && l->_enableOrder < best->_enableOrder))
            best = l;
    }
    return best;
}

void Light::Collect(const Scene& scene, std::vector<Light*>& out) {
    // Kept as an offset because appending may reallocate `out`; entries the caller already had are
    // not filtered.
    const auto first = static_cast<std::ptrdiff_t>(out.size());
    for (Transform* root : scene.Roots()) root->gameObject()->GetComponentsInChildren<Light>(out);
    out.erase(std::remove_if(out.begin() + first, out.end(), [](Light* l) { return !l->IsActiveAndEnabled(); }),
              out.end());
}

void Light::SetIntensity(float intensity) {
    if (intensity >= 0.0f) _intensity = intensity;
}
void Light::SetRange(float range) {
    if (range > 0.0f) _range = range;
}
void Light::SetShadowStrength(float strength) {
    // NaN is dropped first because std::clamp would not bring it into range.
    if (!std::isnan(strength)) _shadowStrength = std::clamp(strength, 0.0f, 1.0f);
}
void Light::SetShadowDistance(float distance) {
    if (distance > 0.0f) _shadowDistance = distance;
}

glm::vec3 Light::DirectionToLight() const { return -transform()->Forward(); }

void Light::OnEnable() {
    _enableOrder = ++gEnableCounter;
    ActiveSet<Light>::Instance().Add(this);
}
void Light::OnDisable() { ActiveSet<Light>::Instance().Remove(this); }

}  // namespace engine
