#pragma once
// Light: a directional light (the sun: parallel rays along the object's forward) or a point
// light (from the object's position, fading to nothing at `range`).
//
// The scene's sun is its brightest active directional light (on a tie, the one enabled first).
// Only the sun casts shadows: one hard shadow map around the camera's view, drawn while its
// `shadows` is Hard — switching it to None is the game's "Shadows" setting. Other directional
// lights light without shadows. Point lights: the renderer takes up to kMaxPointLights per frame,
// those nearest the camera first, and attenuates each as
//     intensity / (1 + 25 × (d / range)²), faded to 0 over the last fifth of the range.
//
// Authored fields: "lightType" (Directional, Point), "color", "intensity", "range", "shadows"
// (None, Hard), "shadowStrength" (0..1), "shadowDistance" (how far from the camera the sun's
// shadows reach).
#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/active_set.h"

namespace engine {

class Scene;

enum class LightType { Directional = 0, Point = 1 };
inline std::span<const char* const> EnumNames(LightType*) {
    static constexpr const char* names[] = {"Directional", "Point"};
    return names;
}

enum class LightShadows { None = 0, Hard = 1 };
inline std::span<const char* const> EnumNames(LightShadows*) {
    static constexpr const char* names[] = {"None", "Hard"};
    return names;
}

class Light final : public Component {
    QUILLO_COMPONENT(Light)

public:
    static constexpr int kMaxPointLights = 8;

    Light() = default;
    void Fields(Binder& b) override;

    // The sun of `scene` (see above), or null.
    static Light* Sun(const Scene& scene);
    // Every active and enabled light of `scene` in hierarchy order (appended to `out`).
    static void Collect(const Scene& scene, std::vector<Light*>& out);

    LightType Type() const { return _type; }
    void SetType(LightType type) { _type = type; }
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity);  // [Limit: >= 0]
    float Range() const { return _range; }
    void SetRange(float range);  // [Units: world units] [Limit: > 0]
    LightShadows Shadows() const { return _shadows; }
    void SetShadows(LightShadows shadows) { _shadows = shadows; }
    float ShadowStrength() const { return _shadowStrength; }
    void SetShadowStrength(float strength);  // [Limit: 0..1, clamped]
    float ShadowDistance() const { return _shadowDistance; }
    void SetShadowDistance(float distance);  // [Units: world units] [Limit: > 0]

    // Unit vector from a lit point toward the light, for a directional light (-forward).
    glm::vec3 DirectionToLight() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ActiveSet<Light>;
    ActiveSlot& RenderSlot() { return _slot; }

    LightType _type = LightType::Directional;
    glm::vec4 _color{1.0f, 0.96f, 0.88f, 1.0f};
    float _intensity = 1.0f;
    float _range = 10.0f;
    LightShadows _shadows = LightShadows::Hard;
    float _shadowStrength = 0.75f;
    float _shadowDistance = 40.0f;
    unsigned long long _enableOrder = 0;
    ActiveSlot _slot;
};

}  // namespace engine
