/*
 * Strikes the characters around the caster once, during Activate. A sphere query fills a fixed
 * buffer with colliders, the game manager turns each into a character, and DamageTarget delivers
 * the hit.
 */
#include "game/progression/strike_skill.h"

#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/fight/hit_delivery.h"

void StrikeSkill::Activate(Character* caster) {
    Skill::Activate(caster);
    // Reset before the early returns, so an activation that cannot strike reports 0 and not the
    // previous count.
    _struck = 0;
    // Hits recorded by an earlier activation must not count against the limits of this one.
    _hitsRecord.Clear();
    GameManager* manager = GameManager::Instance();
    engine::Scene* scene = caster ? caster->gameObject()->Scene() : nullptr;
    if (!caster || !manager || !scene) return;
    using namespace Tolvern::FightSystem;
    IHitWorld* world = caster->HitWorld();
    if (!world) return;
    const HitSource source{*world, caster, _hitsRecord, _deathType, _sliceChance};
    const int count = engine::PhysicsWorld::Of(*scene).OverlapSphere(caster->transform()->Position(), _range,
                                                                      _detectionHits, caster->HitsLayer());
    for (int i = 0; i < count; ++i) {
        Character* target = manager->GetCharacter(_detectionHits[static_cast<std::size_t>(i)]);
        // A collider may belong to no registered character, and the sphere is centred on the
        // caster, so its own collider can turn up too.
        if (!target || target == caster) continue;
        // Only targets for which DamageTarget returns true are counted; the effect below appears
        // on the others as well.
        if (DamageTarget(_hitData, source, *target)) ++_struck;
        if (_strikeEffect) manager->Spawn(_strikeEffect.Get(), target->transform()->Position());
    }
}

void StrikeSkill::Fields(engine::Binder& b) {
    Skill::Fields(b);
    b("_hitData", _hitData);
    b("_range", _range);
    b("_strikeEffect", _strikeEffect);
    b("_deathType", _deathType);
    b("_sliceChance", _sliceChance);
    b.RequireRange("_range", _range, 0.0f, 100.0f);
    b.RequireRange("_sliceChance", _sliceChance, 0.0f, 1.0f);
}
