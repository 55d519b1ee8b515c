// Building a generated level in a scene: rooms and corridors where the tree puts them, with the
// names the rest of the game reads; connected exits opened and unused ones kept closed; material
// swaps by level group; the blocker pool; one navigation mesh across rooms and corridors; and the
// previous level kept out of the new one's navigation, queries and light while it waits for its
// removal at the end of the frame.
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/time.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_path.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/light.h"
#include "engine/render/light_probes.h"
#include "engine/render/mesh_renderer.h"
#include "game/dungeon/exit_blocker.h"
#include "tests/game/dungeon/dungeon_scene_fixture.h"

namespace {

using namespace LevelGeneration;
using dungeon_test::DungeonSceneFixture;

// Checks finished levels from the outside, comparing the generator's tree with the scene objects,
// navigation mesh and light probes made from it. Tests that need a level as play starts go through
// BuiltLevel, which lets the generator's own start build it, while the level group tests use a
// generator whose start has not run and either build directly or just read its settings. Rooms,
// corridors and tree nodes share indices: room i belongs to node i, and its corridor k leads to
// child k. Removed objects stay until the frame ends, so tests that look for their absence run
// another frame first, and those that replace a level hold handles to the old objects.
class LevelInstantiationTest : public DungeonSceneFixture {
protected:
    // A generator that has built one level (its scene start ran).
    LevelPrefabSticher* BuiltLevel() {
        // MakeGenerator only places the object, so the level does not exist until the frame below
        // runs its start. The check on the tree is an EXPECT because ASSERT macros return without
        // a value and cannot be used in a function that returns one; callers therefore assert on
        // the returned pointer, which is null only when the generator could not be made.
        LevelPrefabSticher* generator = MakeGenerator();
        if (!generator) return nullptr;
        RunFrames(1);
        EXPECT_FALSE(generator->LevelTree().empty()) << Problems();
        return generator;
    }

    // The spacing is part of the name: a room "Hall" on the main branch with levels 3 and 0 gives
    // "Hall - main  ;3 , 0", with two spaces before the semicolon and one on each side of the
    // comma.
    static std::string ExpectedName(const RoomTreeNode& node) {
        return node.roomPrefab->name + (node.mainBranch ? " - main  ;" : " - secondary  ;") +
               std::to_string(node.globalBranchLevel) + " , " + std::to_string(node.localBranchLevel);
    }
};

TEST_F(LevelInstantiationTest, RoomsAndCorridorsStandWhereTheTreePutsThem) {
    LevelPrefabSticher* generator = BuiltLevel();
    ASSERT_NE(generator, nullptr);
    const auto tree = generator->LevelTree();
    const glm::vec3 corridorSizes = generator->Generator()->settings.corridorSizes;
    int corridors = 0;
    // Walking each node and then its children visits each parent and child pair once, so a
    // corridor is checked only from the parent's side.
    for (int i = 0; i < static_cast<int>(tree.size()); ++i) {
        const RoomTreeNode& node = tree[static_cast<std::size_t>(i)];
        RoomPrefab* room = generator->SpawnedRoom(i);
        ASSERT_NE(room, nullptr) << i;
        EXPECT_EQ(room->Template(), node.roomPrefab);
        EXPECT_EQ(room->gameObject()->Name(), ExpectedName(node));
        EXPECT_EQ(room->transform()->Parent(), generator->transform());
        const glm::vec3 at = room->transform()->LocalPosition();
        // The tree lays rooms out on a plane, so its y becomes z in the scene and the height comes
        // from globalHeight. The comparison is exact because the position should be the stored
        // values themselves, relative to the generator, with no arithmetic in between.
        EXPECT_EQ(at, glm::vec3(node.position.x, node.globalHeight, node.position.y));

        // Equal sizes must hold before slot k is read below, since the corridor list is indexed by
        // the child's place in childNodes.
        ASSERT_EQ(generator->SpawnedCorrdiors(i).size(), node.childNodes.size());
        for (std::size_t k = 0; k < node.childNodes.size(); ++k) {
            const RoomTreeNode& child = tree[static_cast<std::size_t>(node.childNodes[k])];
            const SpawnedCorridor& corridor = generator->SpawnedCorrdiors(i)[k];
            ASSERT_TRUE(corridor.prefab);
            ++corridors;
            EXPECT_EQ(corridor.prefab->Name(), "Corridor");
            // Halfway between the two exits, at the child's exit height, one corridor length long.
            const RoomExit& pe = node.roomPrefab->exits[static_cast<std::size_t>(child.parentExitIndex)];
            const RoomExit& ce = child.roomPrefab->exits[static_cast<std::size_t>(child.localExitIndex)];
            // Exit positions are local to their room, so each goes through its own room's
            // transform, which also applies the room's rotation. The corridor's position is read
            // in world space to match.
            const glm::vec3 p1 = room->transform()->TransformPoint(pe.position);
            const glm::vec3 p2 =
                generator->SpawnedRoom(node.childNodes[k])->transform()->TransformPoint(ce.position);
            const glm::vec3 mid = corridor.prefab->transform()->Position();
            EXPECT_NEAR(glm::distance(mid, (p1 + p2) * 0.5f), 0.0f, 1e-3f);
            EXPECT_NEAR(p1.y, p2.y, 1e-4f) << "joined exits share one floor height";
            // The expected height is in the generator's space while mid.y is a world height, so
            // this holds for a generator standing at height 0.
            EXPECT_NEAR(mid.y, child.globalHeight + ce.position.y, 1e-4f);
            // A corridor's length depends on its axis: corridorSizes.x when it runs along x,
            // corridorSizes.y when it runs along z.
            const float length = corridor.direction.x != 0.0f ? corridorSizes.x : corridorSizes.y;
            EXPECT_NEAR(glm::distance(p1, p2), length, 1e-3f);
            // The direction points out of the parent, so it equals the parent exit's authored
            // direction turned by the parent's rotation, not the child's.
            EXPECT_EQ(corridor.direction, pe.RotatedDirection(node.rotation));
        }
    }
    // A tree of n rooms has n - 1 links, so 8 rooms need 7 corridors. The flat list must hold the
    // same number as the per-room lists added up.
    EXPECT_EQ(corridors, static_cast<int>(tree.size()) - 1);
    EXPECT_EQ(generator->SpawnedCorridors().size(), static_cast<std::size_t>(corridors));
}

TEST_F(LevelInstantiationTest, ConnectedExitsOpenAndUnusedExitsStayClosed) {
    LevelPrefabSticher* generator = BuiltLevel();
    ASSERT_NE(generator, nullptr);
    RunFrames(1);  // the removals are carried out at the end of the frame
    const auto tree = generator->LevelTree();
    int open = 0, closed = 0;
    for (int i = 0; i < static_cast<int>(tree.size()); ++i) {
        const RoomTreeNode& node = tree[static_cast<std::size_t>(i)];
        RoomPrefab* room = generator->SpawnedRoom(i);
        for (int e = 0; e < static_cast<int>(node.roomPrefab->exits.size()); ++e) {
            // The node lists only the exits left free, so an exit absent from that list is one a
            // corridor uses.
            const bool connected = std::find(node.freeExitsIndexes.begin(), node.freeExitsIndexes.end(), e) ==
                                   node.freeExitsIndexes.end();
            for (const auto& part : room->Exits()[static_cast<std::size_t>(e)].objectsToDelete) {
                // The part's reference gives null once the object is destroyed, so a connected
                // exit must have lost its parts and a free one must still have them.
                EXPECT_EQ(static_cast<bool>(part.Get()), !connected)
                    << room->gameObject()->Name() << " exit " << e;
                (connected ? open : closed) += 1;
            }
        }
    }
    // The counters count parts, not exits, so this also requires one removable part per connected
    // exit: 5 rooms have 4 corridors and 8 removed parts.
    EXPECT_EQ(open, 2 * (static_cast<int>(tree.size()) - 1)) << "both ends of every corridor";
    EXPECT_GT(closed, 0);
}

TEST_F(LevelInstantiationTest, LevelGroupsSwapMaterialsAndChooseTheBlocker) {
    struct Case {
        int dungeonLevel;
        const char* group;
    };
    // Levels 1-2, 3-5 and 6-1000 have groups; nothing covers 1001, which uses the last group.
    const Case cases[] = {{1, "Crypt"}, {4, "Moss"}, {7, "Ember"}, {1001, "Ember"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dungeonLevel);
        // Each case gets its own generator and no frame runs inside the loop, so the start never
        // builds a level of its own and the dungeon level set here is the one used.
        LevelPrefabSticher* generator = MakeGenerator();
        ASSERT_NE(generator, nullptr);
        generator->SetDungeonLevel(c.dungeonLevel);
        ASSERT_NE(generator->GenerateReadyToPlayDungeon(), LevelGenerationOutcome::NoLevel);
        const LevelGroup* group = generator->GetLevelGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->name, c.group);

        // Every renderer of the level shows its group's material where one of the swappable ones was
        // authored; with the first group (no swaps) the authored ones stay.
        std::vector<engine::Material> expected = generator->swapMaterials;
        // Swap l replaces authored material l. A group may list fewer swaps than there are
        // materials, or leave an entry empty, and in both cases the authored material remains the
        // expected one.
        for (std::size_t l = 0; l < group->dungeonMaterialSwaps.size() && l < expected.size(); ++l)
            if (!group->dungeonMaterialSwaps[l].empty) expected[l] = group->dungeonMaterialSwaps[l].material;
        // Collects the slots whose expected material was met on some renderer. Without it the test
        // would pass on a level that shows none of these materials.
        std::set<int> seen;
        for (auto* renderer : generator->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
            for (std::size_t l = 0; l < generator->swapMaterials.size(); ++l) {
                if (renderer->GetMaterial() == expected[l]) seen.insert(static_cast<int>(l));
                // Only a slot that really changes can forbid its authored material; for an
                // unswapped slot the two are equal and the check would reject correct renderers.
                if (expected[l] != generator->swapMaterials[l]) {
                    EXPECT_NE(renderer->GetMaterial(), generator->swapMaterials[l])
                        << renderer->gameObject()->Name();
                }
            }
        }
        EXPECT_EQ(seen.size(), generator->swapMaterials.size());

        // Four inactive blockers of the group's kind wait for the first room.
        const auto blockers = generator->InactiveLevelBlockers();
        ASSERT_EQ(blockers.size(), 4u);
        // The group's own blocker wins, and the generator's default is used when the group names
        // none.
        const engine::Template* kind = group->exitBlockerPrefab.Get()
                                           ? group->exitBlockerPrefab.Get()
                                           : generator->defaultExitBlockerPrefab.Get();
        for (const auto& blocker : blockers) {
            ASSERT_TRUE(blocker);
            EXPECT_FALSE(blocker->gameObject()->ActiveSelf());
            EXPECT_EQ(blocker->gameObject()->Name(), kind->Name());
        }
        // Removal is immediate because no frame ends between cases, and a deferred one would leave
        // this level standing while the next is built.
        Scene().DestroyImmediate(generator->gameObject());
    }
}

TEST_F(LevelInstantiationTest, EachLevelGroupHasItsOwnPatternedFloorsAndWalls) {
    LevelPrefabSticher* generator = MakeGenerator();
    ASSERT_NE(generator, nullptr);
    // The copy below takes the first two materials by iterator, which needs at least two to exist.
    ASSERT_GE(generator->swapMaterials.size(), 2u);
    ASSERT_EQ(generator->levelGroups.size(), 3u);
    // What each group's levels show at the floor (index 0) and wall (index 1) swaps.
    std::vector<std::vector<engine::Material>> shown;
    for (const LevelGroup& group : generator->levelGroups) {
        // Starts from the authored floor and wall and overwrites only what the group swaps, so a
        // group without swaps is judged by its authored look. No level is built here; the settings
        // alone decide.
        std::vector<engine::Material> m(generator->swapMaterials.begin(), generator->swapMaterials.begin() + 2);
        for (std::size_t l = 0; l < m.size() && l < group.dungeonMaterialSwaps.size(); ++l)
            if (!group.dungeonMaterialSwaps[l].empty) m[l] = group.dungeonMaterialSwaps[l].material;
        shown.push_back(m);
    }
    for (std::size_t l = 0; l < 2; ++l)
        for (std::size_t a = 0; a < shown.size(); ++a) {
            SCOPED_TRACE(generator->levelGroups[a].name + (l == 0 ? " floor" : " wall"));
            EXPECT_NE(shown[a][l].surface, engine::SurfacePattern::None);
            if (l == 0) EXPECT_GT(shown[a][l].sideShade, 0.0f) << "raised floors need a darker side";
            // Starting at a + 1 compares each pair of groups once: with three groups, 0-1, 0-2 and
            // 1-2, for floors and then for walls.
            for (std::size_t b = a + 1; b < shown.size(); ++b) {
                SCOPED_TRACE(generator->levelGroups[b].name);
                EXPECT_NE(shown[a][l].surface, shown[b][l].surface);
                EXPECT_NE(shown[a][l].color, shown[b][l].color);
            }
        }
}

TEST_F(LevelInstantiationTest, OneNavigationMeshJoinsEveryRoomThroughItsCorridors) {
    LevelPrefabSticher* generator = BuiltLevel();
    ASSERT_NE(generator, nullptr);
    const auto tree = generator->LevelTree();
    const glm::vec3 start = generator->SpawnedRoom(0)->transform()->Position();
    engine::NavMeshHit from;
    // The room's origin need not lie exactly on the mesh, so the nearest mesh point within 3 units
    // serves as the start of the paths below.
    ASSERT_TRUE(engine::NavMesh::SamplePosition(start, 3.0f, &from));
    // The player was put on the mesh in the starting room.
    EXPECT_LT(glm::distance(Player()->transform()->Position(), from.position), 3.0f);
    for (int i = 1; i < static_cast<int>(tree.size()); ++i) {
        const glm::vec3 centre = generator->SpawnedRoom(i)->transform()->Position();
        engine::NavMeshHit to;
        ASSERT_TRUE(engine::NavMesh::SamplePosition(centre, 4.0f, &to))
            << generator->SpawnedRoom(i)->gameObject()->Name();
        engine::NavMeshPath path;
        ASSERT_TRUE(engine::NavMesh::CalculatePath(from.position, to.position, path));
        // A path has to arrive, not just exist, so the status is checked apart from the call's
        // result. As the paths all begin in room 0, one corridor missing from the mesh shows up at
        // the rooms beyond it.
        EXPECT_EQ(path.Status(), engine::NavMeshPathStatus::PathComplete)
            << generator->SpawnedRoom(i)->gameObject()->Name();
    }
}

TEST_F(LevelInstantiationTest, TheLevelBeingReplacedTakesNoPartInTheNewOne) {
    LevelPrefabSticher* generator = BuiltLevel();
    ASSERT_NE(generator, nullptr);
    // Lets the removals left by the first build finish, so that what is pending later belongs to
    // the replacement alone.
    RunFrames(1);
    // Spots that only the first level covers: the floor at the centre of each of its rooms.
    std::vector<glm::vec3> oldFloors;
    // Positions are copied as values because these rooms are about to be replaced, and SpawnedRoom
    // will then answer for the new level.
    for (int i = 0; i < static_cast<int>(generator->LevelTree().size()); ++i)
        oldFloors.push_back(generator->SpawnedRoom(i)->transform()->Position());
    engine::Light* oldTorch =
        generator->SpawnedRoom(0)->gameObject()->GetComponentInChildren<engine::Light>();
    ASSERT_NE(oldTorch, nullptr);
    oldTorch->SetIntensity(50.0f);  // would light the whole new level if it counted
    oldTorch->SetRange(1000.0f);

    // The next level is built within one frame: the old one waits for the end of the frame.
    struct Probe {
        std::vector<bool> oldStillFound;
        std::size_t probes = 0;
        glm::vec3 brightest{0.0f};
    } seen;
    // The callback runs inside the build, while the old level is still waiting for removal, which
    // is the moment under test. It captures locals by reference, so it must be unsubscribed before
    // they go out of scope; it only records, and the checks follow after the build.
    engine::EventToken token = generator->OnLevelGenerated().Subscribe([&] {
        engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(Scene());
        for (const glm::vec3& p : oldFloors) {
            // Covered by the new level: within a new room's rectangle or by a new corridor.
            const glm::vec3 local = generator->transform()->InverseTransformPoint(p);
            // Room rectangles are in the generator's space, hence the converted point, and their y
            // is the scene's z. The margin of 1 unit also leaves out spots at a room's edge.
            const auto tree = generator->LevelTree();
            const bool inRoom = std::any_of(tree.begin(), tree.end(), [&](const RoomTreeNode& n) {
                const Rect& r = n.roomRect;
                return local.x > r.xMin() - 1.0f && local.x < r.xMax() + 1.0f && local.z > r.yMin() - 1.0f &&
                       local.z < r.yMax() + 1.0f;
            });
            const auto corridors = generator->SpawnedCorridors();
            const bool inCorridor = std::any_of(corridors.begin(), corridors.end(), [&](const SpawnedCorridor& c) {
                const glm::vec3 q = c.prefab->transform()->Position();
                // Corridors have no rectangle to test, so a spot within 4 units of a corridor's
                // middle, height ignored, counts as covered.
                return glm::distance(glm::vec2(p.x, p.z), glm::vec2(q.x, q.z)) < 4.0f;
            });
            const bool coveredByNew = inRoom || inCorridor;
            // Ground of the new level would answer the queries here and look like a leftover of
            // the old one, so such spots prove nothing.
            if (coveredByNew) continue;
            engine::RaycastHit hit;
            engine::NavMeshHit nav;
            // The ray starts 1 unit above the old floor and reaches 2 units below it; for a floor
            // at height 0 it covers heights 1 down to -2.
            const bool floor = physics.Raycast(p + glm::vec3(0, 1, 0), {0, -1, 0}, 3.0f, hit);
            const bool mesh = engine::NavMesh::SamplePosition(p, 0.5f, &nav);
            // One result per spot, true if either physics or navigation still finds the old floor.
            seen.oldStillFound.push_back(floor || mesh);
        }
        std::vector<engine::SphericalHarmonicsL2> sh;
        engine::LightProbes::GetCoefficients(Scene(), sh);
        seen.probes = sh.size();
        // The maximum is taken per colour channel over the light each probe receives from above.
        for (const auto& probe : sh) seen.brightest = glm::max(seen.brightest, probe.Evaluate({0, 1, 0}));
    });
    EXPECT_EQ(generator->GenerateReadyToPlayDungeon(), LevelGenerationOutcome::Generated);
    generator->OnLevelGenerated().Unsubscribe(token);

    EXPECT_TRUE(oldTorch->IsPendingDestroy());
    // If each old spot were covered by the new level, the loop below would check nothing and pass,
    // so an empty list fails the test.
    ASSERT_FALSE(seen.oldStillFound.empty()) << "the two levels cover the same ground everywhere";
    for (bool found : seen.oldStillFound) EXPECT_FALSE(found);
    // With no probes the brightness would stay at its initial 0 and the next check would pass
    // without meaning.
    EXPECT_GT(seen.probes, 0u);
    EXPECT_LT(seen.brightest.x, 10.0f) << "the old level's torch lit the new probes";
    const engine::Handle<engine::Light> torch(oldTorch);  // a handle outlives the object; a pointer doesn't
    RunFrames(1);
    EXPECT_FALSE(torch);  // carried out at the end of the frame
}

TEST_F(LevelInstantiationTest, RespawnKeepsTheRoomsAndMakesNewCorridorsAndBlockers) {
    LevelPrefabSticher* generator = BuiltLevel();
    ASSERT_NE(generator, nullptr);
    RunFrames(1);
    const int rooms = static_cast<int>(generator->LevelTree().size());
    // Handles are kept rather than pointers, because a room that was destroyed and rebuilt then
    // reads as null and cannot match the new room.
    std::vector<engine::Handle<RoomPrefab>> before;
    for (int i = 0; i < rooms; ++i) before.emplace_back(generator->SpawnedRoom(i));
    std::vector<engine::Handle<engine::GameObject>> oldCorridors, oldBlockers;
    for (const auto& c : generator->SpawnedCorridors()) oldCorridors.push_back(c.prefab);
    for (const auto& b : generator->InactiveLevelBlockers()) oldBlockers.emplace_back(b->gameObject());

    generator->RespawnLevel();
    // The replaced corridors and blockers exist until this frame ends; before that their handles
    // would still be valid.
    RunFrames(1);
    for (int i = 0; i < rooms; ++i)
        EXPECT_EQ(generator->SpawnedRoom(i), before[static_cast<std::size_t>(i)].Get());
    for (const auto& c : oldCorridors) EXPECT_FALSE(c);
    for (const auto& b : oldBlockers) EXPECT_FALSE(b);
    EXPECT_EQ(generator->SpawnedCorridors().size(), static_cast<std::size_t>(rooms - 1));
    for (const auto& c : generator->SpawnedCorridors()) EXPECT_TRUE(c.prefab);
    // The pool is replaced, not added to: four old blockers leave and four new ones come, so the
    // count is 4 and not 8.
    EXPECT_EQ(generator->InactiveLevelBlockers().size(), 4u);
}

}  // namespace
