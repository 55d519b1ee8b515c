// Damage-type and death-type references resolve to the entries of the game setup, explicitly or
// through the scene's game manager, and refuse indices outside the lists (a negative death index
// stands for a random death type).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/characters/death_types_override.h"
#include "game/core/game_manager.h"
#include "game/core/game_setup.h"
#include "game/fight/damage_type_reference.h"
#include "game/fight/damage_types.h"
#include "game/fight/death_type_reference.h"
#include "tests/game/core/game_core_fixture.h"
#include "tests/game/fight/fight_json.h"

namespace {

using Tolvern::FightSystem::DamageTypeReference;
using Tolvern::FightSystem::DeathTypeReference;
using Tolvern::FightSystem::DeathTypesOverride;

// Three damage types against two death types make index 2 valid in one list and out of range in
// the other, so a lookup in the wrong list shows.
class FightReferencesTest : public GameCoreFixture {
protected:
    // The constructor only registers the text; a test then loads it through LoadSetup or starts a
    // game manager.
    FightReferencesTest() {
        db.AddMemoryFile("setup.json", R"({
            "_homeScene": "Home", "_gravityMultiplier": 2, "_maximumGravity": -30,
            "_damageTypes": [{"_name": "Slash"}, {"_name": "Blunt"}, {"_name": "Magic"}],
            "_deathTypes": [{"_name": "DeathFall"}, {"_name": "DeathSlice", "_slice": true}],
            "_playerTeam": {"_index": 0},
            "_teams": [{"_name": "Player", "_selfLayer": {"_layerIndex": 6}, "_targetsLayer": [7]}],
            "_database": "database.json"})");
    }

    const GameSetup& LoadSetup() {
        const GameSetup* setup = db.Load<GameSetup>("setup.json");
        if (!setup) {
            // A fatal assertion needs a function returning void, and this one returns a reference,
            // so the failure is recorded and the function goes on. The static fallback keeps the
            // returned reference valid after the call.
            ADD_FAILURE() << (db.Problems().empty() ? "" : db.Problems().front().ToString());
            static const GameSetup empty;
            return empty;
        }
        return *setup;
    }
};

TEST_F(FightReferencesTest, ReferencesResolveByIndexIntoTheSetupsLists) {
    const GameSetup& setup = LoadSetup();
    struct Case {
        int index;
        const char* damageType;  // null: no entry
        const char* deathType;
    };
    // Index 2 is the last damage type but one past the last death type. Index 3 is past both lists
    // and -1 lies before both, so these two expect null twice.
    const std::vector<Case> cases = {
        {0, "Slash", "DeathFall"}, {1, "Blunt", "DeathSlice"}, {2, "Magic", nullptr},
        {3, nullptr, nullptr},     {-1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const auto* damage = DamageTypeReference(c.index).DamageType(setup);
        if (c.damageType) {
            ASSERT_NE(damage, nullptr);
            EXPECT_EQ(damage->Name(), c.damageType);
        } else {
            EXPECT_EQ(damage, nullptr);
        }
        const DeathTypeReference death(c.index);
        // Of the five indices only -1 counts as random. Index 2 has no death type either, yet is
        // not random, so a null result alone does not tell the two apart.
        EXPECT_EQ(death.IsRandom(), c.index < 0);
        const auto* type = death.DeathType(setup);
        if (c.deathType) {
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->Name(), c.deathType);
        } else {
            EXPECT_EQ(type, nullptr);
        }
    }

    // A default reference names entry 0, not a random type. The same object then moves to 1 and to
    // -1, which shows that the lookup follows the current index.
    DeathTypeReference reference;
    EXPECT_EQ(reference.Index(), 0);
    reference.SetIndex(1);
    EXPECT_EQ(reference.Index(), 1);
    ASSERT_NE(reference.DeathType(setup), nullptr);
    EXPECT_TRUE(reference.DeathType(setup)->Slice());
    reference.SetIndex(-1);
    EXPECT_TRUE(reference.IsRandom());
    EXPECT_EQ(reference.DeathType(setup), nullptr);
}

TEST_F(FightReferencesTest, WithoutASetupArgumentTheScenesGameManagerIsAsked) {
    EXPECT_EQ(DamageTypeReference(0).DamageType(), nullptr);  // no manager yet
    EXPECT_EQ(DeathTypeReference(0).DeathType(), nullptr);

    // Has to come after the null checks above: from here on the instance exists and the lookups
    // without an argument find its setup.
    GameManager* game = StartGameManager();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(GameManager::Instance(), game);
    const auto* damage = DamageTypeReference(1).DamageType();
    ASSERT_NE(damage, nullptr);
    // Compares addresses, so a copy of the entry with an equal name would not pass.
    EXPECT_EQ(damage, &game->Setup().GetDamageType(1));
    const auto* death = DeathTypeReference(1).DeathType();
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->Name(), "DeathSlice");
    EXPECT_EQ(DamageTypeReference(5).DamageType(), nullptr);
}

TEST(DeathTypesOverrideTest, RowIBelongsToDeathTypeI) {
    // The first row is an empty object but still takes a place, which keeps the prefab row at
    // index 1. Index 0 must therefore yield a row, while -1 and 2 fall outside the two rows and
    // yield null.
    auto rows = ReadJson<DeathTypesOverride>(R"({"_deathTypes": [
        {},
        {"_slicedPrefab": {"_path": "templates/characters/grunt_sliced.json"}, "_offset": [0, 90, 0]}]})");
    struct Case {
        int index;
        const char* prefab;  // null: no row
    };
    for (const Case& c : std::vector<Case>{{-1, nullptr}, {0, ""}, {1, "templates/characters/grunt_sliced.json"},
                                           {2, nullptr}}) {
        SCOPED_TRACE(c.index);
        const auto* row = rows->GetSettings(c.index);
        if (!c.prefab) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        // Fatal, because the next line dereferences the row.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->SlicedPrefab().Path(), c.prefab);
    }
    EXPECT_EQ(rows->GetSettings(1)->Offset(), glm::vec3(0.0f, 90.0f, 0.0f));
}

}  // namespace
