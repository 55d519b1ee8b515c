/*
 * Finds the character once at creation and reaches it through that handle in every update, so a
 * controller whose character is missing passes on nothing. Joining and leaving the update list do
 * nothing without a game manager instance.
 */
#include "game/characters/character_base_controller.h"

#include "engine/core/game_object.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"

void CharacterBaseController::Awake() { _character = gameObject()->GetComponent<Character>(); }

void CharacterBaseController::AddUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->AddUpdateable(this);
}

void CharacterBaseController::RemoveUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

void CharacterBaseController::ManagedUpdate() {
    if (!_inputEnabled) return;
    Character* character = _character.Get();
    if (!character) return;
    character->Move(_moveInput);
    character->Attack(_moveType);
    character->HoldAttackInput(_holdMoveType);
    _moveType = inputType::None;
    // The request is cleared before the call, so one request gives one interaction.
    if (_interact) {
        _interact = false;
        character->Interact();
    }
}
