#pragma once
// CoinEffect: a handful of coins flying from where they were picked up to the gold counter, each
// coin a trail. The coin picker (CoinPicker) keeps the idle effects and starts them.
//
// StartPickup(start, target, time, coins): activates the effect; every trail gets a random side
// curve and a random height curve (uniform indices into `zCurves` and `heightCurves`) and random
// multipliers — side: ±(uniform in `zMultiMinMax`), the sign by a fair coin; height: uniform in
// `heightMultiMinMax`; every trail is put at `start` and cleared.
//
// Every frame while flying (scaled frame time), with t = elapsed / total: side = the unit vector of
// up x (target - start); base = start + (the target's current position - start) x t; each trail at
// base + side x its side curve(t) x its side multiplier + up x its height curve(t) x its height
// multiplier. When the time is up: the trails stop and hide, the burst (`particles`) plays at the
// target, the coins are credited (CoinPicker::AddCoins) and `pickupAudio` plays. `hangonTime`
// seconds later the effect hides itself and goes back to the picker's idle list.
//
// Authored fields: "trails" (trail renderers of the effect), "heightCurves", "zCurves" (curves over
// 0..1), "heightMultiMinMax", "zMultiMinMax", "particles" (a particle system), "hangonTime",
// "pickupAudio". Nothing allocates per frame.
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/fx/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "game/core/audio_data.h"
#include "game/core/i_updateable.h"

namespace engine {
class Transform;
}  // namespace engine
class CoinPicker;

class CoinEffect : public engine::Component, public IUpdateable {
    QUILLO_COMPONENT(CoinEffect)

public:
    CoinEffect() = default;
    void Fields(engine::Binder& b) override;

    // `picker` takes the effect back when it is done (null: it only hides). [Units: time s]
    void StartPickup(const glm::vec3& startPosition, engine::Transform* target, float pickupTime, int coinsToAdd,
                     CoinPicker* picker = nullptr);

    bool TrailsActive() const { return trailsActive; }
    float ElapsedTime() const { return elapsedTime; }
    int CoinsToAdd() const { return coinsToAdd; }
    std::size_t TrailCount() const { return trails.size(); }
    // Trail i's chosen (side curve, height curve) and (side, height) multipliers.
    std::pair<int, int> ChosenCurves(std::size_t i) const { return chosenCurves[i]; }
    glm::vec2 ChosenMultipliers(std::size_t i) const { return chosenMultipliers[i]; }
    // Trail i's position along the flight at fraction `t` (0..1) toward `targetPosition`.
    glm::vec3 TrailPoint(std::size_t i, float t, const glm::vec3& targetPosition) const;

    void AddUpdateable() override;
    void RemoveUpdateable() override;
    void ManagedUpdate() override;

    // ---- authored ----
    std::vector<engine::ObjectRef<engine::TrailRenderer>> trails;
    std::vector<engine::AnimationCurve> heightCurves;
    std::vector<engine::AnimationCurve> zCurves;
    glm::vec2 heightMultiMinMax{1.0f, 1.0f};
    glm::vec2 zMultiMinMax{1.0f, 1.0f};
    engine::ObjectRef<engine::ParticleSystem> particles;
    float hangonTime = 0.5f;  // [Units: s]
    AudioData pickupAudio;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Arrive();
    void ShowTrails(bool shown);

    // ---- run state ----
    std::vector<std::pair<int, int>> chosenCurves;
    std::vector<glm::vec2> chosenMultipliers;
    engine::Handle<engine::Transform> target;
    glm::vec3 targetPosition{0.0f};  // last known, should the target go
    float totalTime = 1.0f;
    float elapsedTime = 0.0f;
    glm::vec3 startPos{0.0f};
    bool trailsActive = false;
    bool arrived = false;
    int coinsToAdd = 0;
    engine::Handle<CoinPicker> _picker;
};
