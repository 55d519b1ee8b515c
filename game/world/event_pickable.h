#pragma once
// EventPickable: a pickable that does something when it is taken. After every pick that took place
// (by touch or by interaction; a pick refused while it flies runs nothing) it runs TriggerEvent
// with the taker, which raises OnPicked (the coin on the same object, PickableCoin, listens to it);
// subclasses add their own action (HealthPickable heals).
#include "engine/core/event.h"
#include "game/world/pickable_item.h"

class EventPickable : public PickableItem {
    QUILLO_COMPONENT(EventPickable)

public:
    bool Pick(Character* picker) override;
    bool AutoPick(Character* picker) override;

    // The action run after a pick; raises OnPicked(character).
    virtual void TriggerEvent(Character* character);

    engine::Event<Character*> OnPicked;
};
