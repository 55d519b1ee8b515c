#pragma once
// CharacterBaseController: the common base of the controllers that steer a character (the player's
// and the AI's). It holds one frame's intent — a walk direction in world x/z, the attack pressed this
// frame, the attack held, an interaction — and hands it to the Character on the same object in the
// managed per-frame update: Move, then Attack (every frame, None when nothing was pressed, so that
// combos that continue without a press can advance), then HoldAttackInput; the pressed attack is
// then cleared, and an interaction, when asked for, is carried out once.
//
// It joins the game manager's managed update list while it is active and enabled. EnableInput(false)
// stops the hand-over (menus that sit over the game use it); the intent is kept meanwhile.
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/characters/input_type.h"
#include "game/core/i_updateable.h"

class Character;

class CharacterBaseController : public engine::Component, public IUpdateable {
public:
    using inputType = Tolvern::FightSystem::inputType;

    Character* GetCharacter() const { return _character.Get(); }
    bool InputEnabled() const { return _inputEnabled; }
    void EnableInput(bool enabled) { _inputEnabled = enabled; }

    const glm::vec2& MoveInput() const { return _moveInput; }
    inputType MoveType() const { return _moveType; }
    inputType HoldMoveType() const { return _holdMoveType; }
    bool WantsInteract() const { return _interact; }

    void AddUpdateable() override;
    void RemoveUpdateable() override;
    // The hand-over (see above).
    void ManagedUpdate() override;
    void ManagedFixedUpdate() override {}
    void ManagedLateUpdate() override {}

    // After the Character (which adds the health component the controllers read).
    int ExecutionOrder() const override { return -50; }

protected:
    // Finds the character (the creation step); subclasses call it first.
    void Awake() override;
    void OnEnable() override { AddUpdateable(); }
    void OnDisable() override { RemoveUpdateable(); }
    void OnDestroy() override { RemoveUpdateable(); }

    engine::Handle<Character> _character;
    glm::vec2 _moveInput{0.0f};
    inputType _moveType = inputType::None;
    inputType _holdMoveType = inputType::None;
    bool _interact = false;
    bool _inputEnabled = true;
};
