/*
 * Reads and checks the description of a fighting unit, and answers the queries that take more than
 * returning a field. Fields binds the values before it checks them, so each check sees what was
 * just read. The queries are const and work on the bound data: they pick an animation for a hit,
 * match a move to an attack slot, search the graph of chained moves and look up a component on the
 * prefab template. Moves are compared by address, so a move matches only when the caller holds the
 * same loaded object.
 */
#include "game/characters/character_data.h"

#include <algorithm>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/binder.h"
#include "engine/core/component.h"
#include "engine/core/random.h"
#include "game/fight/move.h"

// ---- Shouting ----

const AudioData* CharacterData::Shouting::Choose() const {
    // Leaving here for an empty list also protects the index draw below, which needs at least one
    // sound.
    if (_chances == 0.0f || _audios.empty()) return nullptr;
    // The draw stops at 0.99 so that a chance of 1 passes the strict comparison every time. With a
    // chance of 0.25, draws below 0.25 play a sound.
    const float draw = engine::Random::Range(0.0f, 0.99f);
    // Written as a negated "greater" so that a NaN chance stays silent too.
    if (!(_chances > draw)) return nullptr;
    // Relies on the integer range excluding its upper bound: three sounds give index 0, 1 or 2.
    const int index = engine::Random::Range(0, static_cast<int>(_audios.size()));
    // Points into _audios, so the result is valid only while that list is left unchanged.
    return &_audios[static_cast<std::size_t>(index)];
}

void CharacterData::Shouting::Shout(const glm::vec3& point) const {
    if (const AudioData* audio = Choose()) audio->Play(point);
}

void CharacterData::Shouting::Fields(engine::Binder& b) {
    b("_chances", _chances);
    b("_audios", _audios);
    b.RequireRange("_chances", _chances, 0.0f, 1.0f);
}

// ---- OverrideStance ----

void OverrideStance::Fields(engine::Binder& b) {
    b("_name", _name);
    b("_footStepsFrames", _footStepsFrames);
    b("_idleAnimation", _idleAnimation);
    b("_walkAnimation", _walkAnimation);
    b("_attack1", _attack1);
}

// ---- CharacterData ----

const CharacterData::AnimationSetting& CharacterData::GetDamageAnimation(Tolvern::FightSystem::hitType type) const {
    using Tolvern::FightSystem::hitType;
    switch (type) {
        case hitType::Knockup: return _knockupAnimation;
        case hitType::Knockback: return _knockbackAnimation;
        default: return _hurtAnimation;
    }
}

int CharacterData::GetAttackInput(const Move* move) const {
    // No move is bound to no input, even when some attack slots are empty.
    if (!move) return 0;
    // The order of this array is the input number, so it must stay A to E.
    const engine::AssetRef<Move>* attacks[] = {&_attack1, &_attack2, &_attack3, &_attack4, &_attack5};
    // The first match wins: a move in both _attack2 and _attack4 gives i = 1 and returns 2.
    for (int i = 0; i < 5; ++i)
        if (attacks[i]->Get() == move) return i + 1;
    return 0;
}

bool CharacterData::PlaysMove(const Move* move) const {
    if (!move) return false;
    // A small walk over the chain graph (moves may chain into each other in cycles).
    std::vector<const Move*> seen;
    // Used as a stack. A move may be pushed several times; repeats are dropped when they are
    // popped, not when pushed.
    std::vector<const Move*> open;
    for (const engine::AssetRef<Move>* attack : {&_attack1, &_attack2, &_attack3, &_attack4, &_attack5})
        if (attack->Get()) open.push_back(attack->Get());
    for (const OverrideStance& stance : _overrideStances)
        if (stance.Attack1().Get()) open.push_back(stance.Attack1().Get());
    while (!open.empty()) {
        const Move* next = open.back();
        open.pop_back();
        if (next == move) return true;
        // This is what ends cycles. If A chains into B and B into A, the second A is skipped here,
        // the stack runs empty and the search returns false.
        if (std::find(seen.begin(), seen.end(), next) != seen.end()) continue;
        seen.push_back(next);
        for (const Tolvern::FightSystem::ChainMove& chain : next->ChainMoves())
            if (chain.Move().Get()) open.push_back(chain.Move().Get());
    }
    return false;
}

const engine::Template* CharacterData::PrefabTemplate() const {
    return _prefab.LoadAsset<engine::Template>();
}

namespace {
// Looks at the root only, never at child nodes. It recurses through nested templates, so the
// innermost nested root is searched first.
const engine::Component* FindOnRoot(const engine::Template::Node& node, std::string_view typeName) {
    // A nested template's root comes first, then the node's own components (as in every copy).
    if (const engine::Template* nested = node.nested.Get())
        if (const engine::Component* found = FindOnRoot(nested->Root(), typeName)) return found;
    for (const auto& component : node.components)
        if (component->TypeName() == typeName) return component.get();
    return nullptr;
}
}  // namespace

// The component found still belongs to the template, so callers read it and do not own it.
const engine::Component* CharacterData::FindPrefabComponent(std::string_view typeName) const {
    const engine::Template* prefab = PrefabTemplate();
    return prefab ? FindOnRoot(prefab->Root(), typeName) : nullptr;
}

void CharacterData::Fields(engine::Binder& b) {
    // The base stats are checked where they are read, so problems point into "_stats".
    if (b.BeginObject("_stats")) {
        _stats.Fields(b);
        CheckBaseStats(b);
        b.EndObject();
    } else {
        b.Problem("_stats", "missing: every kind needs its base stats");
    }
    b("_invincibilityTime", _invincibilityTime);
    b("_experience", _experience);
    b("_loot", _loot);
    b("_healthType", _healthType);
    b("_shieldType", _shieldType);
    b("_defaultTeam", _defaultTeam);
    b("_knockedupResistant", _knockedupResistant);
    b("_stunResistant", _stunResistant);
    b("_prefab", _prefab);
    b("_idleAnimation", _idleAnimation);
    b("_walkAnimation", _walkAnimation);
    b("_hurtAnimation", _hurtAnimation);
    b("_shieldAnimation", _shieldAnimation);
    b("_knockbackAnimation", _knockbackAnimation);
    b("_knockupAnimation", _knockupAnimation);
    b("_juggleAnimation", _juggleAnimation);
    b("_fallAnimation", _fallAnimation);
    b("_downAnimation", _downAnimation);
    b("_standAnimation", _standAnimation);
    b("_pickAnimation", _pickAnimation);
    b("_footStepsFrames", _footStepsFrames);
    b("_battleCryShout", _battleCryShout);
    b("_hurtShout", _hurtShout);
    b("_attackShout", _attackShout);
    b("_deathShout", _deathShout);
    b("_deathTypes", _deathTypes);
    b("_attack1", _attack1);
    b("_attack2", _attack2);
    b("_attack3", _attack3);
    b("_attack4", _attack4);
    b("_attack5", _attack5);
    b("_overrideStances", _overrideStances);
    b.RequireRange("_invincibilityTime", _invincibilityTime, 0.0f, 1000.0f);
    b.RequireRange("_experience", _experience, 0, 1000000000);
    // A health of 0.5 is reported here, while 1 passes. Zero or less is left to CheckBaseStats,
    // which keeps one mistake from being reported twice.
    if (_healthType == healthType::Units && _stats.Health() > 0.0f && _stats.Health() < 1.0f)
        b.Problem("_healthType", "Units health needs a _stats/_health of at least 1 (whole units)");
}

// Must run while the binder is inside "_stats", because the field names it reports are relative to
// that object.
void CharacterData::CheckBaseStats(engine::Binder& b) const {
    const CharacterStats& s = _stats;
    // The negated comparisons here and below also catch NaN, which a plain "<= 0" would let
    // through.
    if (!(s.Health() > 0.0f)) b.Problem("_health", "must be > 0 (the health fraction divides by it)");
    if (!(s.Damage() > 0.0f)) b.Problem("_damage", "must be > 0 (1 deals plain damage)");
    // Stats for which zero is a valid value. A new stat with the same rule needs only another row.
    const struct {
        const char* name;
        float value;
    } nonNegative[] = {
        {"_shield", s.Shield()},
        {"_shieldRecoveryDelay", s.ShieldRecoveryDelay()},
        {"_shieldRecoverySpeed", s.ShieldRecoverySpeed()},
        {"_forwardSpeed", s.ForwardSpeed()},
        {"_rotationSpeed", s.RotationSpeed()},
        {"_movementDrag", s.MovementDrag()},
        {"_groundRecoveryTime", s.GroundRecoveryTime()},
    };
    for (const auto& field : nonNegative)
        if (!(field.value >= 0.0f)) b.Problem(field.name, "must be >= 0");
}
