#pragma once
// GameCoreFixture: a headless world (WorldFixture) with every content type registered, no content
// files but a small in-memory set (a setup, a database of three heroes and two upgrades, two music
// clips), a save folder of its own, and the audio system on the null device (not advanced by the
// frames: sounds play until stopped or cut). The process-wide state of the game (the player
// record, the pool groups, the name cache) is cleared before and after each test.
//
//     TEST_F(GameCoreFixture, Something) {
//         StartSaveManager();                 // optional: the save folder is empty
//         GameManager* game = StartGameManager();
//     }
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/paths.h"
#include "game/core/audio_manager.h"
#include "game/core/game_content.h"
#include "game/core/game_manager.h"
#include "game/core/pool_groups_manager.h"
#include "game/core/utilitites.h"
#include "game/persistence/save_manager.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/support/world_fixture.h"

class GameCoreFixture : public WorldFixture {
protected:
    GameCoreFixture() : WorldFixture({.shippedFiles = false}) {
        engine::Paths::SetSaveDirOverride(folder.Path());
        db.AddMemoryFile("setup.json", R"({
            "_homeScene": "Home", "_playerStartingGold": 150,
            "_gravityMultiplier": 2, "_maximumGravity": -30,
            "_deathTypes": [{"_name": "DeathFall"}],
            "_playerTeam": {"_index": 0},
            "_teams": [{"_name": "Player", "_selfLayer": {"_layerIndex": 6}, "_targetsLayer": [7]}],
            "_audioSettings": {"_normalMusic": "sounds/normal.json", "_bossMusic": "sounds/boss.json"},
            "_database": "database.json"})");
        db.AddMemoryFile("database.json", R"({
            "_playableCharacters": [
                {"_name": "Brenna", "_price": 0, "_lockedByDefault": false},
                {"_name": "Oswin", "_price": 750, "_lockedByDefault": true},
                {"_name": "Talia", "_price": 0, "_lockedByDefault": false}],
            "_upgrades": [
                {"_name": "Vitality", "_steps": [{"_cost": 100, "_amount": 10}, {"_cost": 200, "_amount": 20}]},
                {"_name": "Might", "_steps": [{"_cost": 150, "_amount": 0.1}]}]})");
        const char* tone = R"({"layers": [{"wave": "Sine", "frequency": 220, "length": 0.5}]})";
        db.AddMemoryFile("sounds/normal.json", tone);
        db.AddMemoryFile("sounds/boss.json", tone);
        db.AddMemoryFile("templates/game_manager.json",
                         R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup.json"}]})");
        db.AddMemoryFile("templates/audio_manager.json", R"({
            "name": "AudioManager",
            "components": [{"type": "AudioManager", "_globalChannelBase": "#Sources/Global",
                            "_voiceChannelBase": "#Sources/Voice", "_backgroundChannelBase": "#Sources/Background",
                            "_musicChannel": "#Music"}],
            "children": [
                {"name": "Sources", "children": [
                    {"name": "Global", "components": [{"type": "AudioSource"}]},
                    {"name": "Voice", "components": [{"type": "AudioSource"}]},
                    {"name": "Background", "components": [{"type": "AudioSource", "spatial": true}]}]},
                {"name": "Music", "components": [{"type": "AudioSource", "output": "Music"}]}]})");
    }
    ~GameCoreFixture() override { engine::Paths::SetSaveDirOverride({}); }


    // Text, when given, is added under the path first; without it the path must already be in the
    // database. A failed load marks the test as failed, with the first content problem as the
    // message, but still returns null, so callers must check.
    const engine::Template* LoadTemplate(const std::string& path, const std::string& text = "") {
        if (!text.empty()) db.AddMemoryFile(path, text);
        const engine::Template* t = db.Load<engine::Template>(path);
        EXPECT_NE(t, nullptr) << (db.Problems().empty() ? std::string() : db.Problems().front().ToString());
        return t;
    }

    SaveManager* StartSaveManager() { return Create("SaveManager")->AddComponent<SaveManager>(); }
    // Null when the template did not load; the failure is recorded by then, and a test should stop
    // with an ASSERT.
    GameManager* StartGameManager() {
        const engine::Template* t = LoadTemplate("templates/game_manager.json");
        return t ? engine::Instantiate(Scene(), *t)->GetComponent<GameManager>() : nullptr;
    }

    AudioManager* StartAudioManager() {
        const engine::Template* t = LoadTemplate("templates/audio_manager.json");
        return t ? engine::Instantiate(Scene(), *t)->GetComponent<AudioManager>() : nullptr;
    }

    // Loads through the same database as the setup, so the pointer can be compared with the clip a
    // music source holds.
    const engine::AudioClip* Clip(const std::string& path) { return db.Load<engine::AudioClip>(path); }

    TempFolder folder;
    engine::AssetDatabase& db = Content();
    engine::AudioSystem audio;
};
