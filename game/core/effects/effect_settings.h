#pragma once
// The two player settings that decide how hits and characters look: screen shake and real-time
// shadows. Both come from the live save manager's settings when there is one. Without a save
// manager (tools, test scenes) screen shake takes the setting's default (on) and real-time
// shadows are on exactly when the scene's sun casts shadows — what the renderer really draws, so
// blob shadows appear whenever nothing else would shadow the characters.
namespace engine {
class Scene;
}

namespace EffectSettings {

// The player wants the camera to shake on heavy hits.
bool ScreenShakeOn();
// How strongly: 0..1 of each shake's intensity (the player's settings file; 1 without one).
float ScreenShakeStrength();
// How strongly the red flash of a hit shows: 0..1 of its opacity (1 without a settings file).
float DamageFlashStrength();
// Holding the main attack repeats it in the combo's rhythm (off without a settings file).
bool HoldToAttack();
// Real-time shadows replace blob shadows in `scene`.
bool RealTimeShadowsOn(const engine::Scene& scene);

}  // namespace EffectSettings
