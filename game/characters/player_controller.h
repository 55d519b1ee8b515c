#pragma once
// PlayerController: steers the player's character from the virtual stick and buttons.
//
// Creation (Awake, after the Character on the same object has made its health component): finds
// the character and the main camera, turns auto-target on, and listens to the character's health
// losses (the damage flash, once there is a HUD) and to its death (game over).
// Before the first frame (Start) it adds the bought stat upgrades of the database to the character,
// one stat block per upgrade, and the run starts at the raised maximums.
//
// Per frame (ManagedUpdate):
//  - while the game is paused or frozen nothing happens, and the first frame after that is skipped
//    too (the touch that closed the pause menu does not also act in the game);
//  - the stick ("Horizontal", "Vertical") becomes a world x/z walk direction relative to the
//    camera: up on the stick walks along the camera's forward flattened onto the ground, right
//    along its right; the length of the stick input is kept;
//  - pressed this frame, first match wins: "Fire1" interacts when an interactable is in range and
//    no move runs, and attacks (AttackA) otherwise; "Fire2".."Fire5" are AttackB..AttackE; "Fire6"
//    interacts;
//  - held this frame, first match wins: "Fire1".."Fire5" → AttackA..AttackE, else None;
//  - every `_sensorFrequency` seconds the interactables of the setup's interactable layer within
//    the interaction range are sensed (two at most); each shows its information for the player,
//    and CanInteract tells whether any was found;
//  - then the base hand-over to the character.
//
// Authored field: "_sensorFrequency" (seconds between two sensor passes, default 0.1).
#include <array>

#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "game/characters/character_base_controller.h"

namespace engine {
class Collider;
}
class Health;

class PlayerController : public CharacterBaseController {
    QUILLO_COMPONENT(PlayerController)

public:
    void Fields(engine::Binder& b) override;

    // The last sensor pass found an interactable in range.
    bool CanInteract() const { return _canInteract; }
    // [Units: s]
    float SensorFrequency() const { return _sensorFrequency; }
    // The camera transform the stick is read against (null without a camera: world axes).
    engine::Transform* CameraTransform() const { return _camera.Get(); }

    void ManagedUpdate() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The stick as a world x/z direction relative to the camera.
    glm::vec2 CameraRelative(float horizontal, float vertical);
    void ReadButtons();
    void Sensor();
    void ApplyUpgrades();
    // A HUD does not exist yet: the damage flash has nowhere to show.
    void FlashDamage(float amount);
    void OnPlayerDie();
    void Unsubscribe();

    engine::Handle<engine::Transform> _camera;
    engine::Handle<::Health> _health;
    std::array<engine::Collider*, 2> _colliderHits{};
    float _sensorFrequency = 0.1f;  // [Units: s]
    float _currentSensor = 0.0f;    // [Units: s]
    bool _canInteract = false;
    bool _unpausing = false;
};
