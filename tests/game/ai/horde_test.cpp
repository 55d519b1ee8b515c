// HordeSpawner, HordeData and HordesDatabase: creation of the hidden horde, the release timers,
// pause, the outcome, the choice of the horde level and the content checks.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "game/ai/horde_data.h"
#include "game/ai/horde_spawner.h"
#include "game/ai/hordes_database.h"
#include "game/characters/character.h"
#include "game/content_registration.h"
#include "game/core/game_manager.h"
#include "tests/game/characters/character_test_fixture.h"
#include "tests/support/world_fixture.h"

namespace {

// The spawner recognises the player's character by a component of this registered name.
class PlayerControllerStandIn : public engine::Component {
public:
    std::string_view TypeName() const override { return "PlayerController"; }
};

// The data's _prefab and the template refer to each other by path: this text names
// templates/test/horde_unit.json, and SetUp builds that template around
// characters/horde_unit.json. Both texts therefore have to be registered before either is loaded.
const char* kUnitData = R"({
  "_stats": {"_health": 10, "_damage": 1, "_forwardSpeed": 5, "_rotationSpeed": 10},
  "_defaultTeam": {"_index": 1},
  "_idleAnimation": {"_animation": "clips/test_a.json"},
  "_prefab": {"_path": "templates/test/horde_unit.json"}
})";

// The characters are made from their data's template, which the program's asset database loads:
// the fixture's content goes there.
class HordeTest : public WorldFixture {
protected:
    HordeTest() : WorldFixture({.database = HeadlessWorld::Database::Main}) {}

    void SetUp() override {
        using namespace character_test;
        // Texts go in first and loading starts afterwards, because the manager's template names
        // setup.json, which names clips and so on. A file added after the Instantiate below would
        // come too late for it.
        engine::AssetDatabase& db = Content();
        db.AddMemoryFile("setup.json", kSetup);
        db.AddMemoryFile("clips/test_a.json", Clip("Loop"));
        db.AddMemoryFile("clips/test_d.json", Clip("ClampForever"));  // the setup's death clip
        db.AddMemoryFile("characters/horde_unit.json", kUnitData);
        db.AddMemoryFile("templates/test/model.json", ModelJson("Model", "Hand_R", "Hand_L"));
        db.AddMemoryFile("templates/test/horde_unit.json",
                         CharacterJson("characters/horde_unit.json", "templates/test/model.json"));
        db.AddMemoryFile(
            "templates/test/manager.json",
            R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup.json"}]})");
        // The scene owns the manager's object; the fixture keeps a plain pointer so that tests can
        // pause the game and look characters up by collider.
        manager = engine::Instantiate(Scene(), *Load<engine::Template>("templates/test/manager.json"))
                      ->GetComponent<GameManager>();
        engine::GameObject* floor = Create("Floor");
        floor->SetLayer(kTerrain);
        // Centred at y -0.5 and 1 high, the box has its top at y 0. It reaches 30 units from the
        // origin along x and z, which covers every spawn point used here (the farthest is at x 10
        // or -10).
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
        // Gives the manager and the floor a frame of their own before a test adds characters or
        // spawners that depend on them.
        RunFrames(1);
    }

    template <typename T>
    const T* Load(const std::string& path) {
        // A failed load is reported as test failures carrying the database's own file, pointer and
        // message. ADD_FAILURE does not stop the test, so null still reaches the caller, which has
        // to check it before use as AddSpawner does.
        const T* asset = Content().Load<T>(path);
        if (!asset)
            for (const auto& p : Content().Problems())
                ADD_FAILURE() << p.file << ": " << p.pointer << ": " << p.message;
        return asset;
    }

    // A horde of `entries` (JSON objects of spawn data) under horde/<name>.json.
    std::string AddHorde(const std::string& name, const std::string& entries, float speed = 1.0f) {
        const std::string path = "horde/" + name + ".json";
        Content().AddMemoryFile(path, R"({"type": "HordeData", "_speedMultiplier": )" +
                                          std::to_string(speed) + R"(, "_characters": [)" + entries + "]}");
        // The path is what the callers paste into a spawner's _testHorde or a level's _horde. A
        // second horde needs a different name, or it would be written to the same path.
        return path;
    }
    // Returns a bare object without a comma, so callers join several with ", ". std::to_string
    // writes floats with six decimals, for example 0.5 as 0.500000, which is valid JSON.
    static std::string Entry(int amount, float startDelay, float spawnRate) {
        return R"({"_character": "characters/horde_unit.json", "_amount": )" + std::to_string(amount) +
               R"(, "_startDelay": )" + std::to_string(startDelay) + R"(, "_spawnRate": )" +
               std::to_string(spawnRate) + "}";
    }

    // A spawner object made from a template with these authored fields (it starts next frame).
    HordeSpawner* AddSpawner(const std::string& fields) {
        // The counter gives each spawner of a test its own template path (spawner_1, spawner_2 and
        // so on), so tests that loop over cases do not reuse the path of an earlier case with
        // other fields.
        const std::string path = "templates/test/spawner_" + std::to_string(++_spawners) + ".json";
        // The fields are pasted straight after a comma inside the component object. They must be a
        // non-empty list of JSON members with no comma at either end.
        Content().AddMemoryFile(
            path, R"({"name": "Spawner", "components": [{"type": "HordeSpawner", )" + fields + "}]}");
        const engine::Template* t = Load<engine::Template>(path);
        return t ? engine::Instantiate(Scene(), *t)->GetComponent<HordeSpawner>() : nullptr;
    }

    // A started character of the unit template; with `player`, it carries the player controller.
    Character* AddCharacter(const glm::vec3& at, bool player) {
        const engine::Template* t = Load<engine::Template>("templates/test/horde_unit.json");
        // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
        engine::GameObject* o = engine::Instantiate(Scene(), *t, at, glm::quat(1, 0, 0, 0));
        // Added before the frame below, so the component is already there when the character
        // starts and when a spawner later looks for the player.
        if (player) o->AddComponent<PlayerControllerStandIn>();
        RunFrames(1);
        return o->GetComponent<Character>();
    }

    // Steps until `spawner` has released everything or `maxSteps` passed; the step (1-based,
    // counted from the first) of every release, in release order.
    std::vector<int> RecordReleases(HordeSpawner& spawner, int maxSteps,
                                    std::vector<Character*>* released = nullptr) {
        std::vector<int> steps;
        int step = 0;
        // The handler captures step by reference and the loop below advances that same variable,
        // so a release made inside Step(1) is stamped with the number of the step in progress.
        // Several releases in one step give equal numbers.
        const engine::EventToken token = spawner.OnRelease.Subscribe([&](Character* c) {
            steps.push_back(step);
            if (released) released->push_back(c);
        });
        // There is no early exit: all maxSteps steps run even after the last release, so the clock
        // moves on by a known amount. At 0.02 s a step, 200 steps are 4 s.
        for (step = 1; step <= maxSteps; ++step) Step(1);
        // The handler refers to locals of this function, while the spawner lives on after the
        // return. Leaving it subscribed would let a later release write to dead variables.
        spawner.OnRelease.Unsubscribe(token);
        return steps;
    }

    GameManager* manager = nullptr;

private:
    int _spawners = 0;
};

// Both signs are required: an inactive object and a scale of exactly zero. A release has to undo
// the two together, which the pairing test checks on the first character.
bool Hidden(const Character& c) {
    return !c.gameObject()->ActiveSelf() && c.transform()->LocalScale() == glm::vec3(0.0f);
}

TEST_F(HordeTest, ReleasesFollowTheScaledStartDelayThenTheUnscaledRate) {
    struct Case {
        const char* name;
        float startDelay, spawnRate, speed;
        int amount;
        std::vector<float> times;  // expected release times [s]
    };
    // The start delay is divided by the speed, the rate is used as seconds between releases. First
    // row: 2 / 2 = 1 s, then one more second each, giving 1, 2, 3. Slowed row: 1 / 0.5 = 2 s, then
    // 3 s. With rate 0 the gap is a single step of 0.02 s.
    const std::vector<Case> cases = {
        {"delay scaled, rate not", 2, 1, 2, 3, {1, 2, 3}},
        {"no delay: the first step releases", 0, 0.5f, 1, 3, {0.02f, 0.52f, 1.02f}},
        {"rate 0: one per step", 1, 0, 1, 3, {1, 1.02f, 1.04f}},
        {"slowed delay", 1, 1, 0.5f, 2, {2, 3}},
        {"amount 0", 0, 0, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The address difference is the row's index, used to give each horde its own file. It
        // works because c is a reference into the vector; a copy would have an unrelated address.
        const std::string horde = AddHorde("timing_" + std::to_string(&c - cases.data()),
                                           Entry(c.amount, c.startDelay, c.spawnRate), c.speed);
        HordeSpawner* spawner = AddSpawner(R"("_testHorde": ")" + horde + R"(", "_points": [[0, 1, 0]])");
        ASSERT_NE(spawner, nullptr);
        std::vector<Character*> released;
        // 200 steps are 4 s, which is past the latest expected time of 3 s plus its tolerance, so
        // a surplus release shortly after the last would also be caught by the size check.
        const std::vector<int> steps = RecordReleases(*spawner, 200, &released);

        // A timer that lands on 0 up to float rounding runs one more step: allow a step per wait.
        ASSERT_EQ(steps.size(), c.times.size());
        // The tolerance grows with the number of waits behind a release: 0.021 s for the first,
        // 0.063 s for the third, just over one step per wait.
        for (std::size_t i = 0; i < steps.size(); ++i)
            EXPECT_NEAR(steps[i] * 0.02f, c.times[i], 0.021f * static_cast<float>(i + 1)) << "release " << i;
        // Holds for the row with amount 0 too: its entry still gets an instance, with no
        // characters in it.
        ASSERT_EQ(spawner->SpawnerInstances().size(), 1u);
        const HordeSpawner::SpawnerInstance& instance = spawner->SpawnerInstances()[0];
        EXPECT_EQ(instance.AmountLeft(), 0);
        // In creation order, each released once.
        ASSERT_EQ(instance.Instances().size(), released.size());
        for (std::size_t i = 0; i < released.size(); ++i)
            EXPECT_EQ(instance.Instances()[i].Get(), released[i]);
        EXPECT_EQ(spawner->ReleasedCount(), c.amount);
        // The next row's spawner shares the scene, so this row's spawner and characters are
        // removed first.
        Scene().Destroy(spawner->gameObject());
        for (Character* r : released) Scene().Destroy(r->gameObject());
    }
}

TEST_F(HordeTest, StartCreatesTheWholeHordeHiddenAndPairsEntriesWithPoints) {
    // Both are made before the spawner, so they are in the scene when it starts and gathers
    // characters.
    Character* hero = AddCharacter({0, 0, 0}, true);
    Character* bystander = AddCharacter({5, 0, 5}, false);
    // Three entries (the second without a character) and two points: the third entry is not used.
    const std::string horde = AddHorde("pairing", Entry(3, 5, 1) + R"(, {"_amount": 4}, )" + Entry(2, 0, 1));
    HordeSpawner* spawner =
        AddSpawner(R"("_testHorde": ")" + horde + R"(", "_points": [[10, 1, 0], [-10, 1, 0]])");
    RunFrames(1);

    // Entries and points are matched by index. Entry 0 takes (10, 1, 0); entry 1 has no character,
    // so it makes no instance, and its point is not handed on to entry 2. The total is therefore
    // 3, not 3 + 4 + 2.
    ASSERT_EQ(spawner->SpawnerInstances().size(), 1u);
    const HordeSpawner::SpawnerInstance& instance = spawner->SpawnerInstances()[0];
    EXPECT_EQ(instance.Point(), glm::vec3(10, 1, 0));
    ASSERT_EQ(instance.Instances().size(), 3u);
    EXPECT_EQ(spawner->TotalCount(), 3);
    for (const auto& handle : instance.Instances()) {
        const Character* c = handle.Get();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(Hidden(*c));
        // Characters are placed within 1 unit of their point; the extra 1e-4 absorbs float
        // rounding.
        EXPECT_LE(glm::distance(c->transform()->Position(), instance.Point()), 1.0f + 1e-4f);
        // Not started: it registers with the manager only when released.
        EXPECT_EQ(manager->GetCharacter(c->CharacterCollider()), nullptr);
    }
    // Every character but the player's, the hidden ones included.
    std::vector<const Character*> collected;
    for (const auto& h : spawner->SpawnedCharacters()) collected.push_back(h.Get());
    // Three hidden units and the bystander make four. The hero is left out because of its player
    // component.
    EXPECT_EQ(collected.size(), 4u);
    EXPECT_NE(std::find(collected.begin(), collected.end(), bystander), collected.end());
    EXPECT_EQ(std::find(collected.begin(), collected.end(), hero), collected.end());

    // The delay runs out after 5 s: one release shows the first character, the others stay hidden.
    std::vector<Character*> released;
    // 5 s are 250 steps, and one more covers rounding of the timer. The second release is due a
    // further second, or 50 steps, later, so exactly one is expected.
    RecordReleases(*spawner, 251, &released);
    ASSERT_EQ(released.size(), 1u);
    Character* first = instance.Instances()[0].Get();
    EXPECT_EQ(released[0], first);
    EXPECT_TRUE(first->gameObject()->ActiveSelf());
    EXPECT_EQ(first->transform()->LocalScale(), glm::vec3(1.0f));
    // The same lookup returned null while the character was hidden; it succeeds now because the
    // release lets the character start and register.
    EXPECT_EQ(manager->GetCharacter(first->CharacterCollider()), first);
    EXPECT_TRUE(Hidden(*instance.Instances()[1].Get()));
    EXPECT_TRUE(Hidden(*instance.Instances()[2].Get()));
}

TEST_F(HordeTest, PauseStopsTheReleaseAndItsTimers) {
    HordeSpawner* spawner =
        AddSpawner(R"("_testHorde": ")" + AddHorde("pause", Entry(3, 0, 1)) + R"(", "_points": [[0, 1, 0]])");
    // With no start delay the first step already releases one unit and begins the 1 s wait for the
    // second.
    Step(1);
    ASSERT_EQ(spawner->ReleasedCount(), 1);
    // 25 steps are 0.5 s, half of the wait between releases.
    Step(25);
    manager->Pause(true);
    // A freeze that ends under the pause menu puts the time scale back to 1 with the game paused:
    // physics steps run, the spawner must still wait.
    engine::Time::SetTimeScale(1.0f);
    // 4 s would be enough for both remaining units if the timers were still running, so an
    // unchanged count shows that they stand still.
    Step(200);
    EXPECT_EQ(spawner->ReleasedCount(), 1);
    manager->Pause(false);
    // Half a second was left before the pause.
    const std::vector<int> steps = RecordReleases(*spawner, 80);
    ASSERT_EQ(steps.size(), 2u);
    // The wait resumes where it stopped: about 25 steps for the second unit, then a full second to
    // the third at about step 75. The 80 steps recorded leave room for both tolerances.
    EXPECT_NEAR(steps[0] * 0.02f, 0.5f, 0.021f);
    EXPECT_NEAR(steps[1] * 0.02f, 1.5f, 0.042f);
}

TEST_F(HordeTest, EveryHordeDeathWinsAndTheHerosDeathLoses) {
    // Both passes run in one scene with the same arrangement. The difference is whether the hero
    // dies before or after the last horde unit.
    for (const bool heroDies : {false, true}) {
        SCOPED_TRACE(heroDies ? "hero dies" : "horde dies");
        Character* hero = AddCharacter({0, 0, 0}, true);
        Character* bystander = AddCharacter({5, 0, 5}, false);
        // Two entries on two points, so victory has to count the dead across both instances rather
        // than within one.
        HordeSpawner* spawner =
            AddSpawner(R"("_testHorde": ")" +
                       AddHorde(heroDies ? "lose" : "win", Entry(2, 0, 0) + ", " + Entry(1, 0, 0)) +
                       R"(", "_points": [[8, 1, 0], [-8, 1, 0]])");
        std::vector<HordeSpawner::outcome> raised;
        // The handler stays subscribed for the rest of the pass. That is fine for its reference,
        // because raised lives until the end of the pass, after the spawner has been destroyed and
        // a frame has run.
        spawner->OnOutcome.Subscribe([&](HordeSpawner::outcome o) { raised.push_back(o); });
        std::vector<Character*> horde;
        // No delay and rate 0, so three steps are enough to release all three units. They must be
        // out before the kills below.
        RecordReleases(*spawner, 3, &horde);
        ASSERT_EQ(horde.size(), 3u);

        bystander->Kill();  // not part of the horde
        horde[0]->Kill();
        horde[1]->Kill();
        // Two of three units are dead, and the bystander's death has not been counted as the
        // third.
        EXPECT_EQ(spawner->Outcome(), HordeSpawner::outcome::Running);
        if (heroDies) hero->Kill();
        horde[2]->Kill();
        if (!heroDies) hero->Kill();  // too late: the horde was beaten

        const HordeSpawner::outcome expected =
            heroDies ? HordeSpawner::outcome::Lost : HordeSpawner::outcome::Won;
        EXPECT_EQ(spawner->Outcome(), expected);
        // Comparing the whole list checks that the event came once: the later death, of the hero
        // or of the last unit, neither raises a second outcome nor replaces the first.
        EXPECT_EQ(raised, std::vector<HordeSpawner::outcome>{expected});
        // Three in both passes: a unit that dies after the hero is still counted although the
        // outcome is settled.
        EXPECT_EQ(spawner->KilledCount(), 3);
        Scene().Destroy(spawner->gameObject());
        Scene().Destroy(hero->gameObject());
        Scene().Destroy(bystander->gameObject());
        for (Character* c : horde) Scene().Destroy(c->gameObject());
        RunFrames(1);
    }
}

TEST_F(HordeTest, TheSelectedLevelReplacesTheAuthoredHorde) {
    // The amounts 1, 2 and 3 differ so that TotalCount alone tells which horde was created. The 9
    // s delay keeps the units hidden during the single frame each case runs.
    const std::string authored = AddHorde("authored", Entry(1, 9, 1));
    const std::string first = AddHorde("first", Entry(2, 9, 1));
    const std::string second = AddHorde("second", Entry(3, 9, 1));
    Content().AddMemoryFile("horde/test_levels.json", R"({"type": "HordesDatabase", "_items": [
        {"_name": "One", "_internalId": 0, "_horde": ")" + first +
                                                          R"("},
        {"_name": "Two", "_internalId": 1, "_horde": ")" + second +
                                                          R"("}]})");

    struct Case {
        const char* name;
        bool withAuthored;
        int selected;  // SelectedHorde
        int created;
    };
    // -1 stands for no selection. The last row shows there is no fallback: id 2 is not in the
    // database, and nothing is created although an authored horde is set.
    const std::vector<Case> cases = {
        {"none selected: the authored horde", true, -1, 1},
        {"none selected, none authored: nothing", false, -1, 0},
        {"a database id", true, 1, 3},
        {"an id outside the database: nothing", true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SelectedHorde is static, so it is set for every case, and before the frame in which the
        // spawner starts and reads it.
        HordeSpawner::SelectedHorde = c.selected;
        std::string fields = R"("_database": "horde/test_levels.json", "_points": [[0, 1, 0]])";
        if (c.withAuthored) fields += R"(, "_testHorde": ")" + authored + "\"";
        HordeSpawner* spawner = AddSpawner(fields);
        RunFrames(1);
        EXPECT_EQ(spawner->TotalCount(), c.created);
        EXPECT_EQ(HordeSpawner::SelectedHorde, c.selected) << "the choice outlives the horde";
        // The loop below still reads the spawner and its handles after this call, so it relies on
        // Destroy taking effect later, not at once.
        Scene().Destroy(spawner->gameObject());
        for (const auto& instance : spawner->SpawnerInstances())
            for (const auto& h : instance.Instances()) Scene().Destroy(h.Get()->gameObject());
        RunFrames(1);
    }
}

TEST_F(HordeTest, ALevelNumberOutsideTheListIsRefused) {
    Content().AddMemoryFile("horde/test_levels.json", R"({"type": "HordesDatabase", "_items": [
        {"_name": "One", "_horde": ")" + AddHorde("one", Entry(1, 0, 1)) +
                                                          R"("},
        {"_name": "Two", "_horde": ")" + AddHorde("two", Entry(1, 0, 1)) +
                                                          R"("},
        {"_name": "Three", "_horde": ")" + AddHorde("three", Entry(1, 0, 1)) +
                                                          R"("}]})");
    std::string error;
    // The level list comes from a spawner's _database, so without a spawner in the scene there is
    // nothing to check the number against.
    EXPECT_FALSE(HordeSpawner::SelectLevel(Scene(), 1, error)) << "no spawner yet";
    EXPECT_NE(error.find("no horde spawner"), std::string::npos) << error;

    // No frame is run after this: SelectLevel finds the spawner and its database before the
    // spawner has started.
    AddSpawner(R"("_database": "horde/test_levels.json")");
    struct Case {
        int level;
        bool accepted;
    };
    // Both ends of the range and the numbers just outside it. Levels count from 1 and
    // SelectedHorde from 0, so level 3 is stored as 2.
    for (const Case& c : std::vector<Case>{{1, true}, {3, true}, {0, false}, {4, false}, {-2, false}}) {
        SCOPED_TRACE(c.level);
        // Reset for each case, so that a refused level can be seen to leave the choice at -1 and
        // not at an earlier accepted value.
        HordeSpawner::SelectedHorde = -1;
        error.clear();
        EXPECT_EQ(HordeSpawner::SelectLevel(Scene(), c.level, error), c.accepted);
        EXPECT_EQ(HordeSpawner::SelectedHorde, c.accepted ? c.level - 1 : -1);
        if (!c.accepted) {
            EXPECT_NE(error.find("levels 1 to 3"), std::string::npos) << error;
        }
    }
}

TEST_F(HordeTest, ContentProblemsNameTheFileAndTheField) {
    struct Case {
        const char* file;
        const char* json;
        const char* pointer;
    };
    // The pointers are JSON pointers with indices from 0. In the delay row an empty entry comes
    // first, so the report has to give the failing entry's own index, 1.
    const std::vector<Case> cases = {
        {"horde/bad_speed.json", R"({"type": "HordeData", "_speedMultiplier": 0})", "/_speedMultiplier"},
        {"horde/bad_amount.json", R"({"type": "HordeData", "_characters": [{"_amount": -1}]})",
         "/_characters/0/_amount"},
        {"horde/bad_delay.json", R"({"type": "HordeData", "_characters": [{}, {"_startDelay": -0.5}]})",
         "/_characters/1/_startDelay"},
        {"horde/bad_rate.json", R"({"type": "HordeData", "_characters": [{"_spawnRate": -1}]})",
         "/_characters/0/_spawnRate"},
        {"horde/missing_character.json",
         R"({"type": "HordeData", "_characters": [{"_character": "characters/nobody.json", "_amount": 1}]})",
         "/_characters/0/_character"},
        {"horde/not_a_character.json",
         R"({"type": "HordeData", "_characters": [{"_character": "clips/test_a.json", "_amount": 1}]})",
         "/_characters/0/_character"},
        {"horde/typo.json", R"({"type": "HordeData", "_charcters": []})", "/_charcters"},
        {"horde/level_without_horde.json", R"({"type": "HordesDatabase", "_items": [{"_name": "One"}]})",
         "/_items/0/_horde"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Problems accumulate in the database; clearing them ties what is found below to this
        // file.
        Content().ClearProblems();
        Content().AddMemoryFile(c.file, c.json);
        // One bad field refuses the whole asset: the load gives null, not a partly filled object.
        EXPECT_EQ(Content().LoadAs(c.file, nullptr), nullptr);
        bool named = false;
        // One problem with the right file and pointer is enough; others may be reported beside it.
        for (const auto& p : Content().Problems())
            named = named || (p.file == c.file && p.pointer == c.pointer);
        EXPECT_TRUE(named) << (Content().Problems().empty()
                                   ? std::string("no problem")
                                   : Content().Problems()[0].file + ": " + Content().Problems()[0].pointer +
                                         ": " + Content().Problems()[0].message);
    }
    // Load prints every recorded problem when it fails, so the leftovers of the last case are
    // dropped first.
    Content().ClearProblems();
    // The counter-check: a well-formed horde loads, so the refusals above come from the bad fields
    // and not from the asset type or the setup.
    EXPECT_NE(Load<HordeData>(AddHorde("good", Entry(2, 1, 1))), nullptr);
}

}  // namespace
