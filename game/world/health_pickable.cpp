/*
 * Adds healing in front of the pick event, so listeners run after the taker has been healed.
 */
#include "game/world/health_pickable.h"

#include "engine/core/binder.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/world/world_tally.h"

void HealthPickable::Fields(engine::Binder& b) {
    EventPickable::Fields(b);
    b("_healAmount", _healAmount);
    b.RequireRange("_healAmount", _healAmount, 0.0f, 1e6f);
}

void HealthPickable::TriggerEvent(Character* character) {
    if (character)
        if (::Health* health = character->Health()) {
            // The tally goes up once per potion the player takes, whatever the amount; a taker
            // without health still raises the event.
            health->Heal(_healAmount);
            if (const GameManager* manager = GameManager::Instance(); manager && manager->Player() == character)
                ++WorldTally::Counts().potionsUsed;
        }
    EventPickable::TriggerEvent(character);
}
