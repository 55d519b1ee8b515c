/*
 * Ties character data to its folder in the given database and adds the damage and health
 * components to the registry, ahead of loading either.
 */
#include "game/characters/character_content.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "game/characters/character_data.h"
#include "game/characters/damageable.h"
#include "game/characters/generic_health.h"
#include "game/characters/unit_health.h"

void RegisterCharacterContent(engine::AssetDatabase& db) {
    db.RegisterType<CharacterData>("characters");
    engine::ComponentRegistry::Register<Damageable, GenericHealth, UnitHealth>();
}
