#pragma once
// MoveProjectilesSkill: some of the holder's moves fire extra projectiles. Whenever the holder
// starts one of "_allowedMoves" (Character::OnAttack), one projectile is fired from the holder at
// every collider within "_detectionRange" of it on its hits layer (ten at most, nearest first; its
// own colliders are skipped), aimed along the straight line from the holder to that collider.
// Other moves, and an empty list, fire nothing.
//
// A hero can use the skill when one of the allowed moves is among the moves its kind plays (its
// attacks, its stances' first attacks and every move they chain into).
//
// Authored fields: those of Skill, "_projectile" (a move's projectile entry: what flies, from
// where, and its hit), "_deathType", "_sliceChance" [Limit: 0..1], "_allowedMoves",
// "_detectionRange" (default 5) [Units: m].
#include <array>
#include <vector>

#include "engine/core/asset_ref.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/move_frame_data.h"
#include "game/progression/skill.h"

namespace engine {
class Collider;
}
namespace Tolvern::FightSystem {
class Move;
}

class MoveProjectilesSkill : public Skill {
public:
    using MoveAsset = Tolvern::FightSystem::Move;
    static constexpr int kCollisionHits = 10;

    const Tolvern::FightSystem::ProjectileFrameData& Projectile() const { return _projectile; }
    const std::vector<engine::AssetRef<MoveAsset>>& AllowedMoves() const { return _allowedMoves; }
    float DetectionRange() const { return _detectionRange; }
    bool Allows(const MoveAsset* move) const;

    bool CanBeUsedBy(const CharacterData* hero) const override;
    void Activate(Character* caster) override;
    void Deactivate() override;
    std::unique_ptr<Skill> Clone() const override;
    void Fields(engine::Binder& b) override;

private:
    void Attacked(const MoveAsset* move);

    Tolvern::FightSystem::ProjectileFrameData _projectile;
    // The asset this copy was made from (null on the asset itself). Projectiles in flight keep the
    // entry they were fired with, so they are fired with the asset's, which outlives every copy:
    // a copy goes with its skill, perhaps while its shots still fly.
    const MoveProjectilesSkill* _asset = nullptr;
    Tolvern::FightSystem::DeathTypeReference _deathType;
    float _sliceChance = 0.0f;
    std::vector<engine::AssetRef<MoveAsset>> _allowedMoves;
    float _detectionRange = 5.0f;
    std::array<engine::Collider*, kCollisionHits> _collisionHits{};
};
