#pragma once
// IInteractable: a world object a character can use (pickables, statues, chests, event objects).
// Registered with the game manager under the transform of GetSceneObject().
namespace engine {
class GameObject;
}
class Character;

class IInteractable {
public:
    virtual ~IInteractable() = default;

    virtual void Interact(Character* character) = 0;
    virtual void AddInteractable() = 0;
    virtual void RemoveInteractable() = 0;
    // Shows the object's prompt or information for `character`.
    virtual void DisplayInfo(Character* character) = 0;
    virtual engine::GameObject* GetSceneObject() = 0;
};
