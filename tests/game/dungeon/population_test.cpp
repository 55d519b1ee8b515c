// Filling rooms with enemy waves: the per-wave budget and maximum, the wave counts of room and
// level group, where enemies stand (on the navigation mesh, inside their room), that they wait
// inactive; then a generated level of the game's own content played room by room, the level group
// deciding which enemies come, the allies carried on to the next level, and the hook that hands
// each level to the breakable placement.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_surface.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/dungeon/character_wave_enemy.h"
#include "game/dungeon/enemy_population.h"
#include "game/dungeon/i_breakable_placement.h"
#include "game/dungeon/wave_enemy.h"
#include "tests/game/dungeon/dungeon_scene_fixture.h"
#include "tests/game/dungeon/dungeon_test_rooms.h"

namespace {

using namespace LevelGeneration;
using dungeon_test::DungeonSceneFixture;

// A 10 x 10 floor with its own navigation surface, and three kinds of enemy: a fighter, a fighter
// with a navigation agent and a plain crate.
constexpr const char* kRoomObject = R"({"name": "Room", "components": [
    {"type": "RoomPrefab", "roomTemplate": "dungeon/rooms/start_hall.json"},
    {"type": "NavMeshSurface", "layerMask": [3]}],
  "children": [{"name": "Floor", "layer": 3, "transform": {"position": [0, -0.25, 0]},
                "components": [{"type": "BoxCollider", "size": [10, 0.5, 10]}]}]})";
constexpr const char* kFighter = "templates/test/pop_fighter.json";
constexpr const char* kWalker = "templates/test/pop_walker.json";
constexpr const char* kCrate = "templates/test/pop_crate.json";

class PopulationFixture : public DungeonSceneFixture {
protected:
    // The room and the enemies exist in memory alone, under paths that Load accepts like those of
    // files. The crate has no WaveEnemy component, which is what later puts it among a wave's
    // plain objects instead of its characters.
    PopulationFixture() {
        Content().AddMemoryFile("templates/test/pop_room.json", kRoomObject);
        Content().AddMemoryFile(kFighter, R"({"name": "Fighter", "components": [{"type": "WaveEnemy"}]})");
        Content().AddMemoryFile(kWalker,
                                R"({"name": "Walker", "components": [{"type": "NavMeshAgent"}, {"type": "WaveEnemy"}]})");
        Content().AddMemoryFile(kCrate, R"({"name": "Crate"})");
    }

    EnemyGroup Group(float cost, glm::ivec2 levels = {1, 1000}, std::vector<std::string> prefabs = {kFighter}) {
        EnemyGroup group;
        group.cost = cost;
        group.levelMinMax = levels;
        for (const std::string& path : prefabs) {
            engine::AssetRef<engine::Template> ref;
            ref.Set(Content().Load<engine::Template>(path), path);
            EXPECT_TRUE(ref.Get()) << path << "\n" << Problems();
            group.prefabs.push_back(ref);
        }
        return group;
    }
};

class EnemyPopulationTest : public PopulationFixture {
protected:
    void SetUp() override {
        // The level's space is moved and turned, so that the rectangle has to be taken into it.
        _level = Create("Level");
        _level->transform()->SetPositionAndRotation(
            {40.0f, 0.0f, -20.0f}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        _shape = DungeonTest::Room("pop", {10.0f, 10.0f}, {{{5, 0, 0}, DungeonTest::kPlusX}});
        // The node points at _shape, so a test sets the budget, the maximum and the wave range by
        // writing to _shape after this setup.
        _node.roomPrefab = &_shape;
        _node.position = {6.0f, 4.0f};
        _node.globalHeight = 1.5f;
        // The rectangle's corner is the node's position less half the 10 by 10 floor: 6 - 5 = 1
        // and 4 - 5 = -1. It has to agree with where the room object stands, or places would be
        // looked for away from the mesh.
        _node.roomRect = {1.0f, -1.0f, 10.0f, 10.0f};
        _room = NewRoom();
        ASSERT_NE(_room, nullptr);
        // Places for enemies are looked up on the navigation mesh, so it has to stand before a
        // test populates the room.
        _room->gameObject()->GetComponent<engine::NavMeshSurface>()->BuildNavMesh();
    }

    RoomPrefab* NewRoom() {
        const engine::Template* tmpl = Content().Load<engine::Template>("templates/test/pop_room.json");
        if (!tmpl) {
            ADD_FAILURE() << Problems();
            return nullptr;
        }
        engine::GameObject* object = engine::Instantiate(Scene(), *tmpl, _level->transform());
        // The tree is flat: the y of a node's position is the z of the level's space, and the
        // height comes separately. Setting the local position lets the level's move and turn apply
        // to the room.
        object->transform()->SetLocalPosition({_node.position.x, _node.globalHeight, _node.position.y});
        return object->GetComponent<RoomPrefab>();
    }

    void Populate(const std::vector<EnemyGroup>& groups, glm::ivec2 groupWaves = {1, 1}, int dungeonLevel = 1) {
        const EnemyPopulation::Context context{groups, groupWaves, dungeonLevel, _level->transform()};
        _population.PopulateRoom(context, _node, *_room, _characters);
    }

    // Every object made under the room (enemies of abandoned waves included).
    std::vector<engine::GameObject*> MadeUnderRoom() {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* child : _room->transform()->Children())
            if (child->gameObject()->Name() != "Floor") out.push_back(child->gameObject());
        return out;
    }

    static std::vector<int> WaveSizes(const RoomPrefab& room) {
        std::vector<int> sizes;
        for (const RoomPrefab::EnemyWave& wave : room.waves)
            sizes.push_back(static_cast<int>(wave.spawnedEnemyCharacters.size() + wave.spawnedEnemyObjects.size()));
        return sizes;
    }

    engine::GameObject* _level = nullptr;
    RoomTemplate _shape;
    RoomTreeNode _node;
    RoomPrefab* _room = nullptr;
    EnemyPopulation _population;
    std::vector<RoomPrefab::WaveMember> _characters;
};

TEST_F(EnemyPopulationTest, BudgetAndMaximumDecideEachWave) {
    struct Case {
        const char* what;
        glm::vec2 budget;
        int maxEnemies;
        float cost;
        glm::ivec2 groupLevels;
        bool offMesh;                // the room's rectangle lies far from any navigation mesh
        std::vector<int> waveSizes;  // the room's waves afterwards
        int made;                    // enemies made in all
        bool abandoned;              // "Could not place all enemies in room ..." logged
    };
    // Enemies are bought while the cost is strictly below the rest of the budget: 5 at cost 1
    // leaves 4, 3, 2, 1 and stops at four enemies; 3 at cost 1.5 leaves 1.5 and stops at one. A
    // wave makes at most ten. With 10.5 the tenth leaves 0.5, and with maxEnemies 10 it fills the
    // wave, so both are complete; with 20 and a maximum of 12 there is budget and room left after
    // ten, and the wave is given up.
    const Case cases[] = {
        {"maxEnemies 0: nothing, however large the budget", {10, 10}, 0, 1, {1, 1000}, false, {}, 0, false},
        {"each enemy needs a cost strictly below what is left", {5, 5}, 10, 1, {1, 1000}, false, {4}, 4, false},
        {"maxEnemies caps the wave", {5, 5}, 2, 1, {1, 1000}, false, {2}, 2, false},
        {"a cost equal to what is left is not affordable", {3, 3}, 5, 1.5f, {1, 1000}, false, {1}, 1, false},
        {"the tenth enemy spends the budget: complete", {10.5f, 10.5f}, 12, 1, {1, 1000}, false, {10}, 10, false},
        {"the tenth enemy reaches maxEnemies: complete", {30, 30}, 10, 1, {1, 1000}, false, {10}, 10, false},
        {"more than ten affordable: abandoned after ten", {20, 20}, 12, 1, {1, 1000}, false, {}, 10, true},
        {"no group on this dungeon level: no wave at all", {10, 10}, 5, 1, {4, 5}, false, {}, 0, false},
        {"no navigation mesh near the room: abandoned", {10, 10}, 5, 1, {1, 1000}, true, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh room for each case, since a room that already has waves is left as it is. The
        // mesh built in SetUp lies at the same place and serves it.
        _room = NewRoom();
        _shape.enemiesBudgetMinMax = c.budget;
        _shape.maxEnemies = c.maxEnemies;
        const Rect onMesh = _node.roomRect;
        // Only the rectangle is moved away, not the room, and it is put back right after the call
        // so that the next case starts on the mesh.
        if (c.offMesh) _node.roomRect = {500.0f, 500.0f, 10.0f, 10.0f};
        engine::LogCapture log;
        Populate({Group(c.cost, c.groupLevels)});
        _node.roomRect = onMesh;

        EXPECT_EQ(WaveSizes(*_room), c.waveSizes);
        const std::vector<engine::GameObject*> made = MadeUnderRoom();
        // Giving up a wave does not remove what it already made: the case of twenty leaves ten
        // inactive enemies under the room and no wave that holds them.
        EXPECT_EQ(static_cast<int>(made.size()), c.made);
        for (engine::GameObject* enemy : made) EXPECT_FALSE(enemy->ActiveSelf()) << "enemies wait inactive";
        EXPECT_EQ(log.Contains("Could not place all enemies in room Room"), c.abandoned);
        EXPECT_EQ(log.Contains("Failed to find suitable position"), c.offMesh);
        if (c.waveSizes.empty()) {
            // The room's fight is over as soon as it starts.
            EXPECT_TRUE(_room->NoEnemies());
            EXPECT_TRUE(_room->AllDead());
            EXPECT_FALSE(_room->SpawnNextWave());
        }
    }
}

TEST_F(EnemyPopulationTest, RoomAndLevelGroupWaveCountsCombine) {
    struct Case {
        glm::ivec2 room, group;
        std::set<int> counts;  // every wave count seen over the seeds
    };
    // The results fit the larger of the two sides, with both ends of a range included: room 1-1
    // with group 2-3 gives 2 or 3 waves, not their sum, and room 2-2 is not lowered by group 1-1.
    const Case cases[] = {
        {{1, 1}, {1, 1}, {1}},
        {{1, 1}, {2, 3}, {2, 3}},
        {{2, 2}, {1, 1}, {2}},
        {{1, 3}, {1, 2}, {1, 2, 3}},
    };
    // The first enemy leaves 1 of the budget of 2, and a cost of 1 is not strictly below that, so
    // there is no second.
    _shape.enemiesBudgetMinMax = {2, 2};  // one enemy of cost 1 per wave
    _shape.maxEnemies = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room.x << "-" << c.room.y << ", group " << c.group.x << "-"
                                        << c.group.y);
        _shape.wavesCountMinMax = c.room;
        std::set<int> seen;
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            engine::Random::Seed(seed);
            // Populating leaves a room that has waves alone, so without this every seed after the
            // first would count the first seed's waves again.
            _room->waves.clear();
            Populate({Group(1)}, c.group);
            seen.insert(static_cast<int>(_room->waves.size()));
            for (int size : WaveSizes(*_room)) EXPECT_EQ(size, 1);
        }
        EXPECT_EQ(seen, c.counts);
    }
}

TEST_F(EnemyPopulationTest, AGroupKeptForBossRoomsComesOnceWithTheLastWaveFirst) {
    // The same room object, but standing for a boss room.
    std::string bossRoom = kRoomObject;
    // Both file names have 15 characters. The room's type comes from the template its component
    // names, while the budget still comes from _shape through the node, so the room turns into a
    // boss room without any other change.
    bossRoom.replace(bossRoom.find("start_hall.json"), 15, "boss_arena.json");
    Content().AddMemoryFile("templates/test/pop_boss_room.json", bossRoom);
    EnemyGroup boss = Group(3, {1, 1000}, {kWalker});
    boss.roomTypes = {"boss"};
    // The limit counts over the whole room and not per wave: of the three waves asked for below,
    // just the last may hold the boss.
    boss.maxPerRoom = 1;
    _shape.enemiesBudgetMinMax = {5, 5};
    _shape.maxEnemies = 5;
    _shape.wavesCountMinMax = {3, 3};

    auto names = [](const RoomPrefab::EnemyWave& wave) {
        std::vector<std::string> out;
        for (const RoomPrefab::WaveMember& m : wave.spawnedEnemyCharacters)
            if (auto* c = dynamic_cast<engine::Component*>(m.Get())) out.push_back(c->gameObject()->Name());
        return out;
    };
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::Seed(seed);
        const engine::Template* tmpl = Content().Load<engine::Template>("templates/test/pop_boss_room.json");
        ASSERT_NE(tmpl, nullptr) << Problems();
        _room = engine::Instantiate(Scene(), *tmpl, _level->transform())->GetComponent<RoomPrefab>();
        _room->transform()->SetLocalPosition({_node.position.x, _node.globalHeight, _node.position.y});
        ASSERT_EQ(_room->Type(), RoomType::boss);
        Populate({Group(1), boss});
        ASSERT_EQ(_room->waves.size(), 3u);
        // The Walker's cost of 3 would fit the budget of 5, yet it is absent here because its
        // group is held back for the last wave. The budget then buys four fighters, as 1 is not
        // strictly below the last 1.
        EXPECT_EQ(names(_room->waves[0]), (std::vector<std::string>{"Fighter", "Fighter", "Fighter", "Fighter"}));
        EXPECT_EQ(names(_room->waves[1]), (std::vector<std::string>{"Fighter", "Fighter", "Fighter", "Fighter"}));
        // The boss first, then what its cost leaves: 5 - 3 = 2, one fighter of cost 1.
        EXPECT_EQ(names(_room->waves[2]), (std::vector<std::string>{"Walker", "Fighter"}));
    }
    // A normal room never gets it.
    _room = NewRoom();
    ASSERT_EQ(_room->Type(), RoomType::normal);
    Populate({Group(1), boss});
    for (const RoomPrefab::EnemyWave& wave : _room->waves)
        for (const std::string& name : names(wave)) EXPECT_EQ(name, "Fighter");
}

TEST_F(EnemyPopulationTest, AuthoredWavesAreKept) {
    engine::GameObject* guard = Create("Guard", _room->gameObject());
    guard->AddComponent<WaveEnemy>();
    guard->SetActive(false);
    std::vector<engine::GameObject*> objects{guard};
    _room->AddWave(RoomPrefab::MakeWave(objects));
    // Were the room empty, this budget would bring a wave of five enemies at cost 1, so a
    // populated room could not be mistaken for one left alone.
    _shape.enemiesBudgetMinMax = {10, 10};
    _shape.maxEnemies = 5;
    Populate({Group(1)});
    ASSERT_EQ(WaveSizes(*_room), std::vector<int>{1});
    EXPECT_EQ(_room->waves[0].spawnedEnemyCharacters[0].Get()->WaveObject(), guard);
    // The guard itself is a child of the room and is counted here, so one means that nothing was
    // added.
    EXPECT_EQ(MadeUnderRoom().size(), 1u);
}

TEST_F(EnemyPopulationTest, EnemiesStandOnTheMeshInsideTheirRoomAndWait) {
    _shape.enemiesBudgetMinMax = {30, 30};
    _shape.maxEnemies = 10;
    _shape.wavesCountMinMax = {3, 3};
    // The groups cost the same and hold one kind each, so chance decides which kind comes; over
    // the thirty enemies all three have to appear, as the set of kinds checks at the end.
    Populate({Group(1, {1, 1000}, {kFighter}), Group(1, {1, 1000}, {kWalker}), Group(1, {1, 1000}, {kCrate})});
    ASSERT_EQ(WaveSizes(*_room), (std::vector<int>{10, 10, 10}));

    std::set<std::string> kinds;
    auto check = [&](engine::GameObject* enemy) {
        kinds.insert(enemy->Name());
        EXPECT_FALSE(enemy->ActiveSelf());
        EXPECT_EQ(enemy->transform()->Parent(), _room->transform()) << "not a character: it stays with its room";
        const glm::vec3 world = enemy->transform()->Position();
        // Inside the node's rectangle, on the floor, in the level's space.
        const glm::vec3 local = _level->transform()->InverseTransformPoint(world);
        // The rectangle's y range is compared with z. In the level's space it covers x from 1 to
        // 11 and z from -1 to 9; the world position cannot be used for this because the level is
        // moved and turned by 90 degrees.
        const Rect& r = _node.roomRect;
        EXPECT_TRUE(local.x >= r.xMin() && local.x <= r.xMax() && local.z >= r.yMin() && local.z <= r.yMax())
            << local.x << ", " << local.z;
        // The floor box is 0.5 high with its centre at -0.25, so its top is at the room's own
        // height of 0, which is 1.5 in the level's space.
        EXPECT_NEAR(local.y, _node.globalHeight, 0.3f);
        engine::NavMeshHit hit;
        // Searching within 0.3 finds a nearby mesh point; the tighter bound of 0.05 on the
        // distance then tells standing on the mesh from standing merely near it.
        ASSERT_TRUE(engine::NavMesh::SamplePosition(world, 0.3f, &hit));
        EXPECT_LT(glm::distance(hit.position, world), 0.05f) << "on the mesh itself";
    };
    for (const RoomPrefab::EnemyWave& wave : _room->waves) {
        for (const RoomPrefab::WaveMember& member : wave.spawnedEnemyCharacters) {
            ASSERT_NE(member.Get(), nullptr);
            EXPECT_NE(member.Get()->WaveObject()->Name(), "Crate") << "a crate is no fighter";
            check(member.Get()->WaveObject());
        }
        for (const auto& object : wave.spawnedEnemyObjects) {
            ASSERT_TRUE(object);
            EXPECT_EQ(object->Name(), "Crate");
            check(object.Get());
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Fighter", "Walker", "Crate"}));
    EXPECT_TRUE(_characters.empty()) << "only characters are listed for the level to remove";
}

// ---- a generated level of the game's own content -----------------------------------------------

class PopulatedLevelTest : public PopulationFixture {
protected:
    void SetUp() override {
        Content().AddMemoryFile("templates/test/pop_manager.json",
                                R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup.json"}]})");
        Place("templates/test/pop_manager.json");
        Place("templates/dungeon/minimap.json");
        _generator = MakeGenerator();
        ASSERT_NE(_generator, nullptr);
        // Levels come from Build alone, with the dungeon level a test asks for, so the generator
        // must not generate one by itself when the first frame runs.
        _generator->regenerateOnStart = false;
    }

    LevelPrefabSticher& Gen() { return *_generator; }

    void Build(int dungeonLevel) {
        Gen().SetDungeonLevel(dungeonLevel);
        ASSERT_EQ(Gen().GenerateReadyToPlayDungeon(), LevelGenerationOutcome::Generated) << Problems();
    }

    // Names of the enemies in every wave of the level.
    std::set<std::string> EnemyNames() {
        std::set<std::string> names;
        for (int i = 0; i < static_cast<int>(Gen().LevelTree().size()); ++i)
            for (const RoomPrefab::EnemyWave& wave : Gen().SpawnedRoom(i)->waves)
                for (const RoomPrefab::WaveMember& member : wave.spawnedEnemyCharacters)
                    if (member.Get()) names.insert(member.Get()->WaveObject()->Name());
        return names;
    }

    LevelPrefabSticher* _generator = nullptr;
};

TEST_F(PopulatedLevelTest, WavesComeOneAfterTheOtherAndTheRoomClearsWhenTheLastIsDead) {
    Build(7);  // a deep level: every room with enemies gets at least two waves
    const auto tree = Gen().LevelTree();
    int populated = 0;
    for (int i = 0; i < static_cast<int>(tree.size()); ++i) {
        RoomPrefab* room = Gen().SpawnedRoom(i);
        if (tree[static_cast<std::size_t>(i)].roomPrefab->maxEnemies <= 0) {
            EXPECT_TRUE(room->NoEnemies()) << room->gameObject()->Name();
            continue;
        }
        ++populated;
        EXPECT_GE(room->waves.size(), 2u) << room->gameObject()->Name();
        for (const RoomPrefab::EnemyWave& wave : room->waves) {
            EXPECT_FALSE(wave.spawnedEnemyCharacters.empty());
            for (const RoomPrefab::WaveMember& member : wave.spawnedEnemyCharacters) {
                // Checking the type here also makes the static_cast further down valid, where the
                // waves of one room are read again.
                auto* enemy = dynamic_cast<CharacterWaveEnemy*>(member.Get());
                ASSERT_NE(enemy, nullptr) << "the game's enemies are characters";
                EXPECT_NE(enemy->GetCharacter(), nullptr);
                EXPECT_FALSE(enemy->gameObject()->ActiveSelf());
                // Unlike the test fighters, which stay under their room, characters are not
                // children that go away with it, so the generator keeps a list of them; each one
                // made for a wave has to be on it.
                EXPECT_EQ(enemy->transform()->Parent(), nullptr) << "characters live at the scene root";
                const auto listed = Gen().SpawnedCharacters();
                EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                                        [&](const RoomPrefab::WaveMember& m) { return m.Get() == enemy; }));
            }
        }
    }
    EXPECT_GT(populated, 0);
    EXPECT_TRUE(Gen().SpawnedRoom(0)->NoEnemies()) << "the starting room is safe";

    // Into the first room after the start, through its corridor.
    const int node = tree[0].childNodes.front();
    RoomPrefab* room = Gen().SpawnedRoom(node);
    ASSERT_GE(room->waves.size(), 2u);
    auto members = [&](int w) {
        std::vector<CharacterWaveEnemy*> out;
        for (const auto& m : room->waves[static_cast<std::size_t>(w)].spawnedEnemyCharacters)
            out.push_back(static_cast<CharacterWaveEnemy*>(m.Get()));
        return out;
    };
    auto allActive = [](const std::vector<CharacterWaveEnemy*>& wave, bool active) {
        return std::all_of(wave.begin(), wave.end(),
                           [&](CharacterWaveEnemy* e) { return e->gameObject()->ActiveSelf() == active; });
    };
    WalkTo(Gen(), CorridorMiddle(Gen(), 0, 0));
    EnterRoom(Gen(), node);
    RunSeconds(1.0f);  // the longest reveal, 0.7 s of travel and 0.2 s before an enemy shows
    const int waves = static_cast<int>(room->waves.size());
    for (int w = 0; w < waves; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(room->CurrentWave(), w);
        EXPECT_TRUE(allActive(members(w), true));
        for (int later = w + 1; later < waves; ++later) EXPECT_TRUE(allActive(members(later), false));
        EXPECT_FALSE(Gen().Cleared(node));

        // All but one fall: the next wave still waits.
        std::vector<CharacterWaveEnemy*> wave = members(w);
        // Starts at 1 so that the first enemy is left standing; switching an object off counts as
        // its fall. The next wave may come only when none is left, so two frames with one enemy
        // must change nothing.
        for (std::size_t i = 1; i < wave.size(); ++i) wave[i]->gameObject()->SetActive(false);
        RunFrames(2);
        EXPECT_EQ(room->CurrentWave(), w);
        if (w + 1 < waves) {
            EXPECT_TRUE(allActive(members(w + 1), false));
        }
        // The last one is converted to the player's team on the last wave, killed otherwise.
        if (w + 1 == waves)
            wave[0]->GetCharacter()->SetTeam(GameManager::Instance()->Setup().PlayerTeam());
        else
            wave[0]->gameObject()->SetActive(false);
        // One frame lets the room notice that the wave is over. The further second covers the next
        // wave's reveal, since its enemies have to be active at the top of the loop.
        RunFrames(1);
        if (w + 1 < waves) RunSeconds(1.0f);
    }
    EXPECT_TRUE(Gen().Cleared(node)) << "an enemy turned ally does not hold the room";
    // The index stays on the last wave after the room is cleared and does not run past the end.
    EXPECT_EQ(room->CurrentWave(), waves - 1);
}

TEST_F(PopulatedLevelTest, OnlyLivingAlliesFollowIntoTheNextLevel) {
    Build(7);
    const auto listed = Gen().SpawnedCharacters();
    ASSERT_GE(listed.size(), 3u);
    const GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    struct Case {
        const char* name;
        bool ally;
        bool dies;
        bool follows;
    } cases[] = {
        {"a living ally", true, false, true},
        {"an ally that fell", true, true, false},
        {"an enemy", false, false, false},
    };
    // Copies of the handles, kept across the next build. A handle gives null once its enemy has
    // been destroyed, which is how the test later tells who was removed.
    std::vector<RoomPrefab::WaveMember> members;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        members.push_back(listed[i]);
        auto* enemy = dynamic_cast<CharacterWaveEnemy*>(listed[i].Get());
        ASSERT_NE(enemy, nullptr);
        if (cases[i].ally) enemy->GetCharacter()->SetTeam(manager->Setup().PlayerTeam());
        // The fallen ally has joined the player's team before it dies, so the case shows that
        // being on the team is not enough to be carried on.
        if (cases[i].dies) {
            enemy->Release();
            enemy->GetCharacter()->Health()->Die();
        }
    }

    Build(8);
    // In play, removals wait for the end of the frame, so the handles of removed enemies turn
    // empty only after a frame has run.
    RunFrames(1);
    const auto after = Gen().SpawnedCharacters();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        IWaveEnemy* enemy = members[i].Get();
        EXPECT_EQ(enemy != nullptr, cases[i].follows);
        auto holds = [&](const RoomPrefab::WaveMember& m) { return m.Get() == enemy; };
        // The null check comes first: a removed enemy is null here, and an empty handle in the new
        // list would otherwise match it.
        const bool stillListed = enemy && std::any_of(after.begin(), after.end(), holds);
        EXPECT_EQ(stillListed, cases[i].follows);
    }
}

TEST_F(PopulatedLevelTest, TheLevelGroupDecidesWhichEnemiesCome) {
    // The first two groups (levels 1-2 and 3-5) send one kind each.
    LevelEnemies first, second;
    first.enemyGroups.push_back(Group(1, {1, 1000}, {kFighter}));
    second.enemyGroups.push_back(Group(1, {1, 1000}, {kWalker}));
    ASSERT_GE(Gen().levelGroups.size(), 2u);
    // The level groups are given the addresses of the two locals, so each Build in this test has
    // to run while they are in scope.
    Gen().levelGroups[0].enemies.Set(&first, "dungeon/test_first.json");
    Gen().levelGroups[1].enemies.Set(&second, "dungeon/test_second.json");

    struct Case {
        int dungeonLevel;
        std::set<std::string> names;
    };
    // Level 4 lies in the second group and levels 1 and 2 in the first. Going back to 2 after 4
    // shows that the group follows from the level number and not from how many levels were built.
    const Case cases[] = {{1, {"Fighter"}}, {4, {"Walker"}}, {2, {"Fighter"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dungeonLevel);
        Build(c.dungeonLevel);
        EXPECT_EQ(EnemyNames(), c.names);
        RunFrames(1);
    }
}

// Records what the generator hands over, at the moment it does.
class BreakableRecorder final : public engine::Component, public IBreakablePlacement {
    QUILLO_COMPONENT(BreakableRecorder)

public:
    void Fields(engine::Binder&) override {}

    // A snapshot taken during the call, since the rooms, corridors and mesh change between the two
    // calls and again with the next level.
    struct Call {
        bool place = false;
        LevelPrefabSticher* level = nullptr;
        int roomsStanding = 0, rooms = 0;
        int corridorsStanding = 0;
        bool meshInFirstRoom = false;
    };
    void PrepareBreakables(LevelPrefabSticher& level) override { calls.push_back(Record(level, false)); }
    void PlaceBreakables(LevelPrefabSticher& level) override { calls.push_back(Record(level, true)); }

    std::vector<Call> calls;

private:
    // The tree is already filled when the level is prepared, so rooms is above zero while
    // roomsStanding is still 0. Without a first room the mesh is not asked for and meshInFirstRoom
    // stays false.
    static Call Record(LevelPrefabSticher& level, bool place) {
        Call call{place, &level};
        call.rooms = static_cast<int>(level.LevelTree().size());
        for (int i = 0; i < call.rooms; ++i) {
            if (level.SpawnedRoom(i)) ++call.roomsStanding;
            for (const SpawnedCorridor& corridor : level.SpawnedCorrdiors(i))
                if (corridor.prefab) ++call.corridorsStanding;
        }
        engine::NavMeshHit hit;
        if (RoomPrefab* first = level.SpawnedRoom(0))
            call.meshInFirstRoom = engine::NavMesh::SamplePosition(first->transform()->Position(), 3.0f, &hit);
        return call;
    }
};

TEST_F(PopulatedLevelTest, EachLevelIsHandedToTheBreakablePlacement) {
    auto* recorder = Create("Breakables")->AddComponent<BreakableRecorder>();
    Gen().SetBreakablePlacement(recorder);
    Build(1);
    Build(2);
    // Two builds with two calls each. Even entries are the preparation, odd ones the placement;
    // entry 2 also shows that the rooms of the first level are no longer handed out when the
    // second is prepared.
    ASSERT_EQ(recorder->calls.size(), 4u);
    for (std::size_t i = 0; i < recorder->calls.size(); ++i) {
        SCOPED_TRACE(i);
        const BreakableRecorder::Call& call = recorder->calls[i];
        EXPECT_EQ(call.place, i % 2 == 1) << "prepare, then place, per level";
        EXPECT_EQ(call.level, _generator);
        EXPECT_GT(call.rooms, 0);
        if (call.place) {
            // Every room and corridor stands and the mesh is built.
            EXPECT_EQ(call.roomsStanding, call.rooms);
            // Every room but the first is joined to its parent by one corridor: a level of 8 rooms
            // has 7.
            EXPECT_EQ(call.corridorsStanding, call.rooms - 1);
            EXPECT_TRUE(call.meshInFirstRoom);
        } else {
            EXPECT_EQ(call.roomsStanding, 0) << "before the level's rooms are made";
        }
    }

    // Held weakly: once the placement is gone, levels are built without it.
    Scene().DestroyImmediate(recorder->gameObject());
    // The placement was not unset by hand, so the build itself has to notice that the recorder is
    // gone and leave both calls out.
    Build(1);
    EXPECT_FALSE(Gen().LevelTree().empty());
}

}  // namespace
