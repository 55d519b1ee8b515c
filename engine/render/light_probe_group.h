#pragma once
// LightProbeGroup: points in a room where the light is sampled, each holding the light arriving
// there as order-2 spherical harmonics (engine/render/spherical_harmonics.h). Lit objects whose
// material has "useProbes" take their ambient light from the probes around them (see
// LightProbes::Sample) instead of the scene's flat ambient.
//
// The probes start unbaked (ignored by sampling); the game bakes them at run time through
// LightProbes::SetCoefficients once the level is built.
//
// Authored field: "positions" — probe positions in the object's local space.
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/active_set.h"
#include "engine/render/spherical_harmonics.h"

namespace engine {

class LightProbeGroup final : public Component {
    QUILLO_COMPONENT(LightProbeGroup)

public:
    LightProbeGroup() = default;
    void Fields(Binder& b) override;

    std::size_t Count() const { return _positions.size(); }
    const std::vector<glm::vec3>& LocalPositions() const { return _positions; }
    // Replaces the positions; the probes become unbaked.
    void SetLocalPositions(std::vector<glm::vec3> positions);
    glm::vec3 WorldPosition(std::size_t index) const;

    bool Baked() const { return _baked; }
    const std::vector<SphericalHarmonicsL2>& Coefficients() const { return _coefficients; }
    // One set per probe; false (and nothing changes) when the count differs from Count().
    bool SetCoefficients(std::span<const SphericalHarmonicsL2> coefficients);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ActiveSet<LightProbeGroup>;
    ActiveSlot& RenderSlot() { return _slot; }

    std::vector<glm::vec3> _positions;
    std::vector<SphericalHarmonicsL2> _coefficients;
    bool _baked = false;
    ActiveSlot _slot;
};

}  // namespace engine
