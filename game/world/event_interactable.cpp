#include "game/world/event_interactable.h"

#include "game/core/game_manager.h"

void EventInteractable::Interact(Character* interacter) {
    OnInteract.Raise(interacter);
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
