#pragma once
// AiControllerData: the tuning of one kind of AI-driven character (a data asset under ai/), read by
// AiController (game/ai/ai_controller.h).
//
// Rates are the longest delay of a random draw: each delay is drawn uniformly from [rate x 0.5,
// rate]. Distances compared against positions are kept squared (`LeaderDistance`,
// `AttackDistance`), like a move's ideal distance, and are authored as plain distances:
//     {"_thinkRate": 0.4, "_attackRate": 1.2, "_comboEfficiency": 0.5, "_comboSpeed": 0.3,
//      "_revengeChance": 0.8, "_attackDistance": 2.0, "_fallback": true, "_fallbackFactor": 0.4}
// keeps an attack distance of 4 (2 squared). Every field is optional; loading reports a negative
// rate or distance and a probability or factor outside [0, 1], naming the field.
namespace engine {
class Binder;
}

class AiControllerData {
public:
    // Longest delay between two decisions; 0 decides on every physics step. [Units: s]
    float ThinkRate() const { return _thinkRate; }
    // Without a leader, never looks for an enemy by itself: fights only once attacked.
    bool Neutral() const { return _neutral; }
    // Radius around the leader in which a follower looks for enemies. [Units: world units]
    float DetectionRange() const { return _detectionRange; }
    // Delay between two enemy searches of a follower. [Units: s]
    float DetectionRate() const { return _detectionRate; }
    // A follower farther than this from its leader walks back to it. [Units: world units squared]
    float LeaderDistance() const { return _leaderDistance; }
    // Delay between two follow checks. [Units: s]
    float FollowRate() const { return _followRate; }
    // Longest delay between two attacks started by choice. [Units: s]
    float AttackRate() const { return _attackRate; }
    // Probability, drawn anew at each decision, of trying to chain combos. [Limit: 0..1]
    float ComboEfficiency() const { return _comboEfficiency; }
    // Longest delay between two chain attempts. [Units: s]
    float ComboSpeed() const { return _comboSpeed; }
    // Probability of turning on whoever just hit the character. [Limit: 0..1]
    float RevengeChance() const { return _revengeChance; }
    // Preferred attack distance. [Units: world units squared]
    float AttackDistance() const { return _attackDistance; }
    // Steps back to the attack distance when the enemy comes too close.
    bool Fallback() const { return _fallback; }
    // Share of the (squared) attack distance under which the character falls back. [Limit: 0..1]
    float FallbackFactor() const { return _fallbackFactor; }
    // Least time between two fallbacks. [Units: s]
    float FallbackRate() const { return _fallbackRate; }

    // A delay drawn from [ThinkRate x 0.5, ThinkRate]. [Units: s]
    float GenerateThinkRate() const;
    // A delay drawn from [AttackRate x 0.5, AttackRate]. [Units: s]
    float GenerateAttackRate() const;
    // A delay drawn from [ComboSpeed x 0.5, ComboSpeed]. [Units: s]
    float GenerateComboRate() const;

    void Fields(engine::Binder& b);

private:
    float _thinkRate = 0.0f;
    bool _neutral = false;
    float _detectionRange = 10.0f;
    float _detectionRate = 1.0f;
    float _leaderDistance = 4.0f;  // squared
    float _followRate = 2.0f;
    float _attackRate = 0.0f;
    float _comboEfficiency = 0.0f;
    float _comboSpeed = 0.0f;
    float _revengeChance = 0.0f;
    float _attackDistance = 0.0f;  // squared
    bool _fallback = false;
    float _fallbackFactor = 0.0f;
    float _fallbackRate = 1.0f;
};
