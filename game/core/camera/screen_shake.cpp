/*
 * Displaces the rig during Update, so the late follow step starts from the shaken position. A
 * shake starts by a direct Shake call or by setting `screenShake`, which Update consumes.
 */
#include "game/core/camera/screen_shake.h"

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "game/core/camera/top_down_camera.h"
#include "game/core/effects/effect_settings.h"

ScreenShake::ScreenShake() { SetUpdatePhases(engine::UpdatePhase::Update); }

void ScreenShake::Fields(engine::Binder& b) { b("shakeDecay", shakeDecay); }

void ScreenShake::Shake() {
    if (!EffectSettings::ScreenShakeOn()) return;
    originPosition = transform()->Position();
    const TopDownCamera* camera = cam.Get();
    // A camera intensity of 0.2 at strength 0.5 gives 0.1; without a camera the result is 0 and
    // nothing moves.
    shakeIntensity = (camera ? camera->intensity : 0.0f) * EffectSettings::ScreenShakeStrength();
}

void ScreenShake::Shake(float intensity, float decay) {
    if (!EffectSettings::ScreenShakeOn()) return;
    shakeDecay = decay;
    originPosition = transform()->Position();
    shakeIntensity = intensity * EffectSettings::ScreenShakeStrength();
}

void ScreenShake::Update() {
    if (screenShake) {
        Shake();
        screenShake = false;
    }
    if (shakeIntensity > 0.0f) {
        const glm::vec3 offset = engine::Random::InsideUnitSphere();
        // Placed from the stored origin, not the current position, so successive offsets do not
        // add up.
        transform()->SetPosition(originPosition + offset * shakeIntensity);
        // A decay that is not positive would never end the shake: it lasts this one frame.
        shakeIntensity = shakeDecay > 0.0f ? shakeIntensity - shakeDecay : 0.0f;
    }
}
