/*
 * Keeps one coefficient set per probe position and marks the group baked only when a full set is
 * stored; replacing the positions discards the bake.
 */
#include "engine/render/light_probe_group.h"

#include "engine/core/binder.h"
#include "engine/core/transform.h"

namespace engine {

void LightProbeGroup::Fields(Binder& b) {
    b("positions", _positions);
    // Only a read resets the light, so a binder pass that is not reading keeps a finished bake.
    if (b.Reading()) {
        _coefficients.assign(_positions.size(), SphericalHarmonicsL2{});
        _baked = false;
    }
}

void LightProbeGroup::SetLocalPositions(std::vector<glm::vec3> positions) {
    _positions = std::move(positions);
    _coefficients.assign(_positions.size(), SphericalHarmonicsL2{});
    _baked = false;
}

glm::vec3 LightProbeGroup::WorldPosition(std::size_t index) const {
    // The index is unchecked and must be below Count().
    return transform()->TransformPoint(_positions[index]);
}

bool LightProbeGroup::SetCoefficients(std::span<const SphericalHarmonicsL2> coefficients) {
    if (coefficients.size() != _positions.size()) return false;
    _coefficients.assign(coefficients.begin(), coefficients.end());
    _baked = true;
    return true;
}

void LightProbeGroup::OnEnable() { ActiveSet<LightProbeGroup>::Instance().Add(this); }
void LightProbeGroup::OnDisable() { ActiveSet<LightProbeGroup>::Instance().Remove(this); }

}  // namespace engine
