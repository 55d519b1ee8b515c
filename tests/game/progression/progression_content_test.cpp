// The shipped progression content, and level curves read from content by their "type".
#include "game/progression/progression_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "game/content_registration.h"
#include "game/progression/game_database.h"
#include "game/progression/level_progress.h"

namespace {

// Gives each test its own asset database over the shipped content folder, with the content types
// registered before the first load. Load returns null for a file it refuses and leaves the reason
// among the problems.
class ProgressionContentTest : public ::testing::Test {
protected:
    // Everything: the shipped database names the heroes' character data.
    ProgressionContentTest() : _db(QUILLO_TEST_CONTENT) { RegisterAllContent(_db); }

    // One line for each problem. It explains failed checks and is also the text searched for an
    // expected refusal.
    std::string Problems() const {
        std::string lines;
        for (const auto& p : _db.Problems()) lines += p.ToString() + "\n";
        return lines;
    }

    engine::AssetDatabase _db;
};

TEST_F(ProgressionContentTest, ShippedDatabaseAndCurveLoad) {
    const auto* database = _db.Load<GameDatabase>("database.json");
    const auto* curve = _db.Load<LevelProgress>("progress/player.json");
    ASSERT_NE(database, nullptr) << Problems();
    ASSERT_NE(curve, nullptr) << Problems();

    const auto& heroes = database->PlayableCharacters();
    // Has to stop the test on a wrong count, because the next lines index three heroes.
    ASSERT_EQ(heroes.size(), 3u);
    // Hero 0 starts unlocked, so a new player has someone to select.
    EXPECT_FALSE(heroes[0].LockedByDefault());
    EXPECT_TRUE(heroes[1].LockedByDefault());
    EXPECT_TRUE(heroes[2].LockedByDefault());

    using Type = GameDatabase::Upgrade::type;
    std::vector<Type> types;
    for (const auto& upgrade : database->Upgrades()) {
        types.push_back(upgrade.UpgradeType());
        EXPECT_GE(upgrade.Steps().size(), 2u) << upgrade.Name();
    }
    // The order matters as well as the set: players' upgrade levels are kept by position, so a
    // reordering would move bought steps to another upgrade.
    EXPECT_EQ(types, (std::vector<Type>{Type::Health, Type::Damage, Type::Shield}));

    EXPECT_GT(curve->LevelCap(), 1);
    EXPECT_GT(curve->GetExperienceByLevel(1), 0);
}

TEST_F(ProgressionContentTest, CurvesLoadByTypeAndBadCurvesAreReported) {
    struct Case {
        const char* json;
        int level;            // a level to ask for
        int experience;       // its requirement; -1: the file must be refused
        const char* problem;  // start of the expected problem line when refused
    };
    // The additive curve adds up growing steps: level 4 needs 100 + 110 + 120 + 130 = 460. Left
    // out, the scaling counts as 10, so level 2 needs 210. With -50 the steps are 100, 50, 0 and
    // -50, so the total drops from 150 to 100 at level 4 and the file is refused.
    const std::vector<Case> cases = {
        {R"({"type": "LevelProgress", "_baseExperience": 5, "_levelCap": 3})", 2, 0, nullptr},
        {R"({"type": "LevelProgressAdditive", "_baseExperience": 100, "_levelCap": 10, "_scaling": 10})", 4,
         460, nullptr},
        {R"({"type": "LevelProgressAdditive", "_baseExperience": 100, "_levelCap": 10})", 2, 210, nullptr},
        {R"({"type": "LevelProgressExponential", "_baseExperience": 50, "_levelCap": 6, "_exponent": 1.25,
             "_multiplier": 2})",
         2, 55, nullptr},
        {R"({"type": "LevelProgressAdditive", "_baseExperience": 100, "_levelCap": 10, "_scaling": -50})", 0,
         -1, "progress/curve.json: /_levelCap: the experience required falls"},
        {R"({"type": "LevelProgressAdditive", "_baseExperience": 100, "_levelCap": 0})", 0, -1,
         "progress/curve.json: /_levelCap: "},
        {R"({"type": "LevelProgressAdditive", "_baseExperience": -1, "_levelCap": 5})", 0, -1,
         "progress/curve.json: /_baseExperience: "},
        {R"({"type": "LevelProgressCubic", "_levelCap": 5})", 0, -1, "progress/curve.json: "},
    };
    for (const auto& c : cases) {
        // The rows share one path, so the curve loaded before must be dropped, and old problems
        // must go or they could satisfy a later search.
        _db.Clear();
        _db.ClearProblems();
        _db.AddMemoryFile("progress/curve.json", c.json);
        const auto* curve = _db.Load<LevelProgress>("progress/curve.json");
        if (c.experience >= 0) {
            ASSERT_NE(curve, nullptr) << c.json << "\n" << Problems();
            EXPECT_EQ(curve->GetExperienceByLevel(c.level), c.experience) << c.json;
        } else {
            EXPECT_EQ(curve, nullptr) << c.json;
            // Looks only for the start of the message, so the wording after the file and field may
            // change.
            EXPECT_NE(Problems().find(c.problem), std::string::npos) << c.problem << " not in\n"
                                                                     << Problems();
        }
    }
}

}  // namespace
