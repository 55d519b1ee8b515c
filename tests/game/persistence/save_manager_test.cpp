/*
 * Runs a SaveManager inside a scene whose save directory points at a temporary folder, then checks
 * it from two sides: through the live object and by reading the files on disk again. The cases
 * cover which instance survives, when a requested save reaches quillo.dat, and how extra settings
 * join a manager that is already running. Since writes are rate limited, several cases run
 * simulated seconds before they look at the file.
 */
#include "game/persistence/save_manager.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/paths.h"
#include "engine/platform/save_file.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/support/scene_fixture.h"

namespace {

class SaveManagerTest : public SceneFixture {
protected:
    SaveManagerTest() { engine::Paths::SetSaveDirOverride(_folder.Path()); }
    // The override is static and would outlive the fixture. This body runs before _folder is
    // destroyed, so the override is cleared while its folder still exists.
    ~SaveManagerTest() override { engine::Paths::SetSaveDirOverride({}); }

    // Opens the file anew on each call, so it sees what was written and not what the manager holds
    // in memory. A result of -1 means that no gold was read.
    std::int32_t SavedGold() {
        engine::SaveFile file(_folder / "quillo.dat");
        file.Load();
        std::int32_t gold = -1;
        file.Read("Gold", gold);
        return gold;
    }

    TempFolder _folder;
};

}  // namespace

TEST_F(SaveManagerTest, FirstManagerStaysAndLaterCopiesDestroyThemselves) {
    auto* holder = Create("Holder");
    auto* object = Create("SaveManager", holder);
    auto* manager = object->AddComponent<SaveManager>();
    ASSERT_EQ(SaveManager::Instance(), manager);
    EXPECT_EQ(object->transform()->Parent(), nullptr);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_TRUE(engine::SaveFile::Exists(_folder / "quillo.dat"));

    manager->PlayerSettingsData().Gold().Value = 321;
    manager->Save(false);  // the start-up save is still owed: this one waits too

    auto* copy = Create("SaveManager (2)")->AddComponent<SaveManager>();
    EXPECT_EQ(SaveManager::Instance(), manager);
    EXPECT_EQ(copy->Core(), nullptr);
    RunFrames(1);
    EXPECT_EQ(Scene().Find("SaveManager (2)"), nullptr);
    EXPECT_TRUE(manager->Core()->SavePending());  // the first keeps its data and its pending save
    EXPECT_EQ(manager->PlayerSettingsData().Gold().Value, 321);
}

TEST_F(SaveManagerTest, RateTimerRunsOnRealTimeWhileThePlayIsPaused) {
    auto* manager = Create("SaveManager")->AddComponent<SaveManager>();
    manager->PlayerSettingsData().Gold().Value = 50;
    // Scaled time now stands still, so a timer counting it would not reach its second within the
    // 1.1 that follow.
    engine::Time::SetTimeScale(0.0f);
    RunSeconds(1.1f);
    EXPECT_EQ(SavedGold(), 50);
    EXPECT_GT(manager->UpdateDate().Value, 0);
}

TEST_F(SaveManagerTest, OwedSaveIsWrittenWhenTheApplicationEnds) {
    auto* object = Create("SaveManager");
    auto* manager = object->AddComponent<SaveManager>();
    RunSeconds(2.1f);  // the start-up save, then a quiet second
    manager->PlayerSettingsData().Gold().Value = 10;
    manager->Save(false);
    manager->PlayerSettingsData().Gold().Value = 20;
    manager->Save(false);  // owed: inside the second after the last write
    EXPECT_EQ(SavedGold(), 10);

    // GoogleTest calls TearDown again after the body, so it runs twice here. The checks below use
    // the static accessor and the file, not the manager pointer.
    TearDown();  // the engine and its scene go away, as at the end of the process
    EXPECT_EQ(SaveManager::Instance(), nullptr);
    EXPECT_EQ(SavedGold(), 20);
}

TEST_F(SaveManagerTest, CustomSettingsJoiningALiveManagerAreReadAndSaved) {
    {
        // The inner scope closes this store before the manager starts, so two stores do not have
        // settings.kv open at once.
        engine::KeyValueStore settings(_folder / "settings.kv");
        settings.SetString("EventTime", "5");
    }
    auto* manager = Create("SaveManager")->AddComponent<SaveManager>();
    SaveableAssetLong eventTime("EventTime", 0);
    manager->SetCustomSaveables({&eventTime});
    EXPECT_EQ(eventTime.Value(), 5);
    eventTime.Saveable().Value = 6;
    // The JSON document shows the long as the floating-point number 6.0, while the key-value store
    // below holds it as the text 6.
    EXPECT_NE(manager->PlayerSettingsPreferences().GetJson().find(R"({"Key":"EventTime","Value":6.0})"),
              std::string::npos);
    manager->OnApplicationQuit();
    EXPECT_EQ(engine::KeyValueStore(_folder / "settings.kv").GetString("EventTime"), "6");
}
