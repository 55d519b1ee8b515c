#pragma once
// EventInteractable: anything the player can use with the interact action (a lever, a door, a
// shrine) whose use is content: using it raises the authored event `_onInteract` with the
// character that used it (its listeners call methods of other objects, engine/core/authored_event.h).
//
// It is among the game manager's interactables exactly while it is enabled (and its object
// active), so the player's interact action finds it through the collider on its object (on the
// setup's interactable layer, not a trigger: queries do not see triggers) only then.
// DisplayInfo shows nothing.
//
// Authored fields: "_onInteract" (listeners; those without a constant take the Character).
#include "engine/core/component.h"
#include "game/core/character_event.h"
#include "game/core/i_interactable.h"

class Character;

class EventInteractable : public engine::Component, public IInteractable {
    QUILLO_COMPONENT(EventInteractable)

public:
    void Fields(engine::Binder& b) override;

    void Interact(Character* interacter) override;
    void AddInteractable() override;
    void RemoveInteractable() override;
    void DisplayInfo(Character* interacter) override { (void)interacter; }
    engine::GameObject* GetSceneObject() override { return gameObject(); }

    // Raised by Interact with the interacting character (code may subscribe too).
    CharacterEvent& OnInteract() { return _onInteract; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    CharacterEvent _onInteract;
};
