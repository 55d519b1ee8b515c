/*
 * Answers each question about a player preference at the moment it is asked, so a changed setting
 * counts from the next call on. Shadows and the shake switch come from the live save manager, the
 * strengths and hold-to-attack from the current GameSettings. Either source may be absent, and
 * then each function falls back on its own.
 */
#include "game/core/effects/effect_settings.h"

#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "game/persistence/save_manager.h"
#include "game/settings/game_settings.h"

namespace {
// A manager without a Core counts as absent, so callers read preferences without a second check.
SaveManager* LiveSaveManager() {
    SaveManager* saves = SaveManager::Instance();
    return saves && saves->Core() ? saves : nullptr;
}
}  // namespace

namespace EffectSettings {

bool ScreenShakeOn() {
    if (SaveManager* saves = LiveSaveManager()) return saves->PlayerSettingsPreferences().ScreenShake().Value;
    return true;
}

float ScreenShakeStrength() {
    const GameSettings* settings = GameSettings::Current();
    return settings ? settings->Accessibility().screenShakeStrength : 1.0f;
}

float DamageFlashStrength() {
    const GameSettings* settings = GameSettings::Current();
    return settings ? settings->Accessibility().damageFlashStrength : 1.0f;
}

bool HoldToAttack() {
    const GameSettings* settings = GameSettings::Current();
    return settings && settings->Accessibility().holdToAttack;
}

bool RealTimeShadowsOn(const engine::Scene& scene) {
    if (SaveManager* saves = LiveSaveManager()) return saves->PlayerSettingsPreferences().Shadows().Value;
    // Reached only without a live save manager; a scene with no sun gives false, which lets blob
    // shadows be drawn.
    const engine::Light* sun = engine::Light::Sun(scene);
    return sun && sun->Shadows() != engine::LightShadows::None;
}

}  // namespace EffectSettings
