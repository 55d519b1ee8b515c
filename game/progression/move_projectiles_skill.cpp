/*
 * Fires extra projectiles at nearby colliders when the caster starts an allowed move. Activate
 * subscribes Attacked to the caster's attack event; Attacked checks the move, gathers colliders
 * around the caster into a buffer kept in the skill, and fires once for each one that is not on
 * the caster's own object. Deactivate ends the subscription before the base deactivation.
 */
#include "game/progression/move_projectiles_skill.h"

#include <algorithm>
#include <cstddef>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/fight/move.h"
#include "game/fight/projectile_instance.h"

namespace {
constexpr int kAttackTag = 0;
}

// Moves match by asset identity, not by content, and a null move is never allowed.
bool MoveProjectilesSkill::Allows(const MoveAsset* move) const {
    return move && std::any_of(_allowedMoves.begin(), _allowedMoves.end(),
                               [move](const engine::AssetRef<MoveAsset>& allowed) { return allowed.Get() == move; });
}

bool MoveProjectilesSkill::CanBeUsedBy(const CharacterData* hero) const {
    // Without a hero there is nothing to test against, so the skill counts as usable.
    if (!hero) return true;
    return std::any_of(_allowedMoves.begin(), _allowedMoves.end(),
                       [hero](const engine::AssetRef<MoveAsset>& allowed) { return hero->PlaysMove(allowed.Get()); });
}

std::unique_ptr<Skill> MoveProjectilesSkill::Clone() const {
    auto copy = std::make_unique<MoveProjectilesSkill>(*this);
    // A copy of a copy passes on the first asset's pointer, never the address of the copy in
    // between, which may be gone sooner.
    copy->_asset = _asset ? _asset : this;
    return copy;
}

void MoveProjectilesSkill::Activate(Character* caster) {
    Skill::Activate(caster);
    if (caster)
        caster->OnAttack.SubscribeOwned(this, kAttackTag, [this](const MoveAsset* move) { Attacked(move); });
}

void MoveProjectilesSkill::Deactivate() {
    if (Character* caster = Caster()) caster->OnAttack.Unsubscribe(this, kAttackTag);
    Skill::Deactivate();
}

void MoveProjectilesSkill::Attacked(const MoveAsset* move) {
    Character* caster = Caster();
    if (!caster || !Allows(move)) return;
    engine::Scene* scene = caster->gameObject()->Scene();
    if (!scene) return;
    const glm::vec3 from = caster->transform()->Position();
    const int count = engine::PhysicsWorld::Of(*scene).OverlapSphere(from, _detectionRange, _collisionHits,
                                                                      caster->HitsLayer());
    for (int i = 0; i < count; ++i) {
        engine::Collider* collider = _collisionHits[static_cast<std::size_t>(i)];
        if (!collider || collider->gameObject() == caster->gameObject()) continue;
        glm::vec3 direction = collider->transform()->Position() - from;
        const float length = glm::length(direction);
        // Dividing by a length near zero would give no usable direction, so a collider at the
        // caster's own position is shot at straight ahead. Otherwise an offset of (3, 0, 4) has
        // length 5 and becomes (0.6, 0, 0.8).
        direction = length > 1e-5f ? direction / length : caster->transform()->Forward();
        if (auto* projectile = caster->FireProjectile(_asset ? _asset->_projectile : _projectile, _deathType, _sliceChance))
            projectile->SetDirection(direction);
    }
}

void MoveProjectilesSkill::Fields(engine::Binder& b) {
    Skill::Fields(b);
    b("_projectile", _projectile);
    b("_deathType", _deathType);
    b("_sliceChance", _sliceChance);
    b("_allowedMoves", _allowedMoves);
    b("_detectionRange", _detectionRange);
    b.RequireRange("_sliceChance", _sliceChance, 0.0f, 1.0f);
    b.RequireRange("_detectionRange", _detectionRange, 0.0f, 100.0f);
}
