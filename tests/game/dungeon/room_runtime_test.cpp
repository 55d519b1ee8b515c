// The room runtime, driven headless through a generated level: the player steps from the starting
// room through a corridor into a room with two hand-placed waves; the exits seal, the waves come
// one after the other, the room clears and opens again; the level's end room leads to the next,
// deeper level. Plus the enter and leave margins, the minimap states and a room with more
// connected exits than the blocker pool holds.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/rect_transform.h"
#include "game/dungeon/exit_blocker.h"
#include "game/dungeon/wave_enemy.h"
#include "tests/game/dungeon/dungeon_scene_fixture.h"

namespace {

using namespace LevelGeneration;
using dungeon_test::DungeonSceneFixture;

class RoomRuntimeTest : public DungeonSceneFixture {
protected:
    void SetUp() override {
        Place("templates/dungeon/minimap.json");
        _generator = MakeGenerator();
        ASSERT_NE(_generator, nullptr);
        RunFrames(1);  // the scene starts: the first level is built and the player stands in it
        ASSERT_FALSE(Tree().empty()) << Problems();
        RunSeconds(0.8f);  // the starting room was sealed and cleared at once; its blockers fade out
    }

    LevelPrefabSticher& Gen() { return *_generator; }
    std::span<const RoomTreeNode> Tree() { return _generator->LevelTree(); }

    // Inactive enemies placed in room `node`, `count` of them, 3 units apart.
    std::vector<engine::GameObject*> Enemies(int node, int count, bool playerTeam = false) {
        RoomPrefab* room = Gen().SpawnedRoom(node);
        std::vector<engine::GameObject*> out;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* enemy = Create("Enemy", room->gameObject());
            enemy->transform()->SetLocalPosition({static_cast<float>(i) * 1.5f - 1.5f, 0.0f, 2.0f});
            enemy->AddComponent<WaveEnemy>()->SetPlayerTeam(playerTeam);
            enemy->SetActive(false);
            out.push_back(enemy);
        }
        return out;
    }

    static bool AllActive(const std::vector<engine::GameObject*>& objects, bool active) {
        return std::all_of(objects.begin(), objects.end(),
                           [active](engine::GameObject* o) { return o->ActiveSelf() == active; });
    }

    // The room (node index) on the main branch that `node` leads to, the first child of `node`.
    int FirstChild(int node) { return Tree()[static_cast<std::size_t>(node)].childNodes.front(); }

    // World point `depth` units inside room `node`'s rectangle through the exit toward its parent
    // (negative: outside, in the corridor).
    glm::vec3 ThroughEntrance(int node, float depth) {
        const RoomTreeNode& n = Tree()[static_cast<std::size_t>(node)];
        const RoomExit& exit = n.roomPrefab->exits[static_cast<std::size_t>(n.localExitIndex)];
        const glm::vec2 d = exit.RotatedDirection(n.rotation);
        const glm::vec3 door = Gen().SpawnedRoom(node)->transform()->TransformPoint(exit.position);
        return door - glm::vec3(d.x, 0.0f, d.y) * depth;
    }

    // The blocker's collider stands across each connected exit of `node`: it is found at the
    // opening's centre and at both of its edges (a gate turned along the exit's direction would be
    // found at the centre only).
    int SealedExits(int node) {
        const RoomTreeNode& n = Tree()[static_cast<std::size_t>(node)];
        int sealed = 0;
        for (int e = 0; e < static_cast<int>(n.roomPrefab->exits.size()); ++e) {
            const RoomExit& exit = n.roomPrefab->exits[static_cast<std::size_t>(e)];
            const glm::vec3 door = Gen().SpawnedRoom(node)->transform()->TransformPoint(exit.position);
            const glm::vec2 d = exit.RotatedDirection(n.rotation);
            const glm::vec3 across = Gen().transform()->Rotation() * glm::vec3(-d.y, 0.0f, d.x);
            const glm::vec3 middle = door + glm::vec3(0, 1.5f, 0);
            const bool blocked = BlockerAt(middle) && BlockerAt(middle + across * kHalfOpening) &&
                                 BlockerAt(middle - across * kHalfOpening);
            if (blocked) ++sealed;
        }
        return sealed;
    }

    // Half the width of an opening that a blocker must close.
    static constexpr float kHalfOpening = 1.3f;

    // An exit blocker's collider is within a small sphere around `point`.
    bool BlockerAt(const glm::vec3& point) {
        engine::Collider* found[8];
        const int count = engine::PhysicsWorld::Of(Scene()).OverlapSphere(point, 0.2f, found);
        for (int i = 0; i < count; ++i) {
            const engine::Transform* parent = found[i]->gameObject()->transform()->Parent();
            if (parent && parent->gameObject()->GetComponent<ExitBlocker>()) return true;
        }
        return false;
    }

    int ConnectedExits(int node) {
        const RoomTreeNode& n = Tree()[static_cast<std::size_t>(node)];
        return static_cast<int>(n.roomPrefab->exits.size() - n.freeExitsIndexes.size());
    }

    LevelPrefabSticher* _generator = nullptr;
};

TEST_F(RoomRuntimeTest, AWalkThroughALevel) {
    engine::LogCapture log;
    const int room = FirstChild(0);
    RoomPrefab* target = Gen().SpawnedRoom(room);
    const std::string name = target->gameObject()->Name();
    const std::vector<engine::GameObject*> first = Enemies(room, 3);
    std::vector<engine::GameObject*> second = Enemies(room, 1);
    const std::vector<engine::GameObject*> ally = Enemies(room, 1, /*playerTeam=*/true);
    second.push_back(ally.front());
    target->waves.clear();  // the hand-placed waves instead of the level's own
    target->AddWave(RoomPrefab::MakeWave(first));
    target->AddWave(RoomPrefab::MakeWave(second));
    std::vector<RoomPrefab*> entered;
    Gen().OnEnterRoom.Subscribe([&](RoomPrefab* r) { entered.push_back(r); });
    int exits = 0;
    Gen().SpawnedRoom(0)->exitEvent.Subscribe([&] { ++exits; });

    // Out of the starting room into the corridor.
    WalkTo(Gen(), Gen().SpawnedCorrdiors(0)[0].prefab->transform()->LocalPosition());
    EXPECT_TRUE(log.Contains("Leaving room " + Gen().SpawnedRoom(0)->gameObject()->Name()));
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Gen().CurrentlyClearingRoom(), -1);
    EXPECT_EQ(SealedExits(0), 0) << "the starting room was cleared on entry and opened again";

    // Into the room: its exits seal and the first wave is on its way in.
    EnterRoom(Gen(), room);
    EXPECT_TRUE(log.Contains("Enering room " + name));
    EXPECT_TRUE(log.Contains(name + " has been entered and is not cleared."));
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered.front(), target);
    EXPECT_EQ(static_cast<int>(Gen().ActiveLevelBlockers().size()), ConnectedExits(room));
    EXPECT_EQ(SealedExits(room), ConnectedExits(room));
    EXPECT_EQ(target->CurrentWave(), 0);
    EXPECT_TRUE(AllActive(first, false));
    RunSeconds(1.0f);  // longest travel 0.7 s plus 0.2 s before an enemy shows
    EXPECT_TRUE(AllActive(first, true));
    EXPECT_TRUE(AllActive(second, false)) << "the second wave waits";

    // Killing the first wave brings the second at once.
    for (engine::GameObject* enemy : first) enemy->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(target->CurrentWave(), 1);
    RunSeconds(1.0f);
    EXPECT_TRUE(AllActive(second, true));
    EXPECT_FALSE(Gen().Cleared(room));

    // The last hostile falls; the ally on the player's team does not hold the room.
    second.front()->SetActive(false);
    RunFrames(1);
    EXPECT_TRUE(Gen().Cleared(room));
    EXPECT_TRUE(log.Contains(name + " has been cleared"));
    EXPECT_TRUE(Gen().ActiveLevelBlockers().empty());
    RunSeconds(0.8f);  // the blockers fade out (0.6 s)
    EXPECT_EQ(SealedExits(room), 0);
    EXPECT_EQ(entered.size(), 1u);

    // Back in, a cleared room starts nothing.
    WalkTo(Gen(), ThroughEntrance(room, -1.0f));
    log.Clear();
    EnterRoom(Gen(), room);
    EXPECT_TRUE(log.Contains("Enering room " + name));
    EXPECT_FALSE(log.Contains("has been entered and is not cleared."));
    EXPECT_EQ(SealedExits(room), 0);
}

TEST_F(RoomRuntimeTest, TheEndOfALevelLeadsToTheNextDeeperOne) {
    // Level 1 ends in an end room, level 3 in a boss room.
    for (const int level : {1, 3}) {
        SCOPED_TRACE(level);
        if (level != Gen().DungeonLevel()) {
            Gen().SetDungeonLevel(level);
            ASSERT_EQ(Gen().GenerateReadyToPlayDungeon(), LevelGenerationOutcome::Generated);
            RunSeconds(0.8f);
        }
        const auto tree = Tree();
        // The level's boss or end room; it ends a branch, not always the main one.
        const RoomType type = level == 3 ? RoomType::boss : RoomType::endroom;
        int last = -1;
        for (int i = 0; i < static_cast<int>(tree.size()); ++i)
            if (Gen().SpawnedRoom(i)->Type() == type) last = i;
        ASSERT_GE(last, 0);
        EXPECT_TRUE(tree[static_cast<std::size_t>(last)].finalNodeInBranch);
        std::vector<std::string> before;
        for (const RoomTreeNode& n : tree) before.push_back(n.roomPrefab->name);
        const glm::vec2 lastPosition = tree[static_cast<std::size_t>(last)].position;
        int finished = 0, builtBeforeFinish = 0, built = 0;
        const auto onBuilt = Gen().OnLevelGenerated().Subscribe([&] { ++built; });
        const auto onFinished = Gen().OnBossRoomFinished.Subscribe([&] {
            ++finished;
            builtBeforeFinish = built;
        });
        std::vector<PopupRequest> popups;
        const auto onPopup = Gen().OnShowPopup.Subscribe([&](const PopupRequest& p) { popups.push_back(p); });

        std::vector<RoomPrefab*> entered;
        const auto onEnter = Gen().OnEnterRoom.Subscribe([&](RoomPrefab* r) { entered.push_back(r); });
        engine::LogCapture log;
        Gen().SpawnedRoom(last)->waves.clear();  // a boss room's enemies are not what this is about
        EnterRoom(Gen(), last);  // no waves: sealed, cleared and opened again in one frame
        const std::string& name = Gen().SpawnedRoom(last)->gameObject()->Name();
        EXPECT_TRUE(log.Contains("Room " + name + " has been cleared."));
        EXPECT_TRUE(log.Contains(name + " has been cleared"));
        EXPECT_EQ(entered, std::vector<RoomPrefab*>{Gen().SpawnedRoom(last)});
        EXPECT_EQ(SealedExits(last), ConnectedExits(last)) << "its blockers fade out";
        EXPECT_TRUE(Gen().ActiveLevelBlockers().empty());
        Gen().OnEnterRoom.Unsubscribe(onEnter);
        EXPECT_TRUE(Gen().Cleared(last));
        EXPECT_TRUE(Gen().BossRoomFinish());
        ASSERT_GE(popups.size(), 2u);
        const PopupRequest& banner = popups[popups.size() - 2];
        EXPECT_EQ(banner.popupType, "BossBanner");
        const auto& texts = type == RoomType::boss ? Gen().bossPopupTexts : Gen().endRoomPopupTexts;
        EXPECT_NE(std::find(texts.begin(), texts.end(), banner.text), texts.end()) << banner.text;
        EXPECT_EQ(popups.back().popupType, "Loading");
        EXPECT_TRUE(popups.back().persistent);

        // The countdown runs in game time: at half speed it takes twice as long.
        engine::Time::SetTimeScale(0.5f);
        RunSeconds(5.5f);  // 2.75 s of game time, under the 3 s delay
        EXPECT_EQ(finished, 0);
        RunSeconds(0.6f);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(builtBeforeFinish, 1) << "OnBossRoomFinished comes once the next level stands";
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f) << "the time scale is back after the build";
        engine::Time::SetTimeScale(1.0f);
        EXPECT_EQ(Gen().DungeonLevel(), level + 1);
        EXPECT_EQ(popups.back().text, "Dungeon level " + std::to_string(level + 1));

        std::vector<std::string> after;
        for (const RoomTreeNode& n : Tree()) after.push_back(n.roomPrefab->name);
        EXPECT_TRUE(after != before || Tree()[static_cast<std::size_t>(last)].position != lastPosition)
            << "the next level is another level";
        // The player starts over in the new starting room, which is entered and cleared at once.
        RunFrames(1);
        EXPECT_EQ(Gen().CurrentlyClearingRoom(), 0);
        EXPECT_TRUE(Gen().Cleared(0));
        EXPECT_FALSE(Gen().BossRoomFinish());
        Gen().OnLevelGenerated().Unsubscribe(onBuilt);
        Gen().OnBossRoomFinished.Unsubscribe(onFinished);
        Gen().OnShowPopup.Unsubscribe(onPopup);
        RunSeconds(0.8f);
    }
}

TEST_F(RoomRuntimeTest, RoomsAreEnteredHalfAUnitInsideAndLeftAQuarterUnitBeyond) {
    const int room = FirstChild(0);
    Gen().SpawnedRoom(room)->AddWave(RoomPrefab::MakeWave(Enemies(room, 1)));  // keeps it being cleared
    struct Step {
        float depth;  // inside the rectangle through the entrance (< 0: outside)
        int expected;
    };
    const Step walk[] = {
        {-1.0f, -1},   {0.4f, -1},  // not yet: 0.5 units inside are needed
        {0.6f, room},               // entered
        {-0.2f, room},              // still in while it is being cleared
        {-0.3f, -1},                // left
        {0.3f, -1},                 // and a fresh entry needs 0.5 again
        {0.55f, room},
    };
    for (const Step& s : walk) {
        WalkTo(Gen(), Gen().transform()->InverseTransformPoint(ThroughEntrance(room, s.depth)));
        EXPECT_EQ(Gen().CurrentlyClearingRoom(), s.expected) << "depth " << s.depth;
    }
}

TEST_F(RoomRuntimeTest, TheMinimapFollowsThePlayer) {
    const int room = FirstChild(0);
    const RoomTreeNode& node = Tree()[static_cast<std::size_t>(room)];
    Gen().SpawnedRoom(room)->AddWave(RoomPrefab::MakeWave(Enemies(room, 1)));
    ASSERT_NE(Gen().MapArea(), nullptr);
    engine::GameObject* panel = Gen().MapArea()->transform()->Parent()->gameObject();

    // In the starting room (cleared at once): it is current, its neighbours known, the rest unknown.
    EXPECT_EQ(Gen().State(0), RoomState::current);
    EXPECT_EQ(Gen().State(room), RoomState::known);
    for (int i = 0; i < static_cast<int>(Tree().size()); ++i) {
        const bool neighbour = std::find(Tree()[0].childNodes.begin(), Tree()[0].childNodes.end(), i) !=
                               Tree()[0].childNodes.end();
        if (i != 0 && !neighbour) {
            EXPECT_EQ(Gen().State(i), RoomState::unknown) << i;
        }
    }
    ASSERT_NE(Gen().MinimapImage(room), nullptr);
    EXPECT_TRUE(Gen().MinimapImage(room)->gameObject()->ActiveSelf()) << "known rooms show";
    for (const auto& corridor : Gen().CorridorsMinimapImages(room))
        EXPECT_FALSE(corridor->gameObject()->ActiveSelf()) << "but not their corridors";
    EXPECT_TRUE(panel->ActiveSelf());

    // Fighting in the next room: no minimap; the starting room is explored.
    EnterRoom(Gen(), room);
    EXPECT_EQ(Gen().State(room), RoomState::current);
    EXPECT_EQ(Gen().State(0), RoomState::explored);
    for (int child : node.childNodes) EXPECT_EQ(Gen().State(child), RoomState::known);
    for (const auto& corridor : Gen().CorridorsMinimapImages(room))
        EXPECT_TRUE(corridor->gameObject()->ActiveSelf());
    EXPECT_FALSE(panel->ActiveSelf());

    // Leaving into a corridor: explored rooms keep their corridors on the map.
    WalkTo(Gen(), Gen().transform()->InverseTransformPoint(ThroughEntrance(room, -1.0f)));
    EXPECT_EQ(Gen().State(room), RoomState::explored);
    for (const auto& corridor : Gen().CorridorsMinimapImages(room))
        EXPECT_TRUE(corridor->gameObject()->ActiveSelf());
    EXPECT_TRUE(panel->ActiveSelf());
}

// A hub whose six exits are all connected: the four pooled blockers are not enough.
TEST_F(RoomRuntimeTest, MoreConnectedExitsThanPooledBlockersStillSealsThemAll) {
    LevelTreeGenerator& tree = *Gen().Generator();
    const auto& normals = tree.settings.normalRooms;
    const RoomTemplate* hub = nullptr;
    for (const auto& ref : normals)
        if (ref->exits.size() >= 5 && (!hub || ref->exits.size() > hub->exits.size())) hub = ref.Get();
    ASSERT_NE(hub, nullptr);
    const RoomTemplate* leaf = nullptr;  // the smallest room
    for (const auto& ref : normals)
        if (ref.Get() != hub && (!leaf || ref->size.x * ref->size.y < leaf->size.x * leaf->size.y))
            leaf = ref.Get();
    ASSERT_NE(leaf, nullptr);

    Gen().ClearLevelTree();
    tree.levelTree.clear();
    RoomTreeNode& start = tree.levelTree.emplace_back();
    start.roomPrefab = hub;
    for (int i = 0; i < static_cast<int>(hub->exits.size()); ++i) start.freeExitsIndexes.push_back(i);
    start.roomRect = LevelTreeGenerator::GetRectFromPosition(*hub, {}, 0);
    start.mainBranch = true;
    while (!tree.levelTree[0].freeExitsIndexes.empty()) ASSERT_NE(tree.ConnectRoom(*leaf, 0), nullptr);
    const int connected = static_cast<int>(hub->exits.size());
    ASSERT_GT(connected, 4);
    WalkTo(Gen(), {500.0f, 0.0f, 500.0f});  // away from every room
    Gen().SpawnLevel(true);
    RunFrames(1);

    engine::LogCapture log;
    WalkTo(Gen(), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Gen().CurrentlyClearingRoom(), 0);
    EXPECT_TRUE(log.Contains("has more connected exits than pooled exit blockers"));
    EXPECT_EQ(SealedExits(0), connected);
}

}  // namespace
