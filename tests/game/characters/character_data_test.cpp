// CharacterData read from content: the shipped kinds, defaults, named enumerations and content
// problems; the damage-animation and attack-input lookups, shouts and the prefab's Character.
#include "game/characters/character_data.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/anim_registration.h"
#include "engine/anim/animation_clip.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "engine/core/random.h"
#include "game/characters/character_content.h"
#include "game/content_registration.h"
#include "game/core/game_content.h"

namespace {

using Tolvern::FightSystem::hitType;
using healthType = CharacterData::healthType;
using shieldType = CharacterData::shieldType;

// Gives each test its own database. Most tests go through Read(), which replaces the content,
// loads one JSON text and leaves the reasons for a failure in Problems().
class CharacterDataTest : public ::testing::Test {
protected:
    // Everything content may name: the shipped kinds reach their moves and those reach effects.
    CharacterDataTest() : _db(QUILLO_TEST_CONTENT) {
        RegisterAllContent(_db);
        // A fixed seed makes the shout draws the same on every run, so the counts below can't fail
        // by chance.
        engine::Random::Seed(12345);
    }

    // One line per problem; used both for failure messages and for searching the text of a
    // problem.
    std::string Problems() const {
        std::string lines;
        for (const auto& p : _db.Problems()) lines += p.ToString() + "\n";
        return lines;
    }

    // Loads `json` as characters/test.json (afresh).
    const CharacterData* Read(const std::string& json) {
        // The data belongs to the database, and each call clears it, so finish with one result
        // before reading the next.
        _db.Clear();
        // Without this the first problem in the list could stem from an earlier text, and the
        // checks on front() would look at the wrong one.
        _db.ClearProblems();
        _db.AddMemoryFile("characters/test.json", json);
        // Null when the text has a content problem.
        return _db.Load<CharacterData>("characters/test.json");
    }

    engine::AssetDatabase _db;
};

TEST_F(CharacterDataTest, ShippedKindsLoadWithTheirModels) {
    struct Expect {
        healthType health;
        shieldType shield;
        int team;
        bool knockupResistant;
    };
    // The heavy is the one kind with a Block shield and with knock-up resistance, and the archer
    // the one counted in units, so each setting is seen at more than one value.
    const std::map<std::string, Expect> kinds = {
        {"knight", {healthType::Generic, shieldType::SecondaryHealth, 0, false}},
        {"grunt", {healthType::Generic, shieldType::SecondaryHealth, 1, false}},
        {"heavy", {healthType::Generic, shieldType::Block, 1, true}},
        {"archer", {healthType::Units, shieldType::SecondaryHealthUnits, 1, false}},
    };
    for (const auto& [name, expect] : kinds) {
        SCOPED_TRACE(name);
        const CharacterData* data = _db.Load<CharacterData>("characters/" + name + ".json");
        ASSERT_NE(data, nullptr) << Problems();
        EXPECT_EQ(data->HealthType(), expect.health);
        EXPECT_EQ(data->ShieldType(), expect.shield);
        EXPECT_EQ(data->DefaultTeam().Index(), expect.team);
        EXPECT_EQ(data->KnockedupResistant(), expect.knockupResistant);
        EXPECT_GT(data->Stats().Health(), 0);
        EXPECT_GT(data->Stats().Damage(), 0);
        EXPECT_GT(data->Stats().ForwardSpeed(), 0);
        EXPECT_NE(data->IdleAnimation().Animation().Get(), nullptr);
        EXPECT_NE(data->WalkAnimation().Animation().Get(), nullptr);
        // Foot steps fall at the start and the middle of the walk cycle, as fractions of the clip.
        EXPECT_EQ(data->FootStepsFrames(), (std::vector<float>{0.0f, 0.5f}));
        // Enemies are worth experience; the hero is not.
        EXPECT_EQ(data->Experience() > 0, name != "knight");
    }
    // Checked once after all kinds have loaded, so a problem in any of them fails here.
    EXPECT_TRUE(_db.Problems().empty()) << Problems();
}

TEST_F(CharacterDataTest, MissingFieldsKeepTheirDefaultsAndEnumsReadByName) {
    // Names one value of each enumeration that differs from its default. Only health and damage
    // are given as stats, because both must be above zero for the data to load.
    const CharacterData* data = Read(R"({
        "_stats": {"_health": 3, "_damage": 1},
        "_healthType": "Units", "_shieldType": "SecondaryHealthUnits",
        "_hurtAnimation": {"_animation": "clips/idle.json", "_wrapMode": "PingPong"}})");
    ASSERT_NE(data, nullptr) << Problems();
    EXPECT_EQ(data->HealthType(), healthType::Units);
    EXPECT_EQ(data->ShieldType(), shieldType::SecondaryHealthUnits);
    EXPECT_EQ(data->HurtAnimation().WrapMode(), engine::WrapMode::PingPong);
    EXPECT_TRUE(data->HurtAnimation().HasClip());

    // Defaults.
    EXPECT_EQ(data->Stats(), CharacterStats(3, 0, 0, 0, 0, 0, 0, 0, 1));
    EXPECT_FLOAT_EQ(data->InvincibilityTime(), 0);
    EXPECT_EQ(data->Experience(), 0);
    EXPECT_EQ(data->DefaultTeam().Index(), 0);
    EXPECT_FALSE(data->KnockedupResistant() || data->StunResistant());
    EXPECT_TRUE(data->Prefab().AssetEmpty());
    EXPECT_TRUE(data->Loot().Entries().empty());
    // An animation that is left out is still a usable object with its own defaults; it only has no
    // clip.
    EXPECT_FALSE(data->IdleAnimation().HasClip());
    EXPECT_FLOAT_EQ(data->IdleAnimation().Speed(), 1.0f);
    EXPECT_FLOAT_EQ(data->IdleAnimation().TransitionDuration(), 0.1f);
    EXPECT_EQ(data->IdleAnimation().WrapMode(), engine::WrapMode::Default);
    // This default is what the death shout in ShoutsPlayWithTheirChance relies on.
    EXPECT_FLOAT_EQ(data->HurtShout().Chances(), 0.25f);
    EXPECT_TRUE(data->HurtShout().Audios().empty());
    EXPECT_TRUE(data->Attack1().Empty() && data->Attack5().Empty());
    EXPECT_TRUE(data->OverrideStances().empty());
    EXPECT_TRUE(data->DeathTypes().DeathTypes().empty());
    // An index outside the list gives null, here because the list is empty.
    EXPECT_EQ(data->DeathTypes().GetSettings(0), nullptr);

    // The first text named both the health and the shield type, so their defaults need a second
    // read with neither.
    const CharacterData* empty = Read(R"({"_stats": {"_health": 1, "_damage": 1}})");
    ASSERT_NE(empty, nullptr) << Problems();
    EXPECT_EQ(empty->HealthType(), healthType::Generic);
    EXPECT_EQ(empty->ShieldType(), shieldType::Block);
}

TEST_F(CharacterDataTest, BadContentIsReportedAtItsField) {
    struct Case {
        const char* json;
        // Holds the file and the path of the field, so a problem reported at the wrong field fails
        // even if the message fits.
        const char* problem;  // start of the first problem line
    };
    // Each text breaks one rule and is otherwise valid. A health of 0.5 is above zero, so it
    // passes that check and is reported at "_healthType" because of the units. The last row shows
    // that an unknown field is an error and not ignored.
    const std::vector<Case> cases = {
        {R"({})", "characters/test.json: /_stats: missing"},
        {R"({"_stats": {"_damage": 1}})", "characters/test.json: /_stats/_health: must be > 0"},
        {R"({"_stats": {"_health": 0.5, "_damage": 1}, "_healthType": "Units"})",
         "characters/test.json: /_healthType: Units health needs"},
        {R"({"_stats": {"_health": 10}})", "characters/test.json: /_stats/_damage: must be > 0"},
        {R"({"_stats": {"_health": 10, "_damage": 1, "_shield": -2}})", "characters/test.json: /_stats/_shield: "},
        {R"({"_stats": {"_health": 10, "_damage": 1}, "_healthType": "Unit"})",
         "characters/test.json: /_healthType: unknown value"},
        {R"({"_stats": {"_health": 10, "_damage": 1}, "_hurtShout": {"_chances": 1.5}})",
         "characters/test.json: /_hurtShout/_chances: "},
        {R"({"_stats": {"_health": 10, "_damage": 1}, "_experience": -5})", "characters/test.json: /_experience: "},
        {R"({"_stats": {"_health": 10, "_damage": 1}, "_idleAnimation": {"_animation": "clips/none.json"}})",
         "characters/test.json: /_idleAnimation/_animation: "},
        {R"({"_stats": {"_health": 10, "_damage": 1}, "_walkSpeed": 3})", "characters/test.json: /_walkSpeed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // One bad field makes the whole load fail; no partly filled data is handed out.
        EXPECT_EQ(Read(c.json), nullptr);
        ASSERT_FALSE(_db.Problems().empty());
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" check.
        EXPECT_EQ(_db.Problems().front().ToString().rfind(c.problem, 0), 0u) << Problems();
    }
}

TEST_F(CharacterDataTest, DamageAnimationByHitType) {
    // The four speeds differ only to show which animation was returned; no clips are needed for
    // that. The shield's 4.5 must never turn up, since no hit type selects it.
    const CharacterData* data = Read(R"({"_stats": {"_health": 1, "_damage": 1},
        "_hurtAnimation": {"_speed": 1.5}, "_knockbackAnimation": {"_speed": 2.5},
        "_knockupAnimation": {"_speed": 3.5}, "_shieldAnimation": {"_speed": 4.5}})");
    ASSERT_NE(data, nullptr) << Problems();
    const std::vector<std::pair<hitType, float>> cases = {
        {hitType::Hit, 1.5f},
        {hitType::Knockback, 2.5f},
        {hitType::Knockup, 3.5f},
        {static_cast<hitType>(7), 1.5f},  // any other type: hurt
    };
    for (const auto& [type, speed] : cases)
        EXPECT_FLOAT_EQ(data->GetDamageAnimation(type).Speed(), speed) << static_cast<int>(type);
}

TEST_F(CharacterDataTest, AttackInputOfAMove) {
    using Move = CharacterData::Move;
    // Moves are the fight system's; these tests only need distinct move addresses.
    static const int tokens[6] = {};
    // The addresses point at plain integers, so they may be compared but never followed. The test
    // holds only as long as GetAttackInput() does no more than compare them.
    auto move = [](int i) { return reinterpret_cast<const Move*>(&tokens[i]); };
    CharacterData data;
    // The accessors return const references. Writing through them is allowed here because the data
    // itself is a non-const local.
    auto bind = [](const engine::AssetRef<Move>& slot, const Move* m) {
        const_cast<engine::AssetRef<Move>&>(slot).Set(m, "moves/m.json");
    };
    // Input C shares its move with input A; input E is empty.
    bind(data.Attack1(), move(1));
    bind(data.Attack2(), move(2));
    bind(data.Attack3(), move(1));
    bind(data.Attack4(), move(4));
    // The expected input is the slot's number counted from 1, with 0 for "no input". Move 1 sits
    // in slots 1 and 3 and must give 1.
    const std::vector<std::pair<const Move*, int>> cases = {
        {move(1), 1},  // the first match wins
        {move(2), 2},
        {move(4), 4},
        {move(5), 0},  // not bound
        {nullptr, 0},  // no move is no input, although input E is empty
    };
    for (const auto& [m, input] : cases) EXPECT_EQ(data.GetAttackInput(m), input);
}

TEST_F(CharacterDataTest, ShoutsPlayWithTheirChance) {
    // The attack shout has a chance but no sounds, and the death shout has a sound but no chance,
    // so the latter falls back on the default.
    const CharacterData* data = Read(R"({"_stats": {"_health": 1, "_damage": 1},
        "_battleCryShout": {"_chances": 1, "_audios": [{"_volume": 0.2}, {"_volume": 0.4}]},
        "_hurtShout": {"_chances": 0, "_audios": [{"_volume": 0.2}]},
        "_attackShout": {"_chances": 1},
        "_deathShout": {"_audios": [{"_volume": 0.2}]}})");
    ASSERT_NE(data, nullptr) << Problems();
    const int draws = 4000;
    auto plays = [&](const CharacterData::Shouting& shout) {
        int n = 0;
        // Choose() returns null when the shout stays silent, so the comparison adds 1 for each
        // draw that plays.
        for (int i = 0; i < draws; ++i) n += shout.Choose() != nullptr;
        return n;
    };
    EXPECT_EQ(plays(data->BattleCryShout()), draws);  // chance 1: always
    EXPECT_EQ(plays(data->HurtShout()), 0);           // chance 0: never
    EXPECT_EQ(plays(data->AttackShout()), 0);         // no sounds: never
    // With 4000 draws at 0.25 the standard deviation of the share is about 0.007, so 0.03 leaves
    // more than four of them on either side.
    EXPECT_NEAR(plays(data->DeathShout()) / double(draws), 0.25, 0.03);  // the default chance

    // Both sounds of a list are used.
    std::map<float, int> picked;
    // The two sounds are told apart by their volume. The chance of 1 means Choose() gives a sound
    // each time, so the result can be used without a check.
    for (int i = 0; i < 200; ++i) ++picked[data->BattleCryShout().Choose()->Volume()];
    EXPECT_EQ(picked.size(), 2u);
}

// Stands for the Character on a template root (the real one is registered by the character side).
class PrefabProbe : public engine::Component {
    QUILLO_COMPONENT(PrefabProbe)
};

TEST_F(CharacterDataTest, CharacterPrefabIsTheComponentOnTheTemplateRoot) {
    // Has to come before a template that names the component is loaded.
    engine::ComponentRegistry::Register<PrefabProbe>();
    engine::AssetDatabase& main = engine::AssetDatabase::Main();
    main.SetRoot(QUILLO_TEST_CONTENT);
    engine::RegisterTemplateTypes(main);
    // Three shapes of template: the component on the root, the same root reached through another
    // template, and the component on a child only.
    const std::pair<const char*, const char*> probes[] = {
        {"templates/probe_unit.json", R"({"name": "Unit", "components": [{"type": "PrefabProbe"}]})"},
        {"templates/probe_nested.json", R"({"template": "templates/probe_unit.json", "name": "Boss"})"},
        {"templates/probe_plain.json", R"({"name": "Rock", "children": [
        {"name": "Child", "components": [{"type": "PrefabProbe"}]}]})"},
    };
    // The templates go into the main database once, and into the fixture's own database again
    // after each Clear() below.
    for (const auto& [path, text] : probes) main.AddMemoryFile(path, text);

    struct Case {
        const char* prefab;
        bool found;
    };
    const std::vector<Case> cases = {
        {"", false},
        {"templates/probe_unit.json", true},
        {"templates/probe_nested.json", true},  // on the root of a nested template
        {"templates/probe_plain.json", false},  // only on a child
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        _db.Clear();
        _db.ClearProblems();
        for (const auto& [path, text] : probes) _db.AddMemoryFile(path, text);
        // The text is put together around the path, so the case with an empty path still has a
        // "_prefab" field, only with nothing in it.
        _db.AddMemoryFile("characters/test.json",
                          std::string(R"({"_stats": {"_health": 1, "_damage": 1}, "_prefab": {"_path": ")") +
                              c.prefab + R"("}})");
        const CharacterData* data = _db.Load<CharacterData>("characters/test.json");
        ASSERT_NE(data, nullptr) << Problems();
        // Only the root counts: a component on a child is not found.
        EXPECT_EQ(data->GetCharacterPrefab<PrefabProbe>() != nullptr, c.found);
        // The plain template is loaded although it has no character on its root, so a missing
        // character does not mean a missing template.
        EXPECT_EQ(data->PrefabTemplate() != nullptr, c.found || std::string(c.prefab) == "templates/probe_plain.json");
    }
    // A prefab path that names no template is a content problem of the data at "_prefab/_path".
    EXPECT_EQ(Read(R"({"_stats": {"_health": 1, "_damage": 1}, "_prefab": {"_path": "templates/probe_missing.json"}})"),
              nullptr);
    // The problem has to name the field of the character data, not only the missing file.
    EXPECT_NE(Problems().find("characters/test.json: /_prefab/_path: missing asset 'templates/probe_missing.json'"),
              std::string::npos)
        << Problems();
    // The main database is shared by the whole process, so it is emptied to keep the probe
    // templates out of other tests.
    main.Clear();
    main.ClearProblems();
}

}  // namespace
