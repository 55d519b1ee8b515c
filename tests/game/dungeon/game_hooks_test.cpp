// The dungeon tells the game manager about itself (the manager does not listen to the dungeon): a
// dungeon scene starts the normal music, and every level built brings it back. (Entering a room
// tells the manager too: see the dungeon flow.)
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"
#include "tests/game/dungeon/dungeon_scene_fixture.h"

namespace {

using LevelGeneration::LevelPrefabSticher;

class GameHooksTest : public dungeon_test::DungeonSceneFixture {
protected:
    void TearDown() override {
        DungeonSceneFixture::TearDown();
        GameManager::ClearPlayerData();
    }

    // The game's manager and audio manager and the game's generator (`regenerate`: its
    // regenerateOnStart), before the first frame. The generator does not find the player, so no
    // room is entered and the music is the hooks' alone.
    LevelPrefabSticher* Dungeon(bool regenerate) {
        Player()->SetName("Bystander");
        Place("templates/sandbox/game.json");
        Place("templates/dungeon/audio_manager.json");
        LevelPrefabSticher* generator = MakeGenerator();
        if (generator) generator->regenerateOnStart = regenerate;
        return generator;
    }
    static const engine::AudioClip* Playing() {
        AudioManager* audio = AudioManager::Instance();
        return audio && audio->MusicSource() ? audio->MusicSource()->Clip() : nullptr;
    }
    static const GameSetup::AudioSetting& Music() { return GameManager::Instance()->AudioSettings(); }
};

TEST_F(GameHooksTest, ADungeonSceneStartsTheNormalMusicWithoutBuildingALevel) {
    LevelPrefabSticher* generator = Dungeon(false);
    ASSERT_NE(generator, nullptr) << Problems();
    ASSERT_NE(GameManager::Instance(), nullptr);
    ASSERT_NE(Music().NormalMusic().Get(), nullptr);
    RunFrames(1);
    EXPECT_EQ(generator->CurrentlyClearingRoom(), -1) << "no room was entered";
    EXPECT_EQ(Playing(), Music().NormalMusic().Get());
}

TEST_F(GameHooksTest, EveryLevelBuiltBringsBackTheNormalMusic) {
    LevelPrefabSticher* generator = Dungeon(true);
    ASSERT_NE(generator, nullptr) << Problems();
    RunFrames(1);
    ASSERT_GT(generator->RoomCount(), 1);
    ASSERT_NE(Music().BossMusic().Get(), nullptr);
    AudioManager::Instance()->PlayMusic(Music().BossMusic().Get());
    ASSERT_EQ(Playing(), Music().BossMusic().Get());

    generator->SetDungeonLevel(2);
    ASSERT_NE(generator->GenerateReadyToPlayDungeon(), LevelGeneration::LevelGenerationOutcome::NoLevel);
    EXPECT_EQ(Playing(), Music().NormalMusic().Get());
}

}  // namespace
