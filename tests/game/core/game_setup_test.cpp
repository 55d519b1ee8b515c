/*
 * Reads game setups from JSON and checks the values, the defaults and the problems reported for
 * bad content. Most tests parse the content folder's setup.json afresh and may edit their copy
 * before the reader fills a GameSetup from it. Mistakes are gathered in a list, each with a file
 * and a pointer, so a test can look for one of them. The layer and default tests need no JSON.
 */
#include "game/core/game_setup.h"

#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/json_binder.h"
#include "engine/core/random.h"

namespace {

// Reads the file on each call, so a test can change its document without affecting another. A
// missing or malformed file makes the parser throw, which fails the test.
nlohmann::json LoadSetupJson() {
    std::ifstream in(std::string(QUILLO_TEST_CONTENT) + "/setup.json");
    return nlohmann::json::parse(in);
}

std::vector<engine::ContentProblem> ReadSetup(const nlohmann::json& doc, GameSetup& setup) {
    std::vector<engine::ContentProblem> problems;
    // The name given here is what problems report as their file; the mistakes test matches on it.
    engine::JsonReader reader(doc, "setup.json", problems);
    reader.Read(setup);
    return problems;
}

TEST(SingleLayerTest, SetAcceptsOnlyLayersOneToThirtyOne) {
    struct Case { int set; int expectedIndex; };
    // One layer goes through all cases in order, and a refused value keeps the last accepted one:
    // 0, 32 and -1 all leave the 5.
    const Case cases[] = {{5, 5}, {0, 5}, {32, 5}, {-1, 5}, {31, 31}, {1, 1}};
    SingleLayer layer;
    EXPECT_EQ(layer.LayerIndex(), 0);
    for (const auto& c : cases) {
        layer.Set(c.set);
        EXPECT_EQ(layer.LayerIndex(), c.expectedIndex) << "Set(" << c.set << ")";
    }
    layer.Set(31);
    // 1 shifted by 31 does not fit a signed 32-bit int, so the mask must be unsigned.
    EXPECT_EQ(layer.Mask(), 2147483648u);
    EXPECT_EQ(SingleLayer(3).Mask(), 8u);
}

TEST(GameSetupTest, ShippedSetupLoadsCleanly) {
    GameSetup setup;
    const auto problems = ReadSetup(LoadSetupJson(), setup);
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    EXPECT_GT(setup.GravityMultiplier(), 0.0f);
    EXPECT_LT(setup.MaximumGravity(), 0.0f);
    // Fatal, because other tests here address the team at index 1.
    ASSERT_GE(setup.Teams().size(), 2u);
    // Every team's own layer is outside its targets, and the player team's layer is a real layer.
    for (const auto& team : setup.Teams()) EXPECT_EQ(team.SelfLayer().Mask() & team.TargetsLayer(), 0u);
    EXPECT_NE(setup.PlayerTeam().Team(setup).SelfLayer().LayerIndex(), 0);
    // Masks authored as layer lists: walls, breakables and every team's characters block movement.
    EXPECT_EQ(setup.ObstacleLayer(), (1u << 4) | (1u << 6) | (1u << 7) | (1u << 8) | (1u << 9));
    EXPECT_EQ(setup.AutoTargetShape(), GameSetup::physicCastType::Sphere);
}

TEST(GameSetupTest, NewSetupHasConstructorDefaults) {
    const GameSetup setup;
    EXPECT_FLOAT_EQ(setup.LevelUpFreezeTime(), 1.0f);
    EXPECT_FLOAT_EQ(setup.GlobalDrag(), 1.0f);
    EXPECT_FLOAT_EQ(setup.BlobShadowOffset(), 0.05f);
    EXPECT_FLOAT_EQ(setup.InteractableInteractiongRange(), 1.0f);
    EXPECT_EQ(setup.SkillsPerRow(), 3);
    EXPECT_EQ(setup.SkillPointsByLevelUp(), 1);
    EXPECT_EQ(setup.UiSettings().UnlockableSkills(), 4);
    EXPECT_FLOAT_EQ(setup.UiSettings().FlashDamageOpacity(), 0.5f);
    EXPECT_EQ(setup.PickableSetting().MaxBounces(), 1);
    EXPECT_FLOAT_EQ(setup.PickableSetting().ForcesDrag(), 0.5f);
    const GameSetup::EquipmentLevel level;
    EXPECT_EQ(level.UiColor(), glm::vec4(1.0f));
    EXPECT_STREQ(GameSetup::AnimationSettings::KnockUp, "Knockup");
}

TEST(GameSetupTest, ContentMistakesAreNamedByPointer) {
    // The first pointer says where the document is changed, the last where the problem must be
    // reported.
    struct Case { const char* pointer; nlohmann::json value; const char* where; };
    // The pointers differ in the team row: 9 is a proper integer and wrong only against the list
    // of teams, so the reference as a whole is reported.
    const Case cases[] = {
        {"/_teams/1/_selfLayer/_layerIndex", "seven", "/_teams/1/_selfLayer/_layerIndex"},
        {"/_autoTargetShape", "Cone", "/_autoTargetShape"},
        {"/_maximumGravity", 5.0, "/_maximumGravity"},
        {"/_inputLeniency", 1.5, "/_inputLeniency"},
        {"/_playerTeam/_index", 9, "/_playerTeam"},
    };
    for (const auto& c : cases) {
        // A fresh document per case, so each holds a single planted mistake.
        nlohmann::json doc = LoadSetupJson();
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        GameSetup setup;
        const auto problems = ReadSetup(doc, setup);
        bool found = false;
        for (const auto& p : problems) found |= p.pointer == c.where && p.file == "setup.json";
        EXPECT_TRUE(found) << c.pointer << " was not reported";
    }
}

TEST(GameSetupTest, RandomDeathIndexStaysInRangeAndCoversIt) {
    nlohmann::json doc = LoadSetupJson();
    // Replaces the death types with three known ones, so the valid range is 0 to 2 whatever the
    // content folder holds.
    doc["_deathTypes"] = nlohmann::json::array(
        {{{"_name", "A"}}, {{"_name", "B"}}, {{"_name", "C"}}});
    GameSetup setup;
    ReadSetup(doc, setup);
    ASSERT_EQ(setup.DeathTypes().size(), 3u);
    // A fixed seed makes the draws repeatable; with 300 of them over three values, a fair pick has
    // practically no chance of missing one.
    engine::Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int index = setup.GetRandomDeathIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(GameSetupTest, TeamReferenceLooksTheTeamUpInTheSetup) {
    GameSetup setup;
    ReadSetup(LoadSetupJson(), setup);
    // The reference is made from an index alone and gets its team from the setup passed in.
    // Comparing addresses shows that it returns the setup's own team, not a copy.
    const Tolvern::FightSystem::TeamSettingsReference ref(1);
    EXPECT_EQ(ref.Index(), 1);
    EXPECT_EQ(&ref.Team(setup), &setup.GetTeam(1));
    EXPECT_EQ(Tolvern::FightSystem::TeamSettingsReference().Index(), 0);
}

}  // namespace
