// The game's flow in the shipped scenes: saving across runs of the program, game overs from a
// checkpoint, reviving, resuming a saved run after a restart, and the run summary in a horde.
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/app_context.h"
#include "app/commands.h"
#include "app/game_runtime.h"
#include "engine/assets/asset_database.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/paths.h"
#include "engine/platform/save_file.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/ai/horde_spawner.h"
#include "game/characters/character_data.h"
#include "game/flow/achievements.h"
#include "game/flow/local_achievements_service.h"
#include "game/flow/progress_manager.h"
#include "game/flow/summary_tracker.h"
#include "game/home/main_menu.h"
#include "game/persistence/save_manager.h"
#include "game/progression/game_database.h"
#include "game/progression/inventory.h"
#include "game/progression/inventory_item.h"
#include "game/progression/player_skills.h"
#include "game/progression/player_stats.h"
#include "game/progression/skill.h"
#include "game/progression/weapon_item.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/game/tutorial/passed_tutorial.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::int32_t SavedInt(const std::filesystem::path& file, const std::string& tag) {
    engine::SaveFile reader(file);
    reader.Load();
    std::int32_t value = -12345;
    reader.Read(tag, value);
    return value;
}

int Sim(const std::filesystem::path& saves, const char* seed, const std::string& report = {}) {
    std::string dir = saves.string();
    std::vector<const char*> words = {"sim", "--scene", "Dungeon", "--autoplay", "--save-dir", dir.c_str(),
                                      "--seconds", "60", "--seed", seed};
    if (!report.empty()) {
        words.push_back("--report");
        words.push_back(report.c_str());
    }
    // Each run is a new program: the record of the last one is gone.
    GameManager::ClearPlayerData();
    const int code = RunSim(static_cast<int>(words.size()), const_cast<char**>(words.data()));
    GameManager::ClearPlayerData();
    return code;
}

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetSaveDirOverride(folder.Path());
        GameManager::ClearPlayerData();
        app.contentRoot = QUILLO_TEST_CONTENT;
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
    }
    void TearDown() override {
        runtime.reset();
        GameManager::ClearPlayerData();
        engine::Paths::SetSaveDirOverride({});
    }
    // A fresh start of the program in `scene`: the save manager and the player record are made anew.
    void Restart(const std::string& scene) {
        runtime.reset();
        GameManager::ClearPlayerData();
        runtime = std::make_unique<GameRuntime>(app, false);
        Load(scene);
    }
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(runtime->LoadScene(scene, error)) << error;
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Engine().Frame(kFrame);
    }
    Character* Hero() {
        GameManager* game = GameManager::Instance();
        return game ? game->Player() : nullptr;
    }
    std::filesystem::path SaveFile() const { return folder.Path() / "quillo.dat"; }

    TempFolder folder;
    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
};

}  // namespace

// Two runs of `quillo sim` on one save folder: the first writes the save when it ends, the second
// starts with the gold the first kept and adds its own reward.
TEST_F(GameFlowTest, ASimWritesTheSaveAndTheNextRunKeepsTheGold) {
    runtime.reset();
    TempFolder saves;
    ASSERT_EQ(Sim(saves.Path(), "3"), 0);
    const std::int32_t first = SavedInt(saves.Path() / "quillo.dat", "Gold");
    EXPECT_GT(first, 0);
    const std::string report = (saves.Path() / "report.json").string();
    ASSERT_EQ(Sim(saves.Path(), "4", report), 0);
    const std::int32_t second = SavedInt(saves.Path() / "quillo.dat", "Gold");
    // The second run began with the first one's gold (statues may have spent some of it since).
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in);
    EXPECT_GT(r["gold"].get<long long>(), 0);
    EXPECT_EQ(second, first + r["gold"].get<long long>() - r["goldSpent"].get<long long>());
}

// Each game over from a checkpoint counts one death, and the file holds the checkpoint's values
// (the rollback: experience, keys, weapon), not the live ones.
TEST_F(GameFlowTest, EachGameOverFromACheckpointCountsOneDeathAndRollsBack) {
    Load("Dungeon");
    ProgressManager* progress = ProgressManager::Instance();
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(Hero(), nullptr);
    PlayerStats* record = GameManager::PlayerData();
    record->SetExperience(40);
    const auto* key = engine::AssetDatabase::Main().Load<InventoryItem>("items/iron_key.json");
    Hero()->Inventory().AddItem(key);
    progress->SaveData();
    const int checkpointWeapon = SavedInt(SaveFile(), "ProgressWeapon");
    for (int death = 1; death <= 2; ++death) {
        SCOPED_TRACE(death);
        record->SetExperience(40 + 100 * death);  // earned after the checkpoint, lost by the rollback
        // A key and a weapon picked up after the checkpoint are not the checkpoint's either.
        Hero()->Inventory().AddItem(key);
        Hero()->Inventory().AddItem(GameManager::Instance()->Database()->Weapons()[4 + death].Get());
        Hero()->Kill();
        GameManager::Instance()->GameOver();      // a second report of the same death counts nothing
        Frames(2);
        EXPECT_TRUE(GameManager::Instance()->IsGameOver());
        EXPECT_EQ(record->Deaths(), death);
        EXPECT_EQ(SavedInt(SaveFile(), "ProgressDeaths"), death);
        // The first rolls back to the checkpoint's 40; the revive takes a new checkpoint (140).
        EXPECT_EQ(SavedInt(SaveFile(), "ProgressExperience"), death == 1 ? 40 : 140);
        EXPECT_EQ(SavedInt(SaveFile(), "ProgressKeys"), death);
        EXPECT_EQ(SavedInt(SaveFile(), "ProgressWeapon"), death == 1 ? checkpointWeapon : 5);
        GameManager::Instance()->Revive();
        Frames(2);
    }
}

// After a revive the hero lives: full health, registered under its collider again (the enemies'
// detection and the kill relay find it), it moves, and it can die again.
TEST_F(GameFlowTest, ReviveBringsTheHeroBack) {
    Load("Dungeon");
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    GameManager* game = GameManager::Instance();
    hero->Health()->Die();
    hero->Kill();
    Frames(400);  // long enough for the body to settle and be switched off
    ASSERT_TRUE(hero->IsDead());
    ASSERT_EQ(game->GetCharacter(hero->CharacterCollider()), nullptr);

    game->Revive();
    Frames(2);
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_FALSE(hero->IsDead());
    EXPECT_EQ(hero->Health()->CurrentHealth(), hero->Health()->MaxHealth());
    EXPECT_EQ(game->GetCharacter(hero->CharacterCollider()), hero);
    const glm::vec3 before = hero->transform()->Position();
    for (int i = 0; i < 60; ++i) {
        hero->Move(glm::vec2(1.0f, 0.0f));
        Frames(1);
    }
    EXPECT_GT(glm::length(hero->transform()->Position() - before), 0.5f);
    const int deaths = GameManager::PlayerData()->Deaths();
    hero->Kill();
    Frames(1);
    EXPECT_EQ(GameManager::PlayerData()->Deaths(), deaths + 1);
}

// The hero's run as it stands at a checkpoint: a passive skill taken, an active one in a slot,
// points left, a weapon from a chest and two keys.
struct RunState {
    int passive = -1, active = -1;
    int weapon = 3;  // the database's
};

RunState GiveRun(Character& hero) {
    RunState run;
    PlayerSkills* skills = PlayerSkills::Instance();
    const GameDatabase* database = GameManager::Instance()->Database();
    for (int id = 0; id < database->SkillCount(); ++id) {
        if (!skills->CanOffer(id)) continue;
        const bool active = database->GetSkill(id)->SkillType() == Skill::skillType::Active;
        if (active && run.active < 0) run.active = id;
        if (!active && run.passive < 0) run.passive = id;
    }
    PlayerStats* record = GameManager::PlayerData();
    record->SetSkillPoints(5);
    EXPECT_TRUE(skills->UnlockSkill(run.passive));
    EXPECT_TRUE(skills->EquipSkill(run.active));
    hero.Inventory().DeleteWeapon();
    hero.Inventory().AddItem(database->Weapons()[run.weapon].Get());
    const auto* key = engine::AssetDatabase::Main().Load<InventoryItem>("items/iron_key.json");
    hero.Inventory().AddItem(key);
    hero.Inventory().AddItem(key);
    return run;
}

// A run saved in the middle of level 2 is resumed after a restart: the dungeon level, health,
// experience, skills (states, the slot, the points), weapon and keys of the checkpoint come back.
TEST_F(GameFlowTest, ASavedRunResumesAfterARestart) {
    Load("Dungeon");
    auto* generator = LevelGeneration::LevelPrefabSticher::Instance();
    ASSERT_NE(generator, nullptr);
    generator->SetDungeonLevel(2);
    const RunState run = GiveRun(*Hero());
    ASSERT_GE(run.passive, 0);
    ASSERT_GE(run.active, 0);
    GameManager::PlayerData()->SetExperience(77);
    Hero()->Health()->SetHealth(37.9f);
    ProgressManager::Instance()->SaveData();
    EXPECT_EQ(SavedInt(SaveFile(), "ProgressDungeonLevel"), 2);

    Restart("Dungeon");
    Frames(2);
    ASSERT_NE(ProgressManager::Instance(), nullptr);
    EXPECT_TRUE(ProgressManager::Instance()->Restored());
    EXPECT_EQ(runtime->Engine().Scenes().ActiveSceneName(), "Dungeon");
    EXPECT_EQ(LevelGeneration::LevelPrefabSticher::Instance()->DungeonLevel(), 2);
    PlayerStats* record = GameManager::PlayerData();
    EXPECT_EQ(record->Experience(), 77);
    EXPECT_FLOAT_EQ(Hero()->Health()->CurrentHealth(), 37.0f);
    EXPECT_TRUE(record->SkillIsUnlocked(run.passive));
    EXPECT_TRUE(record->SkillIsOwned(run.active));
    EXPECT_EQ(PlayerSkills::Instance()->ActiveSkill(0), run.active);
    EXPECT_EQ(record->SkillPoints(), 3);
    // The program's content was loaded anew: the items are told by their place in the database.
    EXPECT_EQ(GameManager::Instance()->Database()->GetWeaponId(Hero()->Inventory().Weapon()), run.weapon);
    EXPECT_EQ(Hero()->Inventory().GetItemAmount(engine::AssetDatabase::Main().Load<InventoryItem>("items/iron_key.json")), 2);
}

// A closed run (finished through the summary) is not resumed; a run naming a scene the game does
// not have is restored where the game starts.
TEST_F(GameFlowTest, ClosedRunsAndUnknownScenesAreNotResumedThere) {
    Load("Dungeon");
    GameManager::PlayerData()->SetExperience(55);
    ProgressManager::Instance()->SaveData();
    SummaryTracker::Instance()->FinishRun();
    Restart("Dungeon");
    EXPECT_FALSE(ProgressManager::Instance()->Restored());
    EXPECT_EQ(GameManager::PlayerData()->Experience(), 0);

    ProgressManager::Instance()->SaveData();
    {
        engine::SaveFile writer(SaveFile());
        writer.Load();
        writer.Write("ProgressScene", std::string("NoSuchScene"));
        writer.Write("ProgressKeys", std::int32_t{2000000000});
        ASSERT_TRUE(writer.Commit());
    }
    Restart("Dungeon");
    EXPECT_EQ(runtime->Engine().Scenes().ActiveSceneName(), "Dungeon");
    EXPECT_TRUE(ProgressManager::Instance()->Restored());
    EXPECT_EQ(ProgressManager::Instance()->Progress().Keys.Value, ProgressManager::kMaxKeys);
}

// Kills count in a horde scene, which has no level generator; the reward is the kills'.
TEST_F(GameFlowTest, TheSummaryCountsKillsInAHorde) {
    Load("Horde");
    SummaryTracker* summary = SummaryTracker::Instance();
    ASSERT_NE(summary, nullptr);
    GameManager* game = GameManager::Instance();
    int killed = 0;
    for (int frame = 0; frame < 1200 && killed < 3; ++frame) {
        Frames(1);
        for (Character* c : runtime->Engine().ActiveScene().FindObjectsOfType<Character>()) {
            if ( c == Hero() || c->IsDead() || !game->GetCharacter(c->CharacterCollider())) continue;
            c->Kill();
            ++killed;
        }
    }
    ASSERT_GE(killed, 1);
    EXPECT_EQ(summary->GetKills(), killed);
    EXPECT_EQ(summary->GetDungeonLevel(), 0);
    EXPECT_EQ(summary->GetGoldReward(), killed * summary->GoldPerKill());
}

// Achievements in the shipped scenes: a won horde and a completed dungeon level are reported,
// written with the player's save, and there again after a restart of the program.
TEST_F(GameFlowTest, AchievementsAreReportedSavedAndReadBackAfterARestart) {
    Load("Horde");
    ASSERT_NE(Tolvern::Achievements::AchievementsTracker::Instance(), nullptr);
    auto* spawner = runtime->Engine().ActiveScene().FindObjectOfType<HordeSpawner>();
    ASSERT_NE(spawner, nullptr);
    spawner->OnOutcome.Raise(HordeSpawner::outcome::Won);
    Load("Dungeon");
    auto* generator = LevelGeneration::LevelPrefabSticher::Instance();
    ASSERT_NE(generator, nullptr);
    generator->SetDungeonLevel(2);  // level 1 completed: level 2 is built
    generator->OnLevelGenerated().Raise();
    SaveManager::Instance()->OnApplicationQuit();

    Restart("Dungeon");
    const LocalAchievementsService& local = LocalAchievementsService::Shared();
    EXPECT_EQ(local.Percent("hordes_1"), 100.0);
    EXPECT_EQ(local.Percent("hordes_10"), 10.0);
    EXPECT_EQ(local.Percent("dungeon_level_1"), 100.0);
    EXPECT_EQ(local.Percent("dungeon_level_3"), 0.0);
}

// --hero given to the start-up scene (no --scene) goes to the first scene with a hero.
TEST_F(GameFlowTest, HeroChosenAtStartUpIsPlayedInTheFirstSceneWithAHero) {
    app.hero = 2;
    app.unlockAll = true;
    MarkTutorialPassed(folder.Path());
    ASSERT_EQ(app.StartScene(*runtime, "Loading"), 0);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    // The loading screen shows its offline state for a second before it goes on to the home
    // scene, which has no hero; its Play starts the dungeon.
    for (int i = 0; i < 150 && runtime->Engine().Scenes().ActiveSceneName() != "Home"; ++i) Frames(1);
    Frames(2);
    ASSERT_EQ(runtime->Engine().Scenes().ActiveSceneName(), "Home");
    ASSERT_NE(MainMenu::Instance(), nullptr);
    MainMenu::Instance()->Play();
    for (int i = 0; i < 10 && runtime->Engine().Scenes().ActiveSceneName() != "Dungeon"; ++i) Frames(1);
    Frames(2);
    ASSERT_EQ(runtime->Engine().Scenes().ActiveSceneName(), "Dungeon");
    ASSERT_NE(Hero(), nullptr);
    EXPECT_EQ(GameManager::PlayerData()->SelectedCharacter(), 2);
    EXPECT_EQ(Hero()->Data(), engine::AssetDatabase::Main().Load<CharacterData>("characters/talia.json"));
}

// Snapshots written by another build or edited by hand: what can be restored is, the rest is
// dropped and logged, and the game runs on.
TEST_F(GameFlowTest, OddSnapshotsRestoreWhatTheyCan) {
    struct Case {
        const char* name;
        std::function<void(engine::SaveFile&)> edit;
        const char* logged;  // "" when nothing needs saying
        std::function<void(const ProgressManager::ProgressData&)> check;
    };
    using Data = ProgressManager::ProgressData;
    const std::vector<Case> cases = {
        {"an unknown scene", [](engine::SaveFile& f) { f.Write("ProgressScene", std::string("Crypt9")); },
         "'Crypt9' is no dungeon scene", [](const Data& d) { EXPECT_EQ(d.ProgressScene.Value, ""); }},
        {"more skill slots than the game has",
         [](engine::SaveFile& f) { f.Write("ProgressEquipedSkills", std::vector<std::int32_t>{4, 5, 6, 7, 8}); }, "",
         [](const Data& d) { EXPECT_EQ(d.EquipedSkills.Value, (std::vector<std::int32_t>{4, 5, 6})); }},
        {"negative counts and a weapon below none",
         [](engine::SaveFile& f) {
             f.Write("ProgressKills", std::int32_t{-4});
             f.Write("ProgressWeapon", std::int32_t{-9});
             f.Write("ProgressCurrentHealth", std::int64_t{-50});
         },
         "",
         [](const Data& d) {
             EXPECT_EQ(d.Kills.Value, 0);
             EXPECT_EQ(d.Weapon.Value, -1);
         }},
        {"a value of another type", [](engine::SaveFile& f) { f.Write("ProgressKeys", std::string("many")); },
         "ProgressKeys", [](const Data& d) { EXPECT_EQ(d.Keys.Value, 0); }},
        {"a weapon the game does not have", [](engine::SaveFile& f) { f.Write("ProgressWeapon", std::int32_t{500}); },
         "the weapon 500 is no weapon of the game",
         [](const Data& d) {
             EXPECT_EQ(d.Weapon.Value, -1);
             const Character* hero = GameManager::Instance()->Player();
             ASSERT_NE(hero->Inventory().Weapon(), nullptr) << "the hero keeps its own";
         }},
        {"skills the game does not have",
         [](engine::SaveFile& f) {
             f.Write("ProgressUnlockedSkills", std::vector<std::int32_t>(200, 7));
             f.Write("ProgressEquipedSkills", std::vector<std::int32_t>{999, 9, -1});
         },
         "the equipped skill 999 is no active skill",
         [](const Data& d) {
             const int skills = GameManager::Instance()->Database()->SkillCount();
             EXPECT_EQ(d.UnlockedSkills.Value, std::vector<std::int32_t>(static_cast<std::size_t>(skills), 0));
             EXPECT_EQ(d.EquipedSkills.Value, (std::vector<std::int32_t>{-1, -1, -1}));
             EXPECT_EQ(GameManager::PlayerData()->UnlockedSkillCount(), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart("Dungeon");
        GameManager::PlayerData()->SetExperience(77);
        ProgressManager::Instance()->SaveData();
        {
            engine::SaveFile writer(SaveFile());
            writer.Load();
            c.edit(writer);
            ASSERT_TRUE(writer.Commit());
        }
        engine::LogCapture log;
        Restart("Dungeon");
        Frames(2);
        ASSERT_NE(ProgressManager::Instance(), nullptr);
        EXPECT_TRUE(ProgressManager::Instance()->Restored());
        EXPECT_EQ(GameManager::PlayerData()->Experience(), 77);
        EXPECT_GE(Hero()->Health()->CurrentHealth(), 1.0f);
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        c.check(ProgressManager::Instance()->Progress());
    }
}
