#pragma once
// CharacterData: the description of one kind of fighting unit (the hero, each enemy kind, summoned
// allies), a read-only data asset under characters/: base stats, health and shield model,
// animations and voice lines, moves, default team, loot, experience value and death overrides.
//
// JSON (every field optional; a missing one keeps the default below):
//     {"_stats": {"_health": 100, "_shield": 30, ...}, "_healthType": "Generic",
//      "_shieldType": "SecondaryHealth", "_defaultTeam": {"_index": 1},
//      "_idleAnimation": {"_animation": "clips/idle.json", "_wrapMode": "Loop"},
//      "_attack1": "moves/slash.json", "_hurtShout": {"_chances": 0.5, "_audios": [...]}, ...}
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "game/characters/character_animation_setting.h"
#include "game/characters/character_stats.h"
#include "game/characters/death_types_override.h"
#include "game/characters/hit_type.h"
#include "game/core/audio_data.h"
#include "game/core/tools/random_chance_item.h"
#include "game/fight/team_settings.h"
#include "game/persistence/resource_asset.h"

namespace engine {
class Component;
class Template;
}  // namespace engine

namespace Tolvern::FightSystem {
class Move;
}

class Character;

// An alternative idle, walk and first attack, used while an equipped weapon asks for the stance.
class OverrideStance {
public:
    using AnimationSetting = CharacterAnimationSetting;

    // Authoring label.
    const std::string& Name() const { return _name; }
    // Footstep times while in the stance; empty: the data's own apply. [Units: s]
    const std::vector<float>& FootStepsFrames() const { return _footStepsFrames; }
    // Each applies only when it has a clip.
    const AnimationSetting& IdleAnimation() const { return _idleAnimation; }
    const AnimationSetting& WalkAnimation() const { return _walkAnimation; }
    // Replaces the first attack (none: the data's own stays).
    const engine::AssetRef<Tolvern::FightSystem::Move>& Attack1() const { return _attack1; }

    void Fields(engine::Binder& b);

private:
    std::string _name;
    std::vector<float> _footStepsFrames;
    AnimationSetting _idleAnimation;
    AnimationSetting _walkAnimation;
    engine::AssetRef<Tolvern::FightSystem::Move> _attack1;
};

class CharacterData {
public:
    using Move = Tolvern::FightSystem::Move;
    using AnimationSetting = CharacterAnimationSetting;

    // Which health component the character gets.
    enum class healthType {
        Generic = 0,  // health is a float; a hit subtracts its damage
        Units = 1,    // health is a whole number; every hit removes one unit
    };
    // How the shield behaves.
    enum class shieldType {
        // Absorbs damage before health; while it holds, every hit is a plain hit shown with the
        // shield animation, with no upward force.
        Block = 0,
        // Absorbs damage before health; hits react as usual.
        SecondaryHealth = 1,
        // As SecondaryHealth; with Units health every hit removes exactly one shield point.
        SecondaryHealthUnits = 2,
    };

    // A voice line: played at a point with a chance, one of its sounds chosen at random.
    class Shouting {
    public:
        // Chance of a shout. [Limit: 0..1] 1 always plays; 0 never.
        float Chances() const { return _chances; }
        const std::vector<AudioData>& Audios() const { return _audios; }

        // Plays one of the sounds at `point` with the shout's chance (see Choose).
        void Shout(const glm::vec3& point) const;
        // The draw of Shout: null when the chance is 0 or there are no sounds; otherwise a uniform
        // value in [0, 0.99] is drawn, and when the chance is greater, one sound chosen uniformly.
        const AudioData* Choose() const;

        void Fields(engine::Binder& b);

    private:
        float _chances = 0.25f;
        std::vector<AudioData> _audios;
    };

    const CharacterStats& Stats() const { return _stats; }
    // Invincibility after a hit; 0 = none. [Units: s]
    float InvincibilityTime() const { return _invincibilityTime; }
    // Experience the player gets for killing one.
    int Experience() const { return _experience; }
    // Items dropped on death (may be empty).
    const RandomChanceItem& Loot() const { return _loot; }
    healthType HealthType() const { return _healthType; }
    shieldType ShieldType() const { return _shieldType; }
    // The team used when no other team was set.
    const Tolvern::FightSystem::TeamSettingsReference& DefaultTeam() const { return _defaultTeam; }
    // Knock-ups act as knock-backs, and hits give no upward force.
    bool KnockedupResistant() const { return _knockedupResistant; }
    // Hits neither interrupt nor stun it, nor play hurt animations.
    bool StunResistant() const { return _stunResistant; }
    // The character's template.
    const ResourceAsset& Prefab() const { return _prefab; }

    const AnimationSetting& IdleAnimation() const { return _idleAnimation; }
    const AnimationSetting& WalkAnimation() const { return _walkAnimation; }
    const AnimationSetting& HurtAnimation() const { return _hurtAnimation; }
    const AnimationSetting& ShieldAnimation() const { return _shieldAnimation; }
    const AnimationSetting& KnockbackAnimation() const { return _knockbackAnimation; }
    const AnimationSetting& KnockupAnimation() const { return _knockupAnimation; }
    const AnimationSetting& JuggleAnimation() const { return _juggleAnimation; }
    const AnimationSetting& FallAnimation() const { return _fallAnimation; }
    const AnimationSetting& DownAnimation() const { return _downAnimation; }
    const AnimationSetting& StandAnimation() const { return _standAnimation; }
    const AnimationSetting& PickAnimation() const { return _pickAnimation; }
    // Clip times at which a footstep sounds. [Units: s]
    const std::vector<float>& FootStepsFrames() const { return _footStepsFrames; }

    // Authored, not played at run time.
    const Shouting& BattleCryShout() const { return _battleCryShout; }
    const Shouting& HurtShout() const { return _hurtShout; }
    const Shouting& AttackShout() const { return _attackShout; }
    const Shouting& DeathShout() const { return _deathShout; }

    const Tolvern::FightSystem::DeathTypesOverride& DeathTypes() const { return _deathTypes; }

    // The moves bound to the inputs A..E (each may be none).
    const engine::AssetRef<Move>& Attack1() const { return _attack1; }
    const engine::AssetRef<Move>& Attack2() const { return _attack2; }
    const engine::AssetRef<Move>& Attack3() const { return _attack3; }
    const engine::AssetRef<Move>& Attack4() const { return _attack4; }
    const engine::AssetRef<Move>& Attack5() const { return _attack5; }

    // Alternative idle, walk and first attack per weapon stance.
    const std::vector<OverrideStance>& OverrideStances() const { return _overrideStances; }

    // The knock-up animation for Knockup, the knock-back animation for Knockback, the hurt
    // animation for every other hit type.
    const AnimationSetting& GetDamageAnimation(Tolvern::FightSystem::hitType type) const;
    // 1..5 when `move` is the move of input A..E (checked in that order), else 0 (also for no move).
    int GetAttackInput(const Move* move) const;
    // Whether a character of this kind can play `move`: one of its attacks, its stances' first
    // attacks, or a move any of those chains into (at any depth). False for no move.
    bool PlaysMove(const Move* move) const;

    // The character's template, loaded on first use; null when none is set or it cannot be loaded.
    const engine::Template* PrefabTemplate() const;
    // The Character on the template's root (a never-awake prototype: read its authored values,
    // spawn PrefabTemplate() to get a live one); null without a template or without a Character.
    template <typename C = Character>
    const C* GetCharacterPrefab() const {
        return dynamic_cast<const C*>(FindPrefabComponent(C::StaticTypeName()));
    }

    // Content checks: base stats present with health > 0 (health fractions divide by it) and
    // damage > 0 (hits would do nothing); no negative stat, time or experience.
    void Fields(engine::Binder& b);

private:
    // The first component named `typeName` on the prefab template's root (a nested template's
    // components first, as in the copies).
    const engine::Component* FindPrefabComponent(std::string_view typeName) const;
    void CheckBaseStats(engine::Binder& b) const;

    CharacterStats _stats;
    float _invincibilityTime = 0.0f;
    int _experience = 0;
    RandomChanceItem _loot;
    healthType _healthType = healthType::Generic;
    shieldType _shieldType = shieldType::Block;
    Tolvern::FightSystem::TeamSettingsReference _defaultTeam;
    bool _knockedupResistant = false;
    bool _stunResistant = false;
    ResourceAsset _prefab;
    AnimationSetting _idleAnimation;
    AnimationSetting _walkAnimation;
    AnimationSetting _hurtAnimation;
    AnimationSetting _shieldAnimation;
    AnimationSetting _knockbackAnimation;
    AnimationSetting _knockupAnimation;
    AnimationSetting _juggleAnimation;
    AnimationSetting _fallAnimation;
    AnimationSetting _downAnimation;
    AnimationSetting _standAnimation;
    AnimationSetting _pickAnimation;
    std::vector<float> _footStepsFrames;
    Shouting _battleCryShout;
    Shouting _hurtShout;
    Shouting _attackShout;
    Shouting _deathShout;
    Tolvern::FightSystem::DeathTypesOverride _deathTypes;
    engine::AssetRef<Move> _attack1;
    engine::AssetRef<Move> _attack2;
    engine::AssetRef<Move> _attack3;
    engine::AssetRef<Move> _attack4;
    engine::AssetRef<Move> _attack5;
    std::vector<OverrideStance> _overrideStances;
};

inline std::span<const char* const> EnumNames(CharacterData::healthType*) {
    static constexpr const char* names[] = {"Generic", "Units"};
    return names;
}

inline std::span<const char* const> EnumNames(CharacterData::shieldType*) {
    static constexpr const char* names[] = {"Block", "SecondaryHealth", "SecondaryHealthUnits"};
    return names;
}
