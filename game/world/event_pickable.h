#pragma once
// EventPickable: a pickable that does something when it is taken. After every pick that took place
// (by touch or by interaction; a pick refused while it flies runs nothing) it runs TriggerEvent
// with the taker, which raises the authored event `_onPick` (content binds it, for example to the
// coins of the same object: {"target": "#", "type": "PickableCoin", "method": "Pickup"});
// subclasses add their own action (HealthPickable heals).
//
// Authored fields: PickableItem's and "_onPick" (listeners called with the taker).
#include "engine/core/authored_event.h"
#include "game/world/pickable_item.h"

class EventPickable : public PickableItem {
    QUILLO_COMPONENT(EventPickable)

public:
    void Fields(engine::Binder& b) override;

    bool Pick(Character* picker) override;
    bool AutoPick(Character* picker) override;

    // The action run after a pick; raises `_onPick` with the taker.
    virtual void TriggerEvent(Character* character);

    engine::AuthoredEvent<Character*>& OnPick() { return _onPick; }

private:
    engine::AuthoredEvent<Character*> _onPick;
};
