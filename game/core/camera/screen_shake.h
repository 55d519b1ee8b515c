#pragma once
// ScreenShake: shakes the camera rig it sits on.
//
// A shake starts from the rig's position at that moment. Every frame while the intensity is
// positive the rig is put at that origin plus a random point of the unit sphere times the
// intensity, and the intensity drops by the decay — per frame, not per second, so a shake of
// intensity 1 and decay 0.1 lasts 10 frames at any frame rate. The rig's follow step then moves on
// from the shaken position. Nothing shakes while the player's screen-shake setting is off. A decay
// that is not positive gives a one-frame jolt instead of a shake that never ends.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"

class TopDownCamera;

class ScreenShake : public engine::Component {
    QUILLO_COMPONENT(ScreenShake)

public:
    ScreenShake();
    void Fields(engine::Binder& b) override;

    // A shake of the camera's default intensity (the decay stays as it is).
    void Shake();
    // A shake of `intensity` [Units: world units] losing `decay` every frame.
    void Shake(float intensity, float decay);
    bool Shaking() const { return shakeIntensity > 0.0f; }

    glm::vec3 originPosition{0.0f};
    float shakeDecay = 0.1f;     // lost per frame [Units: world units]
    float shakeIntensity = 0.0f; // [Units: world units]
    bool screenShake = false;    // a shake requested for the next frame
    engine::Handle<TopDownCamera> cam;

protected:
    void Update() override;
};
