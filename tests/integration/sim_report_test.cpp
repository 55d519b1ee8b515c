// The run report of `quillo sim`: the RunObserver watching real scenes played by the autoplay bot,
// and the report fields it writes.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "app/run_observer.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/ai/autoplay_bot.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/progression/player_stats.h"

namespace {

struct BotRun {
    RunOutcome outcome;
    std::string endReason;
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
    EXPECT_TRUE(runtime.LoadScene(scene, error)) << error;
    GameManager* manager = GameManager::Instance();
    Character* hero = manager ? manager->Player() : nullptr;
    EXPECT_NE(hero, nullptr) << scene << " has no hero";
    if (hero) hero->gameObject()->AddComponent<AutoplayBot>();
    RunObserver observer;
    observer.Begin(runtime.Engine());
    BotRun run;
    const int frames = static_cast<int>(seconds * 60.0);
    for (int i = 0; i < frames; ++i) {
        runtime.Engine().Frame(1.0f / 60.0f);
        observer.AfterFrame(runtime.Engine());
        run.seconds = (i + 1) / 60.0;
        if (*observer.EndReason()) break;
    }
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
    if (run.endReason == "hordeWon") {
        EXPECT_EQ(o.hordeOutcome, "won");
        EXPECT_EQ(o.hordeKilled, o.hordeTotal);
    } else if (run.endReason == "hordeLost" || run.endReason == "heroDied") {
        EXPECT_EQ(o.heroDeaths, 1);
    }

    nlohmann::json report = nlohmann::json::object();
    AddOutcomeFields(report, o);
    for (const char* key : {"levelsCompleted", "dungeonLevel", "roomsEntered", "roomsCleared", "levelSeconds",
                            "kills", "heroDeaths", "damageDealt", "damageTaken", "experience", "gold"})
        EXPECT_TRUE(report.contains(key)) << key;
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
    EXPECT_LE(o.roomsCleared, o.roomsEntered + 1) << "the starting room is cleared without being entered";
    nlohmann::json report = nlohmann::json::object();
    AddOutcomeFields(report, o);
    EXPECT_FALSE(report.contains("horde"));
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
    observer.AfterFrame(runtime.Engine());
    record->Reset();
    record->AddGold(-20);
    record->AddExperience(5);
    runtime.Engine().Frame(1.0f / 60.0f);
    observer.AfterFrame(runtime.Engine());
    EXPECT_EQ(observer.Outcome().experience, 45);
    EXPECT_EQ(observer.Outcome().gold, 25);
}

}  // namespace
