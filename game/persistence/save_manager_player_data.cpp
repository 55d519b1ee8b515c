/*
 * Carries the player's properties to and from a JSON document and a binder. Both JSON methods walk
 * the list Setup builds, so a property left off it would be missing from the copy. Reading parses
 * the whole text before it touches a property.
 */
#include "game/persistence/save_manager_player_data.h"

#include "engine/core/binder.h"
#include "engine/core/log.h"
#include "game/persistence/jsonable_data.h"
#include "game/persistence/save_manager_core.h"

void SaveManagerPlayerData::Setup() {
    // Assigning replaces the list, so a repeated call adds no duplicates.
    _saveables = {&_gold, &_unlockedCharacters, &_selectedCharacter, &_upgradeLevels, &_tutorialPassed,
                  &_achievements};
}

std::string SaveManagerPlayerData::GetJson() {
    JsonableData jsonable;
    for (SaveablePropertyBase* saveable : _saveables) saveable->AddToJsonable(jsonable);
    return jsonable.Json();
}

bool SaveManagerPlayerData::SetFromJson(std::string_view json) {
    JsonableData jsonable;
    std::string problem;
    if (!JsonableData::FromJson(json, jsonable, problem)) {
        engine::Log::Error("Player data document refused: " + problem + "; the player data is unchanged");
        return false;
    }
    // An entry the document lacks leaves its property as it is: a partial copy loses nothing.
    for (SaveablePropertyBase* saveable : _saveables)
        if (saveable->InJsonable(jsonable)) saveable->FromJsonable(jsonable);
    // The owner starts null; without one the new values stay in memory only and the call still
    // returns true.
    if (_owner) _owner->SaveInteral(true, true);
    return true;
}

void SaveManagerPlayerData::Fields(engine::Binder& b) {
    b("_gold", _gold);
    b("_unlockedCharacters", _unlockedCharacters);
    b("_selectedCharacter", _selectedCharacter);
    b("_upgradeLevels", _upgradeLevels);
    b("_tutorialPassed", _tutorialPassed);
    b("_achievements", _achievements);
}
