/*
 * Decides when a wave enemy built on a Character is dead, allied or released, finding that
 * Character on its own object at the first request and keeping the handle.
 */
#include "game/dungeon/character_wave_enemy.h"

#include "engine/core/game_object.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/core/game_setup.h"

namespace LevelGeneration {

Character* CharacterWaveEnemy::GetCharacter() const {
    if (!_character && gameObject()) _character = gameObject()->GetComponent<Character>();
    return _character.Get();
}

bool CharacterWaveEnemy::IsDead() const {
    // An unreleased enemy waits inactive, so without this early answer the hierarchy test below
    // would count it as dead.
    if (!_released) return false;
    const Character* character = GetCharacter();
    if (!character || character->IsDead()) return true;
    const engine::GameObject* object = gameObject();
    return !object->ActiveInHierarchy() || object->IsPendingDestroy();
}

bool CharacterWaveEnemy::OnPlayerTeam() const {
    const Character* character = GetCharacter();
    const GameManager* manager = GameManager::Instance();
    if (!character || !manager || !manager->HasSetup()) return false;
    // A negative team index never matches the player's team.
    return character->Team() >= 0 && character->Team() == manager->Setup().PlayerTeam().Index();
}

void CharacterWaveEnemy::Release() {
    _released = true;
    gameObject()->SetActive(true);
}

}  // namespace LevelGeneration
