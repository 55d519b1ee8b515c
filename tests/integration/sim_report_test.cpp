// The run report of `quillo sim`: the RunObserver watching real scenes played by the autoplay bot,
// and the report fields it writes.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/app_context.h"
#include "app/commands.h"
#include "app/game_runtime.h"
#include "app/run_observer.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/ai/autoplay_bot.h"
#include "game/ai/boss_phases.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/progression/player_stats.h"
#include "game/world/breakable_object.h"

namespace {

// Checks the counters an observer gathers from a running game, and the JSON written from them. The
// tests seed the random generator and clear the player record before building a runtime, load a
// scene, call Begin on the observer, then follow engine frames with AfterFrame. Frames advance by
// a fixed 1/60 s, so durations can be worked out from frame counts. Play puts the bot on the hero
// and hands back copied results, while WatchedScene keeps runtime and observer alive so that a
// test can deal blows between frames. One test goes through RunSim and compares the keys of the
// file it leaves.
struct BotRun {
    RunOutcome outcome;
    // Empty when the requested time ran out before the observer ended the run.
    std::string endReason;
    // Simulated time, counted in frames of 1/60 s, not time on the clock.
    double seconds = 0.0;
};

// Plays `scene` with the bot for up to `seconds` (or until the observer ends the run).
BotRun Play(const std::string& scene, double seconds, std::uint64_t seed) {
    engine::Random::Seed(seed);
    GameManager::ClearPlayerData();
    AppContext app;
    app.contentRoot = QUILLO_TEST_CONTENT;
    GameRuntime runtime(app, /*soundDevice=*/false);
    std::string error;
    // ASSERT macros need a function that returns void, so a failed load or a missing hero is only
    // recorded here and the code goes on; hence the null checks below.
    EXPECT_TRUE(runtime.LoadScene(scene, error)) << error;
    GameManager* manager = GameManager::Instance();
    Character* hero = manager ? manager->Player() : nullptr;
    EXPECT_NE(hero, nullptr) << scene << " has no hero";
    if (hero) hero->gameObject()->AddComponent<AutoplayBot>();
    RunObserver observer;
    observer.Begin(runtime.Engine());
    BotRun run;
    // A fraction of a frame is dropped: 60.0 seconds gives 3600 frames.
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i) {
        runtime.Engine().Frame(1.0f / 60.0f);
        observer.AfterFrame(runtime.Engine());
        // Frame i has been played by now, so i + 1 frames count: the last one of 3600 gives
        // exactly 60.0.
        run.seconds = (i + 1) / 60.0;
        // The reason is a C string, so the dereference reads its first character, which is zero
        // while there is no reason to stop.
        if (*observer.EndReason()) break;
    }
    // Copied out before the runtime and the observer go out of scope at the return.
    run.outcome = observer.Outcome();
    run.endReason = observer.EndReason();
    return run;
}

TEST(SimReport, AHordeRunCountsKillsDamageExperienceAndTheHorde) {
    const BotRun run = Play("Horde", 60.0, 3);
    const RunOutcome& o = run.outcome;
    ASSERT_TRUE(o.hordePresent);
    EXPECT_GT(o.hordeReleased, 0);
    EXPECT_GT(o.kills, 0);
    // Every horde death is a kill (the hero has no allies here).
    EXPECT_EQ(o.kills, o.hordeKilled);
    EXPECT_GT(o.damageDealt, 0.0);
    EXPECT_GT(o.experience, 0);
    EXPECT_EQ(o.levelsCompleted, 0);
    EXPECT_EQ(o.roomsEntered, 0);
    // How the run ends depends on the bot's play, so each ending has its own checks; a run that
    // simply uses up its 60 seconds meets neither branch.
    if (run.endReason == "hordeWon") {
        EXPECT_EQ(o.hordeOutcome, "won");
        EXPECT_EQ(o.hordeKilled, o.hordeTotal);
    } else if (run.endReason == "hordeLost" || run.endReason == "heroDied") {
        EXPECT_EQ(o.heroDeaths, 1);
    }

    nlohmann::json report = nlohmann::json::object();
    // The fields are added to an object the caller supplies, so the same call can extend a report
    // that already holds others.
    AddOutcomeFields(report, o);
    for (const char* key : {"levelsCompleted", "dungeonLevel", "roomsEntered", "roomsCleared", "levelSeconds",
                            "kills", "heroDeaths", "damageDealt", "damageTaken", "experience", "gold"})
        EXPECT_TRUE(report.contains(key)) << key;
    // Has to stop the test on failure: indexing a missing key of a non-const json object would
    // insert a null instead of reporting it.
    ASSERT_TRUE(report.contains("horde"));
    EXPECT_EQ(report["horde"]["killed"], o.hordeKilled);
    EXPECT_EQ(report["horde"]["total"], o.hordeTotal);
    EXPECT_EQ(report["horde"]["outcome"], o.hordeOutcome);
}

TEST(SimReport, ADungeonRunCountsTheRoomsOfItsLevel) {
    const BotRun run = Play("Dungeon", 30.0, 5);
    const RunOutcome& o = run.outcome;
    EXPECT_FALSE(o.hordePresent);
    EXPECT_GE(o.dungeonLevel, 1);
    // The bot leaves the starting room for the next one, which seals and releases its enemies.
    EXPECT_GE(o.roomsEntered, 1);
    EXPECT_GE(o.roomsCleared, 1);
    // With one room entered, up to two may be cleared: the starting room and the one entered.
    EXPECT_LE(o.roomsCleared, o.roomsEntered + 1) << "the starting room is cleared without being entered";
    nlohmann::json report = nlohmann::json::object();
    AddOutcomeFields(report, o);
    // Without a horde the whole block is left out, not written with zeros.
    EXPECT_FALSE(report.contains("horde"));
}

// Each key of `value` (recursively) with its path, "stepMs.p50".
void CollectKeys(const nlohmann::json& value, const std::string& prefix, std::set<std::string>& out) {
    // Ends the recursion at plain values. Arrays end it too, so the keys of objects inside an
    // array would not be collected.
    if (!value.is_object()) return;
    for (const auto& [key, child] : value.items()) {
        // A nested object's own name goes in beside its children's paths: {"stepMs": {"max": 2}}
        // yields "stepMs" and "stepMs.max".
        out.insert(prefix + key);
        CollectKeys(child, prefix + key + ".", out);
    }
}

// Accepts one lower-case letter followed by letters and digits only: "stepMs" passes, while
// "StepMs", "step_ms" and an empty key fail. A dotted path fails as well, so callers must pass
// bare key names.
bool CamelCase(const std::string& key) {
    // The cast matters because passing a negative char to the cctype functions is undefined
    // behaviour.
    if (key.empty() || !std::islower(static_cast<unsigned char>(key[0]))) return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// A character made in the middle of a quiet run (nothing else made or removed for a while) is
// found at the next look: the health it loses is damage dealt, its death a kill.
TEST(SimReport, ACharacterMadeLaterInTheRunIsCounted) {
    engine::Random::Seed(9);
    GameManager::ClearPlayerData();
    AppContext app;
    app.contentRoot = QUILLO_TEST_CONTENT;
    GameRuntime runtime(app, /*soundDevice=*/false);
    std::string error;
    ASSERT_TRUE(runtime.LoadScene("Arena", error)) << error;
    engine::Engine& engine = runtime.Engine();
    RunObserver observer;
    observer.Begin(engine);
    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(1.0f / 60.0f);
            observer.AfterFrame(engine);
        }
    };
    play(100);  // the scene settles: its first looks are behind
    // The counters run from Begin, so the values so far are kept and only the differences are
    // checked below.
    const int killsBefore = observer.Outcome().kills;
    const double damageBefore = observer.Outcome().damageDealt;
    const engine::Template* dummy =
        engine::AssetDatabase::Main().Load<engine::Template>("templates/characters/dummy.json");
    ASSERT_NE(dummy, nullptr);
    engine::GameObject* made = engine::Instantiate(engine.ActiveScene(), *dummy, {0, 0, 6}, glm::quat(1, 0, 0, 0));
    Character* late = made ? made->GetComponent<Character>() : nullptr;
    ASSERT_NE(late, nullptr);
    // These frames give the observer time to find the new character before it is hurt.
    play(40);
    ASSERT_NE(late->Health(), nullptr);
    const float health = late->Health()->CurrentHealth();
    ASSERT_GT(health, 0.0f);
    // The blow exceeds the remaining health by 100, yet only the health really lost may count:
    // with 50 left, a blow of 150 adds 50 to the damage dealt.
    late->Health()->Damage(health + 100.0f);
    play(5);
    EXPECT_NEAR(observer.Outcome().damageDealt - damageBefore, health, 1e-3);
    // The expected kill follows the character's own state, so the check holds whether or not the
    // blow leaves it dead.
    EXPECT_EQ(observer.Outcome().kills, killsBefore + (late->IsDead() ? 1 : 0));
}

// A scene loaded without the bot, watched by an observer, frame by frame.
class WatchedScene {
public:
    // A constructor cannot use ASSERT macros, so the result is kept in a field; tests assert it
    // before they touch the scene, and the observer begins only on a scene that loaded.
    explicit WatchedScene(const std::string& scene) {
        engine::Random::Seed(9);
        GameManager::ClearPlayerData();
        app.contentRoot = QUILLO_TEST_CONTENT;
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
        std::string error;
        loaded = runtime->LoadScene(scene, error);
        EXPECT_TRUE(loaded) << error;
        if (loaded) observer.Begin(runtime->Engine());
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            runtime->Engine().Frame(1.0f / 60.0f);
            observer.AfterFrame(runtime->Engine());
        }
    }
    // Walks the scene's roots afresh on each call, so a character made later is absent from a list
    // taken earlier. The pointers are not owned by the caller.
    std::vector<Character*> Characters() {
        std::vector<Character*> all;
        for (engine::Transform* root : runtime->Engine().ActiveScene().Roots())
            root->gameObject()->GetComponentsInChildren(all);
        return all;
    }

    // Members are destroyed in reverse order, so the observer goes first, then the runtime, then
    // the context the runtime was built from. Keep this order.
    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
    RunObserver observer;
    bool loaded = false;
};

TEST(SimReport, TheLongestIdleStretchEndsAtABlowAndCountsTheStretchOpenAtTheEnd) {
    WatchedScene arena("Arena");
    ASSERT_TRUE(arena.loaded);
    Character* hero = GameManager::Instance() ? GameManager::Instance()->Player() : nullptr;
    Character* dummy = nullptr;
    for (Character* c : arena.Characters())
        if (c != hero && c->Health() && !dummy) dummy = c;
    ASSERT_NE(dummy, nullptr);
    arena.Play(120);  // 2 s of nothing
    dummy->Health()->Damage(1.0f);
    arena.Play(300);  // then 5 s of nothing, still open
    // 120 frames at 1/60 s make 2.0 s. The 300 frames since the blow are not included yet, and the
    // tolerance of 0.05 s allows three frames.
    EXPECT_NEAR(arena.observer.Outcome().longestIdleSeconds, 2.0, 0.05) << "the blow ended the first stretch";
    // Closes the stretch still running: 300 frames make 5.0 s, which replaces 2.0 as the longest.
    arena.observer.Finish();
    EXPECT_NEAR(arena.observer.Outcome().longestIdleSeconds, 5.0, 0.05) << "the open stretch counts at the end";
}

TEST(SimReport, KillingTheBossCountsABossKilledAndOtherKillsDoNot) {
    WatchedScene arena("BossArena");
    ASSERT_TRUE(arena.loaded);
    arena.Play(30);
    Character* hero = GameManager::Instance() ? GameManager::Instance()->Player() : nullptr;
    Character* boss = nullptr;
    for (Character* c : arena.Characters())
        if (c->gameObject()->GetComponent<BossPhases>()) boss = c;
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(arena.observer.Outcome().bossesKilled, 0);
    const engine::Template* dummy =
        engine::AssetDatabase::Main().Load<engine::Template>("templates/characters/dummy.json");
    ASSERT_NE(dummy, nullptr);
    engine::GameObject* made =
        engine::Instantiate(arena.runtime->Engine().ActiveScene(), *dummy, {0, 0, 6}, glm::quat(1, 0, 0, 0));
    Character* other = made ? made->GetComponent<Character>() : nullptr;
    ASSERT_TRUE(other && other != hero && other->Health());
    arena.Play(40);
    // The ordinary character dies first, while the boss still lives, so a count that rose for any
    // kill would show up as 1 here.
    other->Health()->Damage(other->Health()->CurrentHealth() + 100.0f);
    arena.Play(5);
    ASSERT_TRUE(other->IsDead());
    EXPECT_EQ(arena.observer.Outcome().bossesKilled, 0) << "a kill that is no boss";
    ASSERT_NE(boss->Health(), nullptr);
    // Its shield takes the first blows.
    for (int blow = 0; blow < 10 && !boss->IsDead(); ++blow) {
        // Repeated at most ten times, with five frames between blows, and stopped as soon as the
        // boss is dead.
        boss->Health()->Damage(100000.0f);
        arena.Play(5);
    }
    ASSERT_TRUE(boss->IsDead());
    EXPECT_EQ(arena.observer.Outcome().bossesKilled, 1);
}

TEST(SimReport, TheReportFileHoldsExactlyTheDocumentedCamelCaseFields) {
    // The fields README.md lists for `quillo sim --report`, and nothing else (no field twice under
    // another spelling).
    const std::set<std::string> common = {
        "scene", "seed", "seconds", "simulatedSeconds", "endReason", "autoplay", "frames", "steps",
        "stepMs", "stepMs.p50", "stepMs.p99", "stepMs.max", "frameMs", "frameMs.p50", "frameMs.p99",
        "frameMs.max", "objects", "errors", "warnings", "levelsCompleted", "dungeonLevel", "roomsEntered",
        "roomsCleared", "levelSeconds", "kills", "heroDeaths", "damageDealt", "damageTaken", "experience", "gold",
        "breakablesBroken", "runReward", "goldHeld", "skillsUnlocked", "skillsEquipped", "skillUses",
        "goldSpent", "coinsPicked", "chestsOpened", "itemsEquipped", "potionsUsed", "statuesUsed",
        "bossesKilled", "longestIdleSeconds", "stateHash"};
    const std::set<std::string> horde = {"horde", "horde.outcome", "horde.released", "horde.killed",
                                         "horde.total"};
    struct Case {
        // The second word must be the scene's name: it also serves as the trace label, the
        // report's file name and the expected "scene" value.
        std::vector<std::string> flags;
        bool hasHorde;
    };
    const Case cases[] = {
        {{"--scene", "Arena"}, false},
        {{"--scene", "Horde", "--horde-level", "1"}, true},
    };
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "sim_report_fields";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags[1]);
        const std::string report = (dir / (c.flags[1] + ".json")).string();
        std::vector<std::string> words = {"sim", "--data", QUILLO_TEST_CONTENT, "--save-dir", dir.string(),
                                          "--autoplay", "--seconds", "1", "--seed", "1", "--report", report};
        words.insert(words.end(), c.flags.begin(), c.flags.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of words, so they are taken only after the last
        // insert; growing the vector later could leave them dangling.
        for (std::string& w : words) argv.push_back(w.data());
        EXPECT_EQ(RunSim(static_cast<int>(argv.size()), argv.data()), 0);

        std::ifstream in(report);
        ASSERT_TRUE(in) << report;
        const nlohmann::json doc = nlohmann::json::parse(in);
        std::set<std::string> keys;
        CollectKeys(doc, "", keys);
        std::set<std::string> expected = common;
        if (c.hasHorde) expected.insert(horde.begin(), horde.end());
        // Comparing whole sets fails on a missing field as well as on an extra one.
        EXPECT_EQ(keys, expected);
        // Only top-level names are checked here; the nested ones are already fixed by the exact
        // set above.
        for (const auto& [key, _] : doc.items()) EXPECT_TRUE(CamelCase(key)) << key;
        EXPECT_EQ(doc["scene"], c.flags[1]);
        EXPECT_EQ(doc["endReason"], "time");
        // One second at 60 frames a second, which also shows that nothing ended the run early.
        EXPECT_EQ(doc["frames"], 60);
        EXPECT_EQ(doc["errors"], 0);
        EXPECT_LE(doc["stepMs"]["p50"].get<double>(), doc["stepMs"]["max"].get<double>());
    }
}

TEST(SimReport, ExperienceAndGoldCountGainsOnlyAcrossARecordReset) {
    // A scene start resets the run's experience and a statue spends gold: neither takes back what
    // the report counted.
    engine::Random::Seed(1);
    GameManager::ClearPlayerData();
    AppContext app;
    app.contentRoot = QUILLO_TEST_CONTENT;
    GameRuntime runtime(app, /*soundDevice=*/false);
    std::string error;
    ASSERT_TRUE(runtime.LoadScene("Arena", error)) << error;
    RunObserver observer;
    observer.Begin(runtime.Engine());
    PlayerStats* record = GameManager::PlayerData();
    ASSERT_NE(record, nullptr);
    record->AddExperience(40);
    record->AddGold(25);
    runtime.Engine().Frame(1.0f / 60.0f);
    // This look lets the observer see 40 experience and 25 gold before the record is reset.
    observer.AfterFrame(runtime.Engine());
    record->Reset();
    record->AddGold(-20);
    record->AddExperience(5);
    runtime.Engine().Frame(1.0f / 60.0f);
    observer.AfterFrame(runtime.Engine());
    // 40 before the reset plus 5 after it. Gold stays at 25, because the change of -20 is not a
    // gain.
    EXPECT_EQ(observer.Outcome().experience, 45);
    EXPECT_EQ(observer.Outcome().gold, 25);
}

TEST(SimReport, BreakablesBrokenDuringTheRunAreCounted) {
    engine::Random::Seed(1);
    GameManager::ClearPlayerData();
    AppContext app;
    app.contentRoot = QUILLO_TEST_CONTENT;
    GameRuntime runtime(app, /*soundDevice=*/false);
    std::string error;
    ASSERT_TRUE(runtime.LoadScene("WorldObjects", error)) << error;
    runtime.Engine().Frame(1.0f / 60.0f);
    std::vector<BreakableObject*> props = runtime.Engine().ActiveScene().FindObjectsOfType<BreakableObject>();
    // Three separate props are needed: one broken before Begin and two after it.
    ASSERT_GE(props.size(), 3u);
    props[0]->Break();  // before the run: not counted
    RunObserver observer;
    observer.Begin(runtime.Engine());
    props[1]->Break();
    props[2]->Break();
    props[2]->Break();  // the same one twice breaks once
    runtime.Engine().Frame(1.0f / 60.0f);
    observer.AfterFrame(runtime.Engine());
    // Three Break calls follow Begin, but they reach only two different props.
    EXPECT_EQ(observer.Outcome().breakablesBroken, 2);
    nlohmann::json report = nlohmann::json::object();
    AddOutcomeFields(report, observer.Outcome());
    EXPECT_EQ(report["breakablesBroken"], 2);
}

}  // namespace
