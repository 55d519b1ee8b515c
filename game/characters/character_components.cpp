/*
 * Makes the character components known to the engine's registry; call it before loading templates
 * or scenes that name them, the player controller included.
 */
#include "game/characters/character_components.h"

#include "engine/assets/component_registry.h"
#include "game/characters/character.h"
#include "game/characters/character_model.h"
#include "game/characters/player_controller.h"
#include "game/characters/poser.h"
#include "game/characters/ragdoll.h"

void RegisterCharacterComponents() {
    engine::ComponentRegistry::Register<Character, CharacterModel, Ragdoll, Poser>();
    engine::ComponentRegistry::Register<PlayerController>();
}
