/*
 * Turns authored tuning values into the form the AI compares and draws from. Loading goes through
 * one binding routine that checks each number right after binding it and squares the two plain
 * distances; the generators then draw a fresh delay from the stored rates on each call, keeping no
 * state.
 */
#include "game/ai/ai_controller_data.h"

#include <cmath>
#include <limits>

#include "engine/core/binder.h"
#include "engine/core/random.h"

namespace {

// Upper bound for fields that only have to be non-negative.
constexpr float kNoLimit = std::numeric_limits<float>::max();

float HalfToFull(float rate) {
    // A rate of 0.4 draws from 0.2 to 0.4; a rate of 0 leaves an empty span at 0.
    const float min = rate * 0.5f;
    return engine::Random::Range(min, rate);
}

// A squared field authored as its plain distance.
void SquaredDistance(engine::Binder& b, const char* name, float& squared) {
    // Starts from the root of the current value, so an omitted field keeps its default: 4 becomes
    // 2, then 4 again.
    float distance = std::sqrt(squared);
    b(name, distance);
    // Checked before squaring, which would hide a negative sign.
    b.RequireRange(name, distance, 0.0f, kNoLimit);
    // Other passes leave the stored square untouched, avoiding rounding drift from the root.
    if (b.Reading()) squared = distance * distance;
}

}  // namespace

float AiControllerData::GenerateThinkRate() const {
    return HalfToFull(_thinkRate);
}

float AiControllerData::GenerateAttackRate() const {
    return HalfToFull(_attackRate);
}

float AiControllerData::GenerateComboRate() const {
    return HalfToFull(_comboSpeed);
}

void AiControllerData::Fields(engine::Binder& b) {
    b("_thinkRate", _thinkRate);
    b.RequireRange("_thinkRate", _thinkRate, 0.0f, kNoLimit);
    b("_neutral", _neutral);
    b("_detectionRange", _detectionRange);
    b.RequireRange("_detectionRange", _detectionRange, 0.0f, kNoLimit);
    b("_detectionRate", _detectionRate);
    b.RequireRange("_detectionRate", _detectionRate, 0.0f, kNoLimit);
    SquaredDistance(b, "_leaderDistance", _leaderDistance);
    b("_followRate", _followRate);
    b.RequireRange("_followRate", _followRate, 0.0f, kNoLimit);
    b("_attackRate", _attackRate);
    b.RequireRange("_attackRate", _attackRate, 0.0f, kNoLimit);
    b("_comboEfficiency", _comboEfficiency);
    b.RequireRange("_comboEfficiency", _comboEfficiency, 0.0f, 1.0f);
    b("_comboSpeed", _comboSpeed);
    b.RequireRange("_comboSpeed", _comboSpeed, 0.0f, kNoLimit);
    b("_revengeChance", _revengeChance);
    b.RequireRange("_revengeChance", _revengeChance, 0.0f, 1.0f);
    SquaredDistance(b, "_attackDistance", _attackDistance);
    b("_fallback", _fallback);
    // Scales the squared distance: 0.4 with an authored distance of 2 gives 1.6, about 1.26 units
    // rather than 0.8.
    b("_fallbackFactor", _fallbackFactor);
    b.RequireRange("_fallbackFactor", _fallbackFactor, 0.0f, 1.0f);
    b("_fallbackRate", _fallbackRate);
    b.RequireRange("_fallbackRate", _fallbackRate, 0.0f, kNoLimit);
}
