// The database's index rules, upgrade accumulation, its skill lists, its weapons (ids, random
// weapons by level), what loading its content reports, and the rules across files on equipment
// levels.
#include "game/progression/game_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <map>

#include "engine/assets/asset_database.h"
#include "engine/core/random.h"
#include "game/content_registration.h"
#include "game/core/tools/equipment_level_reference.h"
#include "game/progression/move_skill.h"
#include "game/progression/progression_content.h"
#include "game/progression/skill.h"
#include "game/progression/weapon_item.h"
#include "tests/game/persistence/temp_folder.h"

namespace {

using Upgrade = GameDatabase::Upgrade;
using Step = Upgrade::Step;

// Four heroes against two upgrades, so ids 2 and 3 are valid in one list and past the end of the
// other, which shows the two overflow rules side by side.
GameDatabase FourHeroesTwoUpgrades() {
    return GameDatabase(
        {{"First", 0, false}, {"Second", 100, true}, {"Third", 200, true}, {"Fourth", 300, true}},
        {Upgrade("Health", Upgrade::type::Health, {{10, 10.0f}, {20, 15.0f}, {30, 25.0f}}),
         Upgrade("Damage", Upgrade::type::Damage, {{50, 0.1f}})});
}

// Looks each id up in both lists, and again in an empty database. There the rule that too large an
// id gives the last hero has no hero to give, so the result must be null rather than an access
// before the list's start.
TEST(GameDatabaseTest, IndexRules) {
    const GameDatabase db = FourHeroesTwoUpgrades();
    const GameDatabase empty;
    struct Case {
        int id;
        const char* hero;     // nullptr: no hero
        const char* upgrade;  // nullptr: no upgrade
    };
    // Heroes beyond the last give the last one; upgrades beyond the last give none.
    const std::vector<Case> cases = {
        {-2, nullptr, nullptr}, {-1, nullptr, nullptr}, {0, "First", "Health"},  {1, "Second", "Damage"},
        {2, "Third", nullptr},  {3, "Fourth", nullptr}, {99, "Fourth", nullptr},
    };
    for (const auto& c : cases) {
        const auto* hero = db.GetPlayableCharacter(c.id);
        const auto* upgrade = db.GetUpgrade(c.id);
        if (c.hero) {
            // Stops the test here when the hero is missing, because the next line dereferences the
            // pointer.
            ASSERT_NE(hero, nullptr) << c.id;
            EXPECT_EQ(hero->Name(), c.hero);
        } else {
            EXPECT_EQ(hero, nullptr) << "hero " << c.id;
        }
        if (c.upgrade) {
            ASSERT_NE(upgrade, nullptr) << c.id;
            EXPECT_EQ(upgrade->Name(), c.upgrade);
        } else {
            EXPECT_EQ(upgrade, nullptr) << "upgrade " << c.id;
        }
        EXPECT_EQ(empty.GetPlayableCharacter(c.id), nullptr) << c.id;
        EXPECT_EQ(empty.GetUpgrade(c.id), nullptr) << c.id;
    }
}

// GetStep gives a single step or null, while GetAccumulatedAmount sums the steps from 0 up to and
// including the level: 10, then 10 + 15 = 25, then 25 + 25 = 50. From level 3 on there is no step
// left to buy, but the sum stays at 50.
TEST(GameDatabaseTest, StepsAndAccumulatedAmounts) {
    const Upgrade health("Health", Upgrade::type::Health, {{10, 10.0f}, {20, 15.0f}, {30, 25.0f}});
    // An upgrade without steps has no nearest end to fall back on: each level must give a null
    // step and an amount of 0.
    const Upgrade none("Nothing yet", Upgrade::type::Shield, {});
    struct Case {
        int level;
        int stepCost;  // cost of GetStep(level); -1: no step
        float accumulated;
    };
    // Levels outside the steps come from saved data: they read as the nearest end, never past it.
    const std::vector<Case> cases = {
        {-5, -1, 0.0f}, {-1, -1, 0.0f}, {0, 10, 10.0f},    {1, 20, 25.0f},
        {2, 30, 50.0f}, {3, -1, 50.0f}, {1000, -1, 50.0f},
    };
    for (const auto& c : cases) {
        const Step* step = health.GetStep(c.level);
        // -1 can stand for "no step" because it is not a valid cost: a negative _cost is reported
        // when content is loaded, as a later test checks.
        EXPECT_EQ(step ? step->Cost() : -1, c.stepCost) << "level " << c.level;
        EXPECT_FLOAT_EQ(health.GetAccumulatedAmount(c.level), c.accumulated) << "level " << c.level;
        EXPECT_EQ(none.GetStep(c.level), nullptr);
        EXPECT_EQ(none.GetAccumulatedAmount(c.level), 0.0f);
    }
}

// Runs the same steps through three upgrade types. Level 1 covers both steps, 4 + 6 = 10, and the
// 10 must appear in the one field that belongs to the type, with zeros elsewhere. Comparing whole
// CharacterStats objects catches an amount that also leaks into another stat.
TEST(GameDatabaseTest, AccumulatedStatsFillOnlyTheUpgradesStat) {
    const std::vector<Step> steps = {{10, 4.0f}, {20, 6.0f}};
    struct Case {
        Upgrade::type type;
        CharacterStats expected;
    };
    const std::vector<Case> cases = {
        {Upgrade::type::Health, CharacterStats(10, 0, 0, 0, 0, 0, 0, 0, 0)},
        {Upgrade::type::Shield, CharacterStats(0, 10, 0, 0, 0, 0, 0, 0, 0)},
        {Upgrade::type::Damage, CharacterStats(0, 0, 0, 0, 0, 0, 0, 0, 10)},
    };
    for (const auto& c : cases) {
        const Upgrade upgrade("u", c.type, steps);
        EXPECT_EQ(upgrade.GetAccumulatedStats(1), c.expected) << upgrade.GetAccumulatedStats(1).ToString();
        // Level -1 lies below the first step, so no step counts and the result equals default
        // stats.
        EXPECT_EQ(upgrade.GetAccumulatedStats(-1), CharacterStats());
    }
}

// Ids are positions in the order of AddWeapon: a is 0, b is 1 and c is 2, whatever their levels.
TEST(GameDatabaseTest, WeaponIdsAndRandomWeaponsOfALevel) {
    // `stranger` gets the same level as a and c but is never added. Its id of -1 shows that
    // weapons are told apart by address, not by equal contents.
    WeaponItem a, b, c, stranger;
    a.SetLevel(0);
    b.SetLevel(1);
    c.SetLevel(0);
    stranger.SetLevel(0);
    GameDatabase db;
    db.AddWeapon(&a);
    db.AddWeapon(&b);
    db.AddWeapon(&c);
    EXPECT_EQ(db.GetWeaponId(&a), 0);
    EXPECT_EQ(db.GetWeaponId(&c), 2);
    EXPECT_EQ(db.GetWeaponId(&stranger), -1);
    EXPECT_EQ(db.GetWeaponId(nullptr), -1);

    struct Case {
        int level;
        std::vector<const WeaponItem*> among;  // empty: none of that level
    };
    // Level 2 has no weapon here and -1 is no level at all; both must draw null instead of falling
    // back to another level.
    const Case cases[] = {{0, {&a, &c}}, {1, {&b}}, {2, {}}, {-1, {}}};
    // A fixed seed makes the draws the same in each run, so the count check below does not fail by
    // chance.
    engine::Random::Seed(7);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        // Null counts as a key too, so a draw that finds no weapon is recorded like the others.
        std::map<const WeaponItem*, int> drawn;
        for (int i = 0; i < 400; ++i) ++drawn[db.GetRandomItemByLevel(EquipmentLevelReference(k.level))];
        if (k.among.empty()) {
            // A single key, and that key null: all 400 draws came back empty.
            EXPECT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn.begin()->first, nullptr);
            continue;
        }
        // Must come before the loop below, because drawn[w] inserts an entry for a weapon that was
        // never drawn and would make the size look right.
        EXPECT_EQ(drawn.size(), k.among.size()) << "only weapons of the level, every one of them";
        // Allows 60 draws below an even share: with two weapons each needs more than 400 / 2 - 60
        // = 140, with one weapon more than 340. The cast keeps the arithmetic signed.
        for (const WeaponItem* w : k.among) EXPECT_GT(drawn[w], 400 / static_cast<int>(k.among.size()) - 60);
    }
}

// A database file read through the asset database, with the shipped file shadowed.
class GameDatabaseContentTest : public ::testing::Test {
protected:
    GameDatabaseContentTest() : _db(QUILLO_TEST_CONTENT) { RegisterProgressionContent(_db); }

    // Puts the text under the shipped file's name and loads it. For refused content the result is
    // null, and the reasons can then be read through Problems().
    const GameDatabase* Load(const std::string& text) {
        _db.AddMemoryFile("database.json", text);
        return _db.Load<GameDatabase>("database.json");
    }
    // Turns each problem into one line of the form "file: pointer: message", which the tests match
    // by its start.
    std::vector<std::string> Problems() const {
        std::vector<std::string> lines;
        for (const auto& p : _db.Problems()) lines.push_back(p.ToString());
        return lines;
    }

    engine::AssetDatabase _db;
};

TEST_F(GameDatabaseContentTest, ReadsHeroesAndUpgradesByFieldName) {
    const GameDatabase* db = Load(R"({
        "_playableCharacters": [{"_name": "A", "_price": 0, "_lockedByDefault": false},
                                {"_name": "B", "_price": 40}],
        "_upgrades": [{"_name": "Might", "_icon": "might", "_upgradeType": "Damage", "_description": "d",
                       "_steps": [{"_cost": 5, "_amount": 0.5}, {"_cost": 9, "_amount": 0.25}]}]})");
    // On failure this prints the reported problems, which say why the database was refused.
    ASSERT_NE(db, nullptr) << ::testing::PrintToString(Problems());
    ASSERT_EQ(db->PlayableCharacters().size(), 2u);
    EXPECT_FALSE(db->PlayableCharacters()[0].LockedByDefault());
    EXPECT_TRUE(db->PlayableCharacters()[1].LockedByDefault());  // heroes are locked unless said otherwise
    EXPECT_EQ(db->PlayableCharacters()[1].Price(), 40);
    ASSERT_EQ(db->Upgrades().size(), 1u);
    EXPECT_EQ(db->Upgrades()[0].UpgradeType(), Upgrade::type::Damage);
    EXPECT_EQ(db->Upgrades()[0].Icon(), "might");
    // Level 1 includes both steps: 0.5 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(db->Upgrades()[0].GetAccumulatedAmount(1), 0.75f);
}

// One bad value is enough to refuse the whole database, and the problem line must name the place
// where it stands.
TEST_F(GameDatabaseContentTest, BadContentIsReportedAtItsPointer) {
    struct Case {
        const char* json;
        const char* problem;  // start of the expected problem line
    };
    // The first case leaves out _lockedByDefault, which then means locked, so the database has no
    // hero to start with; the problem points at the list, not at one hero. The later cases state
    // an unlocked hero, so that this rule does not add a problem of its own.
    const std::vector<Case> cases = {
        {R"({"_playableCharacters": [{"_name": "A", "_price": 0}]})",
         "database.json: /_playableCharacters: "},
        {R"({"_playableCharacters": [{"_name": "A", "_price": -5, "_lockedByDefault": false}]})",
         "database.json: /_playableCharacters/0/_price: "},
        {R"({"_playableCharacters": [{"_name": "", "_lockedByDefault": false}]})",
         "database.json: /_playableCharacters/0/_name: "},
        {R"({"_playableCharacters": [{"_name": "A", "_lockedByDefault": false}],
             "_upgrades": [{"_name": "U", "_upgradeType": "Speed"}]})",
         "database.json: /_upgrades/0/_upgradeType: "},
        {R"({"_playableCharacters": [{"_name": "A", "_lockedByDefault": false}],
             "_upgrades": [{"_name": "U", "_steps": [{"_cost": -1, "_amount": 1}]}]})",
         "database.json: /_upgrades/0/_steps/0/_cost: "},
        {R"({"_playableCharacters": [{"_name": "A", "_lockedByDefault": false}],
             "_weapons": ["items/iron_sword.json", "items/iron_sword.json"]})",
         "database.json: /_weapons: \"items/iron_sword.json\" is listed twice"},
        {R"({"_playableCharacters": [{"_name": "A", "_lockedByDefault": false}], "_weapons": [""]})",
         "database.json: /_weapons: entry 0 names no weapon"},
    };
    for (const auto& c : cases) {
        // A database loaded under the same file name, or a problem left by the case before, could
        // otherwise answer for this case.
        _db.Clear();
        _db.ClearProblems();
        EXPECT_EQ(Load(c.json), nullptr) << c.json;
        bool found = false;
        // rfind(prefix, 0) == 0 is a "starts with" test. Where a case ends at the pointer, the
        // wording after it may change freely, and further problems beside the expected one are
        // allowed.
        for (const auto& line : Problems()) found |= line.rfind(c.problem, 0) == 0;
        EXPECT_TRUE(found) << c.problem << " not among " << ::testing::PrintToString(Problems());
    }
}


// The skill lists of a database, with skill and move files of its own.
class GameDatabaseSkillsTest : public ::testing::Test {
protected:
    // Registers all content rather than the progression types alone, because these databases refer
    // to character and move files as well as skills.
    GameDatabaseSkillsTest() : _db(QUILLO_TEST_CONTENT) {
        RegisterAllContent(_db);
        AddFiles();
    }
    // Supplies four move skills that share one move, a StrikeSkill, and a move skill whose only
    // move is for the knight. Its own method, since the test of bad lists needs the files again
    // after each Clear.
    void AddFiles() {
        _db.AddMemoryFile("moves/test_m.json", R"({"_id": "M"})");
        for (const char* name : {"a", "b", "c", "signature"})
            _db.AddMemoryFile(std::string("skills/test_") + name + ".json",
                              std::string(R"({"type": "MoveSkill", "_name": ")") + name + R"(", "_move": "moves/test_m.json"})");
        _db.AddMemoryFile("skills/test_strike.json", R"({"type": "StrikeSkill", "_name": "strike"})");
        _db.AddMemoryFile("skills/test_knight_only.json", R"({"type": "MoveSkill", "_name": "k",
            "_heroMoves": [{"_hero": "characters/knight.json", "_move": "moves/test_m.json"}]})");
    }
    // `skills` is pasted into the JSON object after the heroes, so it must consist of complete
    // "key": value members without a trailing comma. Both heroes name a character file, which
    // gives the mandatory skill something to be checked against.
    const GameDatabase* Load(const std::string& skills) {
        _db.AddMemoryFile("database.json", R"({"_playableCharacters": [
            {"_name": "Brenna", "_object": "characters/knight.json", "_lockedByDefault": false},
            {"_name": "Talia", "_object": "characters/talia.json"}], )" + skills + "}");
        return _db.Load<GameDatabase>("database.json");
    }
    // Tests compare the result by address with what the database returns, which relies on the
    // asset database giving the same object for the same path.
    const ::Skill* Named(const char* name) { return _db.Load<::Skill>(std::string("skills/test_") + name + ".json"); }
    std::vector<std::string> Problems() const {
        std::vector<std::string> lines;
        for (const auto& p : _db.Problems()) lines.push_back(p.ToString());
        return lines;
    }

    engine::AssetDatabase _db;
};

// Skills in the list use their index as id and the mandatory skill has the fixed id -2. Unlike
// heroes, where an id past the end gives the last one, an unknown skill id must give null.
TEST_F(GameDatabaseSkillsTest, SkillIdsAreIndicesAndIdsOutsideTheListAreRefused) {
    const GameDatabase* db = Load(R"("_mandatorySkill": "skills/test_signature.json",
        "_skills": ["skills/test_a.json", "skills/test_b.json", "skills/test_c.json"])");
    ASSERT_NE(db, nullptr) << ::testing::PrintToString(Problems());
    ASSERT_EQ(db->SkillCount(), 3);
    struct Case {
        int id;
        const ::Skill* skill;
    };
    const Case cases[] = {
        {0, Named("a")}, {2, Named("c")}, {-2, Named("signature")},
        {-1, nullptr}, {-3, nullptr}, {3, nullptr}, {99, nullptr},  // never the last skill
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(db->GetSkill(c.id), c.skill);
        // The way back from skill to id is checked just for ids that have a skill; null itself
        // maps to -1, as the end of the test shows.
        if (c.skill) EXPECT_EQ(db->GetSkillId(c.skill), c.id);
    }
    EXPECT_EQ(static_cast<const ::Skill*>(db->MandatorySkill()), Named("signature"));
    // The strike skill loads without trouble from its own file, but no list of this database names
    // it.
    EXPECT_EQ(db->GetSkillId(Named("strike")), -1) << "not in the database";
    EXPECT_EQ(db->GetSkillId(nullptr), -1);
}

TEST_F(GameDatabaseSkillsTest, ASkillListedTwiceOrForMovesOnlyOrAMandatorySkillAHeroCannotPlayIsReported) {
    struct Case {
        const char* skills;
        const char* problem;  // start of the expected problem line
    };
    // In the first case index 2 repeats index 0, and the later position is the one reported. In
    // the third, the skill has a move for the knight, who is Brenna, but none for Talia; that she
    // is still locked does not excuse her from the rule.
    const Case cases[] = {
        {R"("_skills": ["skills/test_a.json", "skills/test_b.json", "skills/test_a.json"])",
         "database.json: /_skills: skill 2 (skills/test_a.json) is listed twice"},
        {R"("_skills": ["skills/test_a.json", "skills/test_strike.json"])",
         "database.json: /_skills: skill 1 (skills/test_strike.json) cannot be unlocked"},
        {R"("_mandatorySkill": "skills/test_knight_only.json")",
         "database.json: /_mandatorySkill: has no move for hero \"Talia\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skills);
        _db.Clear();
        _db.ClearProblems();
        // Added again after Clear, so that each case finds its skill and move files whatever Clear
        // has dropped.
        AddFiles();
        EXPECT_EQ(Load(c.skills), nullptr);
        bool found = false;
        for (const auto& line : Problems()) found |= line.rfind(c.problem, 0) == 0;
        EXPECT_TRUE(found) << c.problem << " not among " << ::testing::PrintToString(Problems());
    }
}

// Rules across files, run by the content check: an equipment item's level must be one of the setup's,
// and a level a statue's item table can draw must have a weapon in the database.
TEST(EquipmentContentRulesTest, LevelsOutsideTheSetupAndLevelsWithoutWeaponsAreReported) {
    // Two levels are defined, so the valid indices are 0 and 1. The other fields keep the setup
    // itself free of problems, which matters because the complete problem list is compared below.
    const char* setup = R"({"_gravityMultiplier": 2, "_maximumGravity": -30, "_deathTypes": [{"_name": "Fall"}],
                            "_teams": [{"_name": "T", "_selfLayer": {"_layerIndex": 6}}],
                            "_equipmentLevelSettings": {"_levels": [{"_name": "Common"}, {"_name": "Rare"}]},
                            "_database": "database.json"})";
    const char* database = R"({"_playableCharacters": [{"_name": "A", "_lockedByDefault": false}],
                               "_weapons": ["items/w.json"]})";
    auto weapon = [](int level) {
        return R"({"type": "WeaponItem", "_name": "W", "_level": {"_index": )" + std::to_string(level) + "}}";
    };
    // The table has two chances: the first draws level 0 in each case, the second the given level.
    // With statue(0), a missing level 0 weapon is therefore reported twice, at indices 0 and 1.
    auto statue = [](int level) {
        return R"({"type": "StatueUpgradeItem", "_name": "S", "_items": {"_chances": [{"_item": {"_index": 0}},
                  {"_item": {"_index": )" + std::to_string(level) + "}}]}}";
    };
    struct Case {
        std::string weapon, armour, statue;
        std::vector<std::string> problems;
    };
    const std::string noLevel0 = "no weapon of the game database has equipment level 0";
    // The first case shows that level 1 needs no weapon as long as no statue can draw it. In the
    // second the only weapon has level 2, which is outside the setup and also leaves level 0
    // without a weapon, hence three problems. In the last, level 1 is valid in the setup, and just
    // the missing weapon is reported.
    const Case cases[] = {
        {weapon(0), R"({"type": "ArmorItem", "_name": "A", "_level": {"_index": 1}})", statue(0), {}},
        {weapon(2), R"({"type": "ArmorItem", "_name": "A"})", statue(0),
         {"items/w.json: /_level/_index: equipment level 2 is not one of the setup's 2 equipment levels",
          "statues/s.json: /_items/_chances/0/_item/_index: " + noLevel0,
          "statues/s.json: /_items/_chances/1/_item/_index: " + noLevel0}},
        {weapon(0), R"({"type": "ArmorItem", "_name": "A", "_level": {"_index": 5}})", statue(0),
         {"items/a.json: /_level/_index: equipment level 5 is not one of the setup's 2 equipment levels"}},
        {weapon(0), R"({"type": "ArmorItem", "_name": "A"})", statue(1),
         {"statues/s.json: /_items/_chances/1/_item/_index: no weapon of the game database has equipment level 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problems.empty() ? "clean" : c.problems.front());
        // A folder of its own as the content root keeps the shipped files out, so the check sees
        // the five memory files added below.
        TempFolder folder;
        engine::AssetDatabase db(folder.Path());
        RegisterAllContent(db);
        db.AddMemoryFile("setup.json", setup);
        db.AddMemoryFile("database.json", database);
        db.AddMemoryFile("items/w.json", c.weapon);
        db.AddMemoryFile("items/a.json", c.armour);
        db.AddMemoryFile("statues/s.json", c.statue);
        std::vector<std::string> lines;
        // CheckAll goes through the content without a Load call for each file, so rules between
        // files that do not refer to each other are covered too.
        for (const auto& p : db.CheckAll()) lines.push_back(p.ToString());
        // Compares the complete list, so an additional problem or a different order fails as well.
        EXPECT_EQ(lines, c.problems);
    }
}

}  // namespace
