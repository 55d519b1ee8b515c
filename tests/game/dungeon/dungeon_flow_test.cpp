// The dungeon scene played through: the hero starts in the starting room, a room with enemies seals
// itself when entered and releases its waves, killing them clears it and opens the exits, and
// clearing the level's final room leads to the next, deeper level with the hero in its starting
// room. Enemies are killed directly (no bot).
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/scene_asset.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/decal_renderer.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/content_registration.h"
#include "game/core/audio_manager.h"
#include "game/core/camera/camera_parent.h"
#include "game/core/effects/effects_service.h"
#include "game/core/game_manager.h"
#include "game/dungeon/exit_blocker.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/move.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/ui/popup_manager.h"
#include "game/ui/room_clear_cue.h"
#include "tests/support/world_fixture.h"

namespace {

using LevelGeneration::ExitBlocker;
using LevelGeneration::LevelPrefabSticher;
using LevelGeneration::RoomInfo;
using LevelGeneration::RoomPrefab;
using LevelGeneration::RoomType;

class DungeonFlowTest : public WorldFixture {
protected:
    DungeonFlowTest() : WorldFixture({.database = HeadlessWorld::Database::Main}) {}

    void SetUp() override {
        ASSERT_TRUE(World().LoadScene("Dungeon"));
        RunFrames(2);  // the generator builds the first level before its first frame
        level = LevelPrefabSticher::Instance();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(GameManager::Instance(), nullptr);
        hero = GameManager::Instance()->Player();
        ASSERT_NE(hero, nullptr);
        ASSERT_GT(level->RoomCount(), 1);
        level->OnEnterRoom.Subscribe([this](RoomPrefab* room) { entered.push_back(level->NodeOf(room)); });
        level->OnRoomCleared.Subscribe([this](RoomPrefab* room) { cleared.push_back(level->NodeOf(room)); });
        level->OnBossRoomFinished.Subscribe([this] { ++completed; });
    }

    // Room rectangles lie in the level's own space, with the rectangle's y running along local z,
    // so the world point is converted first. A rectangle at (9, -5) sized 4 by 8 holds x between 9
    // and 13 and z between -5 and 3. A point exactly on an edge is outside.
    bool Inside(const RoomInfo& room, const glm::vec3& world) const {
        const glm::vec3 p = level->transform()->InverseTransformPoint(world);
        return room.rect.xMin() < p.x && p.x < room.rect.xMax() && room.rect.yMin() < p.z && p.z < room.rect.yMax();
    }
    // The hero steps to the centre of room `node` (and the frame runs).
    void Enter(int node) {
        hero->TeleportBody(level->Room(node).centre);
        // The level notices the hero's new position while this frame runs, so callers can check
        // the events straight away.
        RunFrames(1);
    }
    // The characters of every wave of `room`.
    static std::vector<Character*> Enemies(RoomPrefab& room) {
        // Includes enemies still inactive in later waves. Members whose handle is empty, or whose
        // object has no Character, are left out.
        std::vector<Character*> all;
        for (const RoomPrefab::EnemyWave& wave : room.waves)
            for (const RoomPrefab::WaveMember& member : wave.spawnedEnemyCharacters)
                if (member.Get())
                    if (Character* c = member.Get()->WaveObject()->GetComponent<Character>()) all.push_back(c);
        return all;
    }
    // A blow no enemy survives, read through a one-window move of its own.
    const Tolvern::FightSystem::HitData* LethalHit() {
        // The returned pointer leads into the loaded move, so it is usable only as long as that
        // asset is. It is null when the move does not load or has no frames.
        engine::AssetDatabase& db = engine::AssetDatabase::Main();
        db.AddMemoryFile("moves/test_lethal.json",
                         R"({"_frames": [{"_start": 0, "_end": 0.1, "_hitData": {"_damage": 100000}}]})");
        const auto* move = db.Load<Tolvern::FightSystem::Move>("moves/test_lethal.json");
        return move && !move->Frames().empty() ? &move->Frames()[0].HitData() : nullptr;
    }
    // Strikes every released enemy of `node` as it appears until the room is cleared (or the time
    // is up). Returns how many of the room's enemies are dead then.
    int FightThrough(int node, float seconds = 30.0f) {
        const Tolvern::FightSystem::HitData* hit = LethalHit();
        if (!hit) {
            ADD_FAILURE() << "the lethal hit did not load";
            return 0;
        }
        RoomPrefab* room = level->Room(node).room;
        // Enemies can be destroyed during the fight, so they are held by handles, which read as
        // empty afterwards where a raw pointer would dangle.
        std::vector<engine::Handle<Character>> enemies;
        for (Character* enemy : Enemies(*room)) enemies.emplace_back(enemy);
        // Counts time in frames at 60 a second, so the default 30 seconds allows 1800. The cleared
        // flag is tested before each round, which ends the fight as soon as the last wave has
        // fallen.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && !level->Room(node).cleared; ++frame) {
            // Enemies of a wave not yet released are inactive and are passed over until they
            // appear. The dead are skipped too, so nobody is struck again while its body remains.
            for (const auto& handle : enemies)
                if (Character* enemy = handle.Get(); enemy && enemy->gameObject()->ActiveInHierarchy() && !enemy->IsDead())
                    enemy->Damage(hero, *hit, Tolvern::FightSystem::DeathTypeReference(0), 0.0f);
            RunFrames(1);
        }
        int dead = 0;
        // The condition groups as (empty or dead) ? 1 : 0, so the handle is never followed once it
        // is empty.
        for (const auto& handle : enemies) dead += !handle || handle->IsDead() ? 1 : 0;  // gone counts as dead
        return dead;
    }
    // The first room on the main branch after the start that has enemies (-1: none).
    int FirstRoomWithEnemies() {
        // Node 0 is the starting room. The type test keeps out boss and end rooms, because
        // clearing the final room would start the next level in the middle of a test.
        for (int n = 1; n < level->RoomCount(); ++n)
            if (level->Room(n).enemiesLeft > 0 && level->Room(n).type == RoomType::normal) return n;
        return -1;
    }
    int ActiveBlockers() {
        int active = 0;
        for (const auto& blocker : level->ActiveLevelBlockers())
            if (blocker && blocker->gameObject()->ActiveSelf()) ++active;
        return active;
    }

    // As a member it is constructed before SetUp runs, so errors logged while the scene loads
    // count as well.
    engine::LogCapture log;
    LevelPrefabSticher* level = nullptr;
    Character* hero = nullptr;
    std::vector<int> entered;
    std::vector<int> cleared;
    int completed = 0;
};

TEST_F(DungeonFlowTest, TheHeroStartsInTheStartingRoomWithTheCameraOnIt) {
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(hero->gameObject()->Name(), "Player");
    EXPECT_EQ(level->PlayerTransform(), hero->transform()) << "the generator places the hero itself";
    EXPECT_TRUE(Inside(level->Room(0), hero->transform()->Position()));
    EXPECT_EQ(level->CurrentlyClearingRoom(), 0);
    EXPECT_TRUE(level->Room(0).cleared) << "the starting room has no enemies";
    EXPECT_EQ(level->DungeonLevel(), 1);
    EXPECT_GE(level->FinalRoom(), 1);

    CameraParent* rig = Scene().FindObjectOfType<CameraParent>();
    ASSERT_NE(rig, nullptr);
    // After only two frames the camera must already be at its goal, which a slow glide from
    // elsewhere would not manage.
    EXPECT_LT(glm::distance(rig->transform()->Position(), rig->Goal()), 0.5f);
    ASSERT_NE(AudioManager::Instance(), nullptr);
    EXPECT_EQ(AudioManager::Instance()->MusicSource()->Clip(),
              GameManager::Instance()->AudioSettings().NormalMusic().Get());
}

TEST_F(DungeonFlowTest, EnteringARoomSealsItAndKillingItsWavesClearsItAndOpensTheExits) {
    const int node = FirstRoomWithEnemies();
    ASSERT_GE(node, 1) << "the first level has no room with enemies";
    RoomPrefab* room = level->Room(node).room;
    ASSERT_NE(room, nullptr);
    // These pointers are followed only before the fight. Afterwards just their number is used,
    // since the enemies may be gone.
    const std::vector<Character*> enemies = Enemies(*room);
    ASSERT_FALSE(enemies.empty());
    for (Character* enemy : enemies) EXPECT_FALSE(enemy->gameObject()->ActiveSelf()) << "waiting for its wave";

    Enter(node);
    EXPECT_EQ(entered, std::vector<int>{node});
    EXPECT_TRUE(log.Contains("Enter room: " + room->gameObject()->Name())) << "the game manager's music";
    EXPECT_EQ(level->CurrentlyClearingRoom(), node);
    // Waves are numbered from 0, so a room with three waves ends on wave 2.
    EXPECT_EQ(room->CurrentWave(), 0);
    // Every connected exit is sealed, each by a blocker standing at that exit.
    const auto& shape = level->LevelTree()[static_cast<std::size_t>(node)];
    // An exit leaves the free list when a room is joined to it, so the difference is the number of
    // connected exits: four exits with one still free need three blockers.
    const int connected = static_cast<int>(shape.roomPrefab->exits.size() - shape.freeExitsIndexes.size());
    EXPECT_EQ(ActiveBlockers(), connected);
    std::vector<glm::vec3> route;
    // The route starts at this room's centre, and its second point is the exit toward the parent.
    // More than two points are required so that route[1] is a doorway and not the parent's centre.
    ASSERT_GT(level->Route(node, shape.parentNode, route), 2);
    bool sealedTowardParent = false;
    for (const auto& blocker : level->ActiveLevelBlockers())
        sealedTowardParent |= glm::distance(blocker->transform()->Position(), route[1]) < 0.01f;
    EXPECT_TRUE(sealedTowardParent) << "the way back is blocked";

    // The first wave is revealed within a second or two; the room holds until every wave fell.
    RunSeconds(2.0f);
    int released = 0;
    // Counts enemies switched on so far. At least one is enough, because later waves may still be
    // waiting.
    for (Character* enemy : enemies) released += enemy->gameObject()->ActiveSelf() ? 1 : 0;
    EXPECT_GT(released, 0);
    EXPECT_FALSE(level->Room(node).cleared);
    EXPECT_EQ(ActiveBlockers(), connected);

    const int waves = room->WaveCount();
    EXPECT_EQ(FightThrough(node), static_cast<int>(enemies.size()));
    EXPECT_TRUE(level->Room(node).cleared);
    EXPECT_EQ(room->CurrentWave(), waves - 1) << "every wave was released";
    EXPECT_EQ(level->Room(node).enemiesLeft, 0);
    EXPECT_EQ(cleared, std::vector<int>{node});
    EXPECT_TRUE(level->ActiveLevelBlockers().empty());
    RunSeconds(1.5f);  // the blockers fade out
    for (const auto& blocker : level->InactiveLevelBlockers()) {
        if (blocker) {
            EXPECT_FALSE(blocker->gameObject()->ActiveSelf());
        }
    }

    // Stepping back in starts nothing.
    Enter(0);
    // The hero has to leave first, so that this is a real second entry. The list of entered rooms
    // stays at one element because both rooms are already cleared.
    Enter(node);
    EXPECT_EQ(entered, std::vector<int>{node});
    EXPECT_EQ(ActiveBlockers(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(DungeonFlowTest, ClearingTheFinalRoomBuildsTheNextLevelWithTheHeroInItsStart) {
    const int final = level->FinalRoom();
    ASSERT_GE(final, 1);
    const RoomInfo end = level->Room(final);
    EXPECT_TRUE(end.type == RoomType::endroom || end.type == RoomType::boss);
    std::vector<glm::vec3> route;
    ASSERT_GE(level->Route(0, final, route), 4);
    EXPECT_LT(glm::distance(route.front(), level->Room(0).centre), 0.01f);
    EXPECT_LT(glm::distance(route.back(), end.centre), 0.01f);
    const engine::Handle<RoomPrefab> oldStart = level->Room(0).room;

    const GameSetup::AudioSetting& music = GameManager::Instance()->AudioSettings();
    auto playing = [] { return AudioManager::Instance()->MusicSource()->Clip(); };
    Enter(final);
    EXPECT_EQ(entered, std::vector<int>{final});
    EXPECT_EQ(playing(), music.BossMusic().Get());
    FightThrough(final);
    ASSERT_TRUE(level->Room(final).cleared);
    EXPECT_TRUE(level->BossRoomFinish()) << "the countdown to the next level runs";
    EXPECT_EQ(level->DungeonLevel(), 1);
    ::Health& health = *hero->Health();
    const float max = health.MaxHealth();
    health.SetHealth(0.2f * max);
    // What the fight left on the floor of the old level: a blood splat and a broken body.
    EffectsService* effects = EffectsService::Instance();
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(effects->BloodSplatRenderer(), nullptr);
    effects->BloodSplat(hero->transform()->Position(), 1.0f, {0.6f, 0.0f, 0.0f, 1.0f});
    ASSERT_GT(effects->BloodSplatRenderer()->Count(), 0u);
    const auto* brokenBody = engine::AssetDatabase::Main().Load<engine::Template>("templates/characters/boss_sliced.json");
    ASSERT_NE(brokenBody, nullptr);
    engine::Transform* leftover = GameManager::Instance()->Spawn(brokenBody, end.centre);
    ASSERT_TRUE(GameManager::Instance()->IsSpawned(leftover));

    RunSeconds(level->bossRoomGenDelay + 0.5f);
    EXPECT_EQ(effects->BloodSplatRenderer()->Count(), 0u) << "the old level's blood is gone";
    EXPECT_FALSE(GameManager::Instance()->IsSpawned(leftover)) << "the old level's broken body is back in its pool";
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(health.CurrentHealth(), 0.2f * max + 0.8f * max * level->levelCompleteHeal, 0.01f * max)
        << "the hero gets its share of the missing health back for the next level";
    EXPECT_GT(level->levelCompleteHeal, 0.0f);
    EXPECT_EQ(level->DungeonLevel(), 2);
    EXPECT_FALSE(level->BossRoomFinish());
    EXPECT_FALSE(oldStart) << "the old level is gone";
    EXPECT_EQ(playing(), music.NormalMusic().Get());
    ASSERT_GT(level->RoomCount(), 1);
    EXPECT_TRUE(Inside(level->Room(0), hero->transform()->Position()));
    EXPECT_EQ(level->CurrentlyClearingRoom(), 0);
    for (int n = 1; n < level->RoomCount(); ++n) EXPECT_FALSE(level->Room(n).cleared) << n;
    CameraParent* rig = Scene().FindObjectOfType<CameraParent>();
    ASSERT_NE(rig, nullptr);
    EXPECT_LT(glm::distance(rig->transform()->Position(), rig->Goal()), 0.5f) << "no glide across the map";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace

// A room won from its enemies puts up the "Room cleared" banner (with its sound); the starting
// room, which has none, says nothing, and a room is announced only once.
TEST_F(DungeonFlowTest, ClearingARoomOfEnemiesShowsTheBannerOnceForThatRoom) {
    auto* cue = Scene().FindObjectOfType<RoomClearCue>();
    ASSERT_NE(cue, nullptr) << "the dungeon's popups have no room-clear cue";
    PopupManager* popups = PopupManager::Instance();
    ASSERT_NE(popups, nullptr);
    PopupWindow* banner = popups->Preset(PopupManager::PopupTypes::level_load_finish);
    ASSERT_NE(banner, nullptr);
    RunSeconds(6.0f);  // the new level's banner is gone
    ASSERT_FALSE(banner->Active());
    EXPECT_EQ(cue->Announced(), 0) << "the starting room holds no enemies";

    const int node = FirstRoomWithEnemies();
    ASSERT_GE(node, 1);
    Enter(node);
    RunSeconds(2.0f);
    FightThrough(node);
    ASSERT_TRUE(level->Room(node).cleared);
    EXPECT_EQ(cue->Announced(), 1);
    EXPECT_TRUE(banner->Active());
    EXPECT_EQ(banner->Text(), "Room cleared");

    // The same room reported again, once its banner is gone: nothing more.
    popups->HidePopup(PopupManager::PopupTypes::level_load_finish);
    RunSeconds(1.0f);
    ASSERT_FALSE(banner->Active());
    level->OnRoomCleared.Raise(level->Room(node).room);
    EXPECT_EQ(cue->Announced(), 1);
    EXPECT_FALSE(banner->Active());
}
