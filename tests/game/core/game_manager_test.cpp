/*
 * Drives a game manager through engine frames and checks its registries, its control of time, its
 * room music and the player record it fills. GameManagerTest starts a manager and runs one frame
 * before each test; tests that need a rig or a save manager in place first destroy that one and
 * start another. The player record tests start their managers themselves, because what is in the
 * save folder must be settled before the record is made. Call order is checked through a trace
 * that the probes share.
 */
#include "game/core/game_manager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/touch_input_rig.h"
#include "engine/platform/save_file.h"
#include "engine/render/light.h"
#include "game/core/audio_manager.h"
#include "game/core/i_interactable.h"
#include "game/core/i_updateable.h"
#include "game/progression/player_stats.h"
#include "tests/game/core/game_core_fixture.h"

namespace {

// Records its calls into a shared trace; can add or remove updateables while it is updated.
struct Probe : IUpdateable {
    // The trace is held by reference and must outlive the probe; the tests pass the fixture's own
    // vector.
    Probe(std::string n, std::vector<std::string>& t) : name(std::move(n)), trace(t) {}
    // Goes through the current instance, so a manager must exist whenever a probe is added or
    // removed.
    void AddUpdateable() override { GameManager::Instance()->AddUpdateable(this); }
    void RemoveUpdateable() override { GameManager::Instance()->RemoveUpdateable(this); }
    void ManagedUpdate() override {
        // Recorded before the hook runs, so a probe that removes itself still shows up in the pass
        // where it did so.
        trace.push_back(name);
        if (onUpdate) onUpdate();
    }
    void ManagedFixedUpdate() override { trace.push_back(name + ".fixed"); }
    void ManagedLateUpdate() override { trace.push_back(name + ".late"); }
    std::string name;
    std::vector<std::string>& trace;
    std::function<void()> onUpdate;
};

class Lever : public engine::Component, public IInteractable {
    QUILLO_COMPONENT(Lever)
public:
    void Interact(Character*) override {}
    void AddInteractable() override { GameManager::Instance()->AddInteractable(this); }
    void RemoveInteractable() override { GameManager::Instance()->RemoveInteractable(this); }
    void DisplayInfo(Character*) override {}
    // The manager looks interactables up by the transform of this object, so it decides the key.
    engine::GameObject* GetSceneObject() override { return gameObject(); }
};

class GameManagerTest : public GameCoreFixture {
protected:
    void SetUp() override {
        manager = StartGameManager();
        // A fatal failure in SetUp skips the test body, so the tests can use the manager without
        // checking it.
        ASSERT_NE(manager, nullptr);
        RunFrames(1);  // starts the manager
    }
    GameManager* manager = nullptr;
    std::vector<std::string> trace;
};

TEST_F(GameManagerTest, InstanceIsTheNewestAndGoesWithIt) {
    EXPECT_EQ(GameManager::Instance(), manager);
    // Added without a setup; it becomes the instance at once, before any frame has run.
    auto* second = Create("Second")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), second);
    Scene().DestroyImmediate(second->gameObject());
    // The first manager is still in the scene, but the instance does not fall back to it.
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, PassesRunInRegistrationOrderAndAdditionsJoinTheSamePass) {
    Probe a("a", trace), b("b", trace), c("c", trace);
    a.AddUpdateable();
    b.AddUpdateable();
    a.AddUpdateable();  // registering twice is ignored
    // c joins while the pass is at the second of two entries. A pass that fixed its length at the
    // start would miss c in Update and run it only in LateUpdate.
    b.onUpdate = [&] { c.AddUpdateable(); };
    trace.clear();
    Engine().Frame(0.0f);  // no physics step at zero real time: Update and LateUpdate only
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c", "a.late", "b.late", "c.late"}));
}

TEST_F(GameManagerTest, RemovalDuringAPassDoesNotSkipTheNextObject) {
    Probe a("a", trace), b("b", trace), c("c", trace);
    a.AddUpdateable();
    b.AddUpdateable();
    c.AddUpdateable();
    b.onUpdate = [&] { b.RemoveUpdateable(); };
    // With a at index 0 removed, b slides into its place; a plain index loop would step on to 1
    // and skip it. Both a and b still run once, and only c is left for LateUpdate.
    a.onUpdate = [&] { a.RemoveUpdateable(); };
    Engine().Frame(0.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c", "c.late"}));
    EXPECT_EQ(manager->UpdateableCount(), 1u);
}

TEST_F(GameManagerTest, InteractablesAreFoundByTheTransformOfTheirObject) {
    engine::GameObject* object = Create("Lever");
    auto* lever = object->AddComponent<Lever>();
    lever->AddInteractable();
    // Added twice but removed once below: the lookup then gives null, so the second call left no
    // extra entry behind.
    lever->AddInteractable();
    EXPECT_EQ(manager->GetInteractable(object->transform()), lever);
    lever->RemoveInteractable();
    EXPECT_EQ(manager->GetInteractable(object->transform()), nullptr);

    // Destroyed without unregistering (its object stays): never handed out.
    lever->AddInteractable();
    // Only the component goes, so the transform is still a valid key and the manager itself must
    // notice that the value is dead.
    Scene().DestroyImmediate(lever);
    EXPECT_EQ(manager->GetInteractable(object->transform()), nullptr);
}

TEST_F(GameManagerTest, PauseTwiceReturnsToRunningAndShowsTheRigAgain) {
    // A scene with a rig: the manager finds it when the scene starts.
    Scene().DestroyImmediate(manager->gameObject());
    engine::GameObject* rig = Create("TouchRig");
    rig->AddComponent<engine::TouchInputRig>();
    // No frame is run after this start, so the rig has to be found by the time the manager is
    // created.
    manager = StartGameManager();

    manager->Pause();
    EXPECT_TRUE(manager->GamePaused());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(rig->ActiveSelf());
    // Pause is a toggle: the second call undoes the time scale, the flag and the hidden rig
    // together.
    manager->Pause();
    EXPECT_FALSE(manager->GamePaused());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(rig->ActiveSelf());
}

TEST_F(GameManagerTest, FreezeStopsTimeForRealSeconds) {
    // A freeze of zero seconds must leave time running and not set the flag.
    manager->FreezeGame(0.0f);
    EXPECT_FALSE(manager->GameFreezed());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);

    manager->FreezeGame(2.0f);
    EXPECT_TRUE(manager->GameFreezed());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    // Taken once time has stopped, so any later physics step would show as a difference.
    const long long steps = engine::Time::StepCount();
    RunSeconds(1.9f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(engine::Time::StepCount(), steps);  // no physics while frozen
    // 1.9 + 0.15 = 2.05 seconds passes the 2 second freeze. The wait has to count real time, since
    // scaled time stands still at scale 0.
    RunSeconds(0.15f);
    EXPECT_FALSE(manager->GameFreezed());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, GameOverCountsADeathAndReviveRestoresTime) {
    int over = 0, revived = 0;
    manager->OnGameOver.Subscribe([&] { ++over; });
    manager->OnRevive.Subscribe([&] { ++revived; });
    manager->GameOver();
    EXPECT_TRUE(manager->IsGameOver());
    EXPECT_EQ(over, 1);
    EXPECT_EQ(GameManager::PlayerData()->Deaths(), 1);
    // Time is stopped by hand, so the check on Revive does not depend on what GameOver does to the
    // time scale.
    engine::Time::SetTimeScale(0.0f);
    manager->Revive();
    EXPECT_FALSE(manager->IsGameOver());
    EXPECT_EQ(revived, 1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, LoadSceneHappensAtTheEndOfTheFrame) {
    int built = 0;
    Scenes().RegisterScene("Next", [&](engine::Scene&) { ++built; });
    // Only a request: the scene is built when the frame ends. The manager belongs to the old
    // scene, so its pointer is not used after that frame.
    manager->LoadScene("Next");
    EXPECT_EQ(built, 0);
    RunFrames(1);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Scenes().ActiveSceneName(), "Next");
}

TEST_F(GameManagerTest, RoomMusicFollowsTheRoomTypeAndKeepsPlayingTheSameClip) {
    AudioManager* audio = StartAudioManager();
    ASSERT_NE(audio, nullptr);
    const engine::AudioClip* normal = Clip("sounds/normal.json");
    const engine::AudioClip* boss = Clip("sounds/boss.json");
    engine::AudioSource* music = audio->MusicSource();
    ASSERT_NE(music, nullptr);

    // Must exist before the first room is entered, since the loop looks for every room's message
    // in it.
    engine::LogCapture log;
    manager->OnLevelGenerated();
    EXPECT_EQ(music->Clip(), normal);
    // The voice tells one playback from another: restarting the same clip would keep the clip but
    // change the voice.
    const engine::VoiceId first = music->Voice();

    struct Row {
        const char* room;
        const char* type;
        const engine::AudioClip* music;
    };
    // The rows run in order and carry the music along. Shop and Gate expect the boss clip that
    // Crypt started, so moving a row changes what the others should see.
    const Row rows[] = {
        {"Hall", "normal", normal}, {"Crypt", "boss", boss}, {"Shop", "shop", boss},
        {"Gate", "endroom", boss},  {"Hall", "normal", normal},
    };
    for (const Row& row : rows) {
        manager->OnEnterRoom(row.room, row.type);
        EXPECT_EQ(music->Clip(), row.music) << row.room;
        EXPECT_TRUE(music->IsPlaying()) << row.room;
        EXPECT_TRUE(log.Contains(std::string("Enter room: ") + row.room));
    }
    // The first normal room did not restart the music the level had started.
    manager->OnLevelGenerated();
    EXPECT_EQ(music->Clip(), normal);
    EXPECT_NE(music->Voice(), first);  // it did change clips in between
    // Checking the clip alone would miss a restart, so the voice is compared before and after
    // entering a room whose music is already playing.
    const engine::VoiceId current = music->Voice();
    manager->OnEnterRoom("Hall", "normal");
    EXPECT_EQ(music->Voice(), current);
}

TEST_F(GameManagerTest, SunShadowsFollowTheSavedSetting) {
    // The manager from SetUp started without a save manager or a sun; both must be there before
    // its replacement starts.
    Scene().DestroyImmediate(manager->gameObject());
    SaveManager* saves = StartSaveManager();
    auto* sun = Create("Sun")->AddComponent<engine::Light>();
    // Starts with shadows on, so None below can only come from the saved setting.
    sun->SetShadows(engine::LightShadows::Hard);
    saves->PlayerSettingsPreferences().Shadows().Value = false;
    manager = StartGameManager();  // the scene start applies the setting
    EXPECT_EQ(sun->Shadows(), engine::LightShadows::None);

    saves->PlayerSettingsPreferences().Shadows().Value = true;
    saves->Save(false);  // every save attempt refreshes the settings
    EXPECT_EQ(sun->Shadows(), engine::LightShadows::Hard);

    // A destroyed manager no longer follows the saves.
    Scene().DestroyImmediate(manager->gameObject());
    // A manager still listening would switch the sun to None on this save; Hard shows that the
    // last setting was not applied.
    saves->PlayerSettingsPreferences().Shadows().Value = false;
    saves->Save(false);
    EXPECT_EQ(sun->Shadows(), engine::LightShadows::Hard);
}

// ---- the player record ----

class PlayerDataTest : public GameCoreFixture {};

TEST_F(PlayerDataTest, FirstStartWithoutASaveGivesTheDefaults) {
    // The pass without a save manager comes first, because the one started in the second pass
    // stays in the scene.
    for (bool withSaveManager : {false, true}) {
        SCOPED_TRACE(withSaveManager ? "empty save folder" : "no save manager");
        // The record is process-wide, so without this the second pass would find the record of the
        // first.
        GameManager::ClearPlayerData();
        if (withSaveManager) StartSaveManager();
        GameManager* game = StartGameManager();
        PlayerStats* data = GameManager::PlayerData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Gold(), 150);  // the setup's starting gold
        EXPECT_EQ(data->UnlockedCharacters(), (std::vector<bool>{true, false, true}));
        // One entry per upgrade; -1 means no step bought, and buying the first step makes it 0.
        EXPECT_EQ(data->UpgradeLevels(), (std::vector<int>{-1, -1}));
        EXPECT_EQ(data->Experience(), 0);
        EXPECT_EQ(data->SelectedCharacter(), 0);
        Scene().DestroyImmediate(game->gameObject());
    }
}

TEST_F(PlayerDataTest, ALaterSceneKeepsGoldHeroesAndUpgradesAndResetsTheRun) {
    Scenes().RegisterScene("Dungeon", [this](engine::Scene& scene) {
        engine::Instantiate(scene, *LoadTemplate("templates/game_manager.json"));
    });
    StartSaveManager();
    GameManager* home = StartGameManager();
    // The handle turns false when its manager is destroyed, which the raw pointer cannot show.
    const engine::Handle<GameManager> homeHandle = home;
    PlayerStats* data = GameManager::PlayerData();
    // 150 starting gold + 300 - 100 for Vitality's first step leaves the 350 expected in the next
    // scene.
    data->AddGold(300);
    data->GenerateUnlockCharacters({true, true, true});
    ASSERT_TRUE(data->BuyUpgrade(0));  // 100 gold
    data->AddExperience(250);
    data->SetSkillPoints(3);
    // Counts a death, so that the zero checked after the load proves a reset.
    home->GameOver();

    home->LoadScene("Dungeon");
    // The first frame ends with the scene change; the second runs the new scene.
    RunFrames(2);
    GameManager* dungeon = GameManager::Instance();
    ASSERT_NE(dungeon, nullptr);
    EXPECT_FALSE(homeHandle);  // the home scene's manager went with its scene
    ASSERT_EQ(GameManager::PlayerData(), data);  // the same record, not a new one
    EXPECT_EQ(data->Gold(), 350);
    EXPECT_EQ(data->UnlockedCharacters(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(data->UpgradeLevels(), (std::vector<int>{0, -1}));
    EXPECT_EQ(data->Experience(), 0);
    EXPECT_EQ(data->SkillPoints(), 0);
    EXPECT_EQ(data->Deaths(), 0);
}

struct SavedArraysRow {
    const char* name;
    // False leaves both arrays out of the file, as opposed to the Empty row, which writes arrays
    // with no entries.
    bool writeArrays;
    std::vector<bool> savedHeroes;
    std::vector<std::int32_t> savedLevels;
    std::vector<bool> heroes;
    std::vector<int> levels;
};

// The test framework prints parameters through this function when it finds it beside the type, so
// failures show the row's name.
void PrintTo(const SavedArraysRow& row, std::ostream* os) { *os << row.name; }

class SavedArraysTest : public GameCoreFixture, public ::testing::WithParamInterface<SavedArraysRow> {};

// Saved entries win, missing ones take their defaults and surplus ones are dropped. In Shorter,
// heroes {false, true} gain Talia's default to become {false, true, true}, and levels {1} become
// {1, -1}. In Longer, four heroes are cut to three and three levels to two.
TEST_P(SavedArraysTest, AreFittedToTheDatabase) {
    const SavedArraysRow& row = GetParam();
    {
        // The block closes this file before the save manager reads it.
        engine::SaveFile file(folder / "quillo.dat");
        // Differs from the setup's 150, so the gold check below proves that the save was read.
        file.Write("Gold", std::int32_t{999});
        if (row.writeArrays) {
            file.Write("UnlockedCharacters", row.savedHeroes);
            file.Write("UpgradeLevels", row.savedLevels);
        }
        ASSERT_TRUE(file.Commit());
    }
    StartSaveManager();
    StartGameManager();
    PlayerStats* data = GameManager::PlayerData();
    EXPECT_EQ(data->Gold(), 999);
    EXPECT_EQ(data->UnlockedCharacters(), row.heroes);
    EXPECT_EQ(data->UpgradeLevels(), row.levels);
}

// The database has three heroes (locked by default: no, yes, no) and two upgrades.
INSTANTIATE_TEST_SUITE_P(
    Rows, SavedArraysTest,
    ::testing::Values(
        SavedArraysRow{"Missing", false, {}, {}, {true, false, true}, {-1, -1}},
        SavedArraysRow{"Shorter", true, {false, true}, {1}, {false, true, true}, {1, -1}},
        SavedArraysRow{"Equal", true, {true, true, false}, {0, 0}, {true, true, false}, {0, 0}},
        SavedArraysRow{"Longer", true, {true, false, false, true}, {1, 0, 3}, {true, false, false}, {1, 0}},
        SavedArraysRow{"Empty", true, {}, {}, {true, false, true}, {-1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
