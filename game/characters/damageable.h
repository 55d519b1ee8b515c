#pragma once
// Damageable: the hit receiver of objects that are not characters (breakables, switches, other
// targets). The fight system calls Damage for every damageable collider a hit touches; the
// object's own logic reacts through OnDamage.
//
// While active, it is registered with the game manager under the collider on its own object (found
// once, the first time it becomes active), so that a collider found by a hit query resolves to it;
// when it becomes inactive it is unregistered. Nothing is registered without a manager or without
// a collider.
//
// The hit record is declared at namespace level (Tolvern::FightSystem::HitData) so that this header
// needs only its name; the move exposes it as Move::HitData.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "game/fight/hit_target.h"

class Character;

namespace Tolvern::FightSystem {
class HitData;
}

class Damageable : public engine::Component, public Tolvern::FightSystem::IHitDamageable {
    QUILLO_COMPONENT(Damageable)

public:
    using HitData = Tolvern::FightSystem::HitData;

    Damageable() = default;
    // Raises OnDamage(origin, hit). `origin` may be null.
    void Damage(Character* origin, const HitData& hit);
    // The fight system's hook: Damage with the attacker's character (null when it is none).
    void ReceiveHit(Tolvern::FightSystem::IHitTarget* attacker, const HitData& hit) override;

    // The collider it is registered under (null before it first became active, or without one).
    engine::Component* GetCollider() const { return _collider.Get(); }

    engine::Event<Character*, const HitData&> OnDamage;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Handle<engine::Component> _collider;  // an engine::Collider
    bool _init = false;
};

namespace Tolvern::FightSystem {
using ::Damageable;
}
