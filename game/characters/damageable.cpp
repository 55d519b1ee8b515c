/*
 * Turns every hit into an OnDamage event, and pairs registration on enable with removal on
 * disable.
 */
#include "game/characters/damageable.h"

#include "game/characters/character.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/core/game_manager.h"

void Damageable::Damage(Character* origin, const HitData& hit) { OnDamage.Raise(origin, hit); }

void Damageable::ReceiveHit(Tolvern::FightSystem::IHitTarget* attacker, const HitData& hit) {
    // The cast gives null for an attacker that is not a Character, so listeners must accept a null
    // origin.
    Damage(dynamic_cast<Character*>(attacker), hit);
}

void Damageable::OnEnable() {
    // Looked up once; later enables and disables reuse this handle as their key.
    if (!_init) {
        _collider = gameObject()->GetComponent<engine::Collider>();
        _init = true;
    }
    engine::Component* collider = _collider.Get();
    GameManager* manager = GameManager::Instance();
    if (collider && manager) manager->AddDamageable(this, collider);
}

void Damageable::OnDisable() {
    GameManager* manager = GameManager::Instance();
    if (manager) manager->RemoveDamageable(this, _collider.Get());
}
