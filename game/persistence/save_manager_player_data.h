#pragma once
// SaveManagerPlayerData: the player's lasting data, kept in the save file.
//
//   property            tag                   type      default
//   Gold                "Gold"                int32     200
//   UnlockedCharacters  "UnlockedCharacters"  bool[]    empty (one flag per playable character)
//   SelectedCharacter   "SelectedCharacter"   int32     0 (index of the playable character)
//   UpgradeLevels       "UpgradeLevels"       int32[]   empty (one level per upgrade, -1 = not bought)
//   TutorialPassed      "Tutorial"            bool      false
//   Achievements        "Achievements"        string    "" (the local achievements: a JSON object
//                                                        of id -> percent, kept by game/flow's
//                                                        LocalAchievementsService)
//
// The values are the live copies: the screens and the player record read and write `Value` and
// then ask the manager for a save. The arrays are read as saved; fit them to the database with
// SaveManagerCore::NormalizeSaveableArray before indexing them.
//
// The JSON document holds "Gold" and "SelectedCharacter" in `_ints`, "Tutorial" in `_bools`,
// "Achievements" in `_strings`,
// "UpgradeLevels" in `_intArrays` and "UnlockedCharacters" in `_boolArrays`.
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/saveable_properties.h"

class SaveManagerCore;

class SaveManagerPlayerData {
public:
    SaveManagerPlayerData() { Setup(); }
    // The list of properties points into this object: it is never copied.
    SaveManagerPlayerData(const SaveManagerPlayerData&) = delete;
    SaveManagerPlayerData& operator=(const SaveManagerPlayerData&) = delete;

    // Builds the list of properties: Gold, UnlockedCharacters, SelectedCharacter, UpgradeLevels,
    // TutorialPassed, Achievements.
    void Setup();
    const std::vector<SaveablePropertyBase*>& Saveables() const { return _saveables; }

    SaveableInt& Gold() { return _gold; }
    SaveableBoolArray& UnlockedCharacters() { return _unlockedCharacters; }
    SaveableInt& SelectedCharacter() { return _selectedCharacter; }
    SaveableIntArray& UpgradeLevels() { return _upgradeLevels; }
    SaveableBool& TutorialPassed() { return _tutorialPassed; }
    SaveableString& Achievements() { return _achievements; }

    // The player data as a JSON document.
    std::string GetJson();
    // Sets every property the document holds (a property it lacks keeps its value), then asks the
    // manager for a forced, dated save. The arrays are taken as they are: fit them to the database
    // before indexing them. Refused text (reported) changes nothing.
    bool SetFromJson(std::string_view json);

    void Fields(engine::Binder& b);

private:
    friend class SaveManagerCore;

    SaveableInt _gold{"Gold", 200};
    SaveableBoolArray _unlockedCharacters{"UnlockedCharacters", {}};
    SaveableInt _selectedCharacter{"SelectedCharacter", 0};
    SaveableIntArray _upgradeLevels{"UpgradeLevels", {}};
    SaveableBool _tutorialPassed{"Tutorial", false};
    SaveableString _achievements{"Achievements", ""};
    std::vector<SaveablePropertyBase*> _saveables;
    SaveManagerCore* _owner = nullptr;
};
