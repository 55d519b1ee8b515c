/*
 * Passes each use of the object on to its listeners and ties its registration with the game
 * manager to being enabled. Without a manager, registering and unregistering do nothing.
 */
#include "game/world/event_interactable.h"

#include "game/characters/character.h"
#include "game/core/game_manager.h"

void EventInteractable::Fields(engine::Binder& b) {
    b("_onInteract", _onInteract);
}

void EventInteractable::Interact(Character* interacter) {
    _onInteract.Raise(interacter);
}

void EventInteractable::AddInteractable() {
    if (GameManager* manager = GameManager::Instance()) manager->AddInteractable(this);
}

void EventInteractable::RemoveInteractable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveInteractable(this);
}

void EventInteractable::OnEnable() {
    AddInteractable();
}

void EventInteractable::OnDisable() {
    RemoveInteractable();
}
