/*
 * Flies a set of trails from a pickup point to a moving target and credits the coins when they get
 * there. StartPickup draws a random path for each trail and resets the clock; ManagedUpdate then
 * moves the trails along those paths until the time is up, Arrive pays out, and after a hang time
 * the object is switched off and handed back to its picker. `trailsActive` and `arrived` mark the
 * two phases and are never both set; with neither set the update does nothing.
 */
#include "game/world/coin_effect.h"

#include <glm/geometric.hpp>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/fx/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "game/core/game_manager.h"
#include "game/world/coin_picker.h"

namespace {
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// An index outside the list, such as the -1 StartPickup stores when there are no curves, gives 0,
// so the trail simply flies without that offset.
float CurveAt(const std::vector<engine::AnimationCurve>& curves, int index, float t) {
    if (index < 0 || static_cast<std::size_t>(index) >= curves.size()) return 0.0f;
    return curves[static_cast<std::size_t>(index)].Evaluate(t);
}
}  // namespace

void CoinEffect::Fields(engine::Binder& b) {
    b("trails", trails);
    b("heightCurves", heightCurves);
    b("zCurves", zCurves);
    b("heightMultiMinMax", heightMultiMinMax);
    b("zMultiMinMax", zMultiMinMax);
    b("particles", particles);
    b("hangonTime", hangonTime);
    b("pickupAudio", pickupAudio);
    b.RequireRange("hangonTime", hangonTime, 0.0f, 60.0f);
}

void CoinEffect::OnEnable() { AddUpdateable(); }

void CoinEffect::OnDisable() { RemoveUpdateable(); }

void CoinEffect::OnDestroy() { RemoveUpdateable(); }

void CoinEffect::AddUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->AddUpdateable(this);
}

void CoinEffect::RemoveUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

void CoinEffect::StartPickup(const glm::vec3& startPosition, engine::Transform* targetTransform, float pickupTime,
                             int coins, CoinPicker* picker) {
    // Comes first because enabling the object registers it for the managed updates that fly the
    // trails.
    gameObject()->SetActive(true);
    _picker = engine::Handle<CoinPicker>(picker);
    // Both lists run parallel to `trails`: TrailPoint reads entry i for trail i without a bounds
    // check.
    chosenCurves.resize(trails.size());
    chosenMultipliers.resize(trails.size());
    const int sideCount = static_cast<int>(zCurves.size());
    const int heightCount = static_cast<int>(heightCurves.size());
    for (std::size_t i = 0; i < trails.size(); ++i) {
        const int side = sideCount > 0 ? engine::Random::Range(0, sideCount) : -1;
        const int height = heightCount > 0 ? engine::Random::Range(0, heightCount) : -1;
        chosenCurves[i] = {side, height};
        const float sideAmount = engine::Random::Range(zMultiMinMax.x, zMultiMinMax.y);
        const bool flip = engine::Random::Range(0, 2) == 0;
        const float heightAmount = engine::Random::Range(heightMultiMinMax.x, heightMultiMinMax.y);
        // The sign flip sends about half of the trails to the other side of the line, even when
        // the authored range is positive only.
        chosenMultipliers[i] = glm::vec2(flip ? -sideAmount : sideAmount, heightAmount);
    }
    startPos = startPosition;
    target = engine::Handle<engine::Transform>(targetTransform);
    targetPosition = targetTransform ? targetTransform->Position() : startPosition;
    // A time of 0 or less becomes a tiny positive one, as ManagedUpdate divides by it.
    totalTime = pickupTime > 0.0f ? pickupTime : 0.0001f;
    elapsedTime = 0.0f;
    coinsToAdd = coins;
    arrived = false;
    trailsActive = true;
    ShowTrails(true);
    for (auto& ref : trails)
        if (engine::TrailRenderer* trail = ref.Get()) {
            trail->transform()->SetPosition(startPos);
            // Cleared after the move, otherwise a reused trail would draw a streak from where it
            // last ended to the new start.
            trail->Clear();
        }
}

// Hiding the effect's own object here would run OnDisable and end the updates before the hang time
// had passed.
void CoinEffect::ShowTrails(bool shown) {
    for (auto& ref : trails)
        if (engine::TrailRenderer* trail = ref.Get()) {
            trail->SetEmitting(shown);
            // A trail on the effect's own object stays; one on a child shows and hides with it.
            if (trail->gameObject() != gameObject()) trail->gameObject()->SetActive(shown);
        }
}

// The straight line from start to target, plus a sideways and an upward offset read from the
// curves. From (0, 0, 0) to (0, 0, 10) the side is (1, 0, 0); at t = 0.5, with both curves at 1
// and amounts (2, 3), the point is (2, 3, 5). A straight-up flight has a zero cross product, hence
// the safe normalize. A trail ends on the target only if its offsets are back at 0 at t = 1.
glm::vec3 CoinEffect::TrailPoint(std::size_t i, float t, const glm::vec3& to) const {
    const glm::vec3 side = engine::math::SafeNormalize(glm::cross(kUp, to - startPos));
    const glm::vec3 base = startPos + (to - startPos) * t;
    const auto [sideCurve, heightCurve] = chosenCurves[i];
    const glm::vec2 amount = chosenMultipliers[i];
    return base + side * (CurveAt(zCurves, sideCurve, t) * amount.x) +
           kUp * (CurveAt(heightCurves, heightCurve, t) * amount.y);
}

void CoinEffect::ManagedUpdate() {
    if (!trailsActive && !arrived) return;
    // Follows the target while it exists; once it is gone, its last known position stays the goal.
    if (engine::Transform* to = target.Get()) targetPosition = to->Position();
    if (trailsActive) {
        const float t = engine::math::Clamp01(elapsedTime / totalTime);
        for (std::size_t i = 0; i < trails.size(); ++i)
            if (engine::TrailRenderer* trail = trails[i].Get()) trail->transform()->SetPosition(TrailPoint(i, t, targetPosition));
    }
    // The clock advances after the trails are placed, so the first frame shows t = 0. With
    // `totalTime` 1 and frames of 0.4 s they are placed at 0, 0.4 and 0.8, and the third frame
    // ends at 1.2 and arrives.
    elapsedTime += engine::Time::Delta();
    if (trailsActive && elapsedTime > totalTime) Arrive();
    if (arrived && elapsedTime - totalTime > hangonTime) {
        // Cleared before the hand-over, so the effect is idle and ready for another StartPickup
        // when the picker gets it.
        arrived = false;
        gameObject()->SetActive(false);
        if (CoinPicker* picker = _picker.Get()) picker->DisableCoinEffect(this);
    }
}

void CoinEffect::Arrive() {
    trailsActive = false;
    arrived = true;
    ShowTrails(false);
    if (engine::ParticleSystem* burst = particles.Get()) {
        burst->transform()->SetPosition(targetPosition);
        burst->Play();
    }
    // The coins are paid even when the picker has gone during the flight. Clearing `trailsActive`
    // above keeps this to one payment per pickup.
    if (CoinPicker* picker = _picker.Get())
        picker->AddCoins(coinsToAdd);
    else
        CoinPicker::CreditCoins(coinsToAdd);
    if (pickupAudio.Clip().Get()) pickupAudio.Play();
}
