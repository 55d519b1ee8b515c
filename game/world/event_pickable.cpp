#include "game/world/event_pickable.h"

bool EventPickable::Pick(Character* picker) {
    if (!PickableItem::Pick(picker)) return false;
    TriggerEvent(picker);
    return true;
}

bool EventPickable::AutoPick(Character* picker) {
    if (!PickableItem::AutoPick(picker)) return false;
    TriggerEvent(picker);
    return true;
}

void EventPickable::TriggerEvent(Character* character) { OnPicked.Raise(character); }
