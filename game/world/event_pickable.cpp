/*
 * Wraps both ways of picking so that the event follows a successful pick only. By then the base
 * class has given the item and called Despawn.
 */
#include "game/world/event_pickable.h"

#include "engine/core/binder.h"
#include "game/characters/character.h"

void EventPickable::Fields(engine::Binder& b) {
    PickableItem::Fields(b);
    b("_onPick", _onPick);
}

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

void EventPickable::TriggerEvent(Character* character) { _onPick.Raise(character); }
