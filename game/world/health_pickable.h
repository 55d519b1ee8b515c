#pragma once
// HealthPickable: a healing potion in the world — taking it heals the taker by `_healAmount`
// (health points, or units for unit health); a heal of the player counts in WorldTally.
//
// Authored fields: PickableItem's, and "_healAmount".
#include "game/world/event_pickable.h"

class HealthPickable : public EventPickable {
    QUILLO_COMPONENT(HealthPickable)

public:
    void Fields(engine::Binder& b) override;
    void TriggerEvent(Character* character) override;

    float HealAmount() const { return _healAmount; }
    void SetHealAmount(float amount) { _healAmount = amount; }

private:
    float _healAmount = 0.0f;
};
