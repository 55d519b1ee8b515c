#pragma once
// RenderSettings: the scene-wide look — ambient light and fog. Put one in a scene (usually on the
// object that holds the sun); without one the defaults of RenderEnvironment apply.
//
// Ambient: surfaces facing up receive `ambientColor`, facing down `ambientGroundColor`, blended by
// the normal in between (a hemisphere light). Objects that use light probes take their ambient
// from the probes instead; light-probe baking starts from `ambientColor`.
// Fog: None, Linear (from `fogStart` to `fogEnd`), Exponential (1 - e^(-density × d)) or
// ExponentialSquared (1 - e^(-(density × d)²)), by the distance d from the camera.
//
// Authored fields: "ambientColor", "ambientGroundColor", "fog", "fogColor", "fogStart", "fogEnd",
// "fogDensity".
#include <span>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/active_set.h"

namespace engine {

class Scene;

enum class FogMode { None = 0, Linear = 1, Exponential = 2, ExponentialSquared = 3 };
inline std::span<const char* const> EnumNames(FogMode*) {
    static constexpr const char* names[] = {"None", "Linear", "Exponential", "ExponentialSquared"};
    return names;
}

struct RenderEnvironment {
    glm::vec4 ambientColor{0.42f, 0.45f, 0.52f, 1.0f};
    glm::vec4 ambientGroundColor{0.24f, 0.21f, 0.19f, 1.0f};
    FogMode fog = FogMode::None;
    glm::vec4 fogColor{0.16f, 0.18f, 0.22f, 1.0f};
    float fogStart = 20.0f;     // [Units: world units]
    float fogEnd = 60.0f;       // [Units: world units] [Limit: > fogStart]
    float fogDensity = 0.02f;   // [Units: 1 / world unit] [Limit: >= 0]

    // Fraction of fog (0 = none, 1 = all fog colour) at `distance` from the camera.
    float FogAmount(float distance) const;
};

class RenderSettings final : public Component {
    QUILLO_COMPONENT(RenderSettings)

public:
    RenderSettings() = default;
    void Fields(Binder& b) override;

    // The environment of `scene`: that of its active RenderSettings, or the defaults. Keep one per
    // scene; with several, which one wins is not defined.
    static const RenderEnvironment& Of(const Scene& scene);

    const RenderEnvironment& Environment() const { return _environment; }
    RenderEnvironment& EditEnvironment() { return _environment; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ActiveSet<RenderSettings>;
    ActiveSlot& RenderSlot() { return _slot; }

    RenderEnvironment _environment;
    ActiveSlot _slot;
};

}  // namespace engine
