// Breakables and traps placed through generated levels of the game's own generator: spacing, exits,
// parents and the navigation mesh over many seeds; prepared copies made once; empty counts change
// nothing (the same seed builds the same level); crowded levels warn; traps from their dungeon
// level on, in normal rooms away from exits and from each other.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh.h"
#include "game/dungeon/breakable_placement.h"
#include "game/dungeon/trap_placement.h"
#include "game/world/breakable_object.h"
#include "game/world/trap.h"
#include "tests/game/dungeon/dungeon_scene_fixture.h"

namespace {

using namespace LevelGeneration;
using dungeon_test::DungeonSceneFixture;

// SetUp makes one generator and finds both placements on the generator's own object. A test then
// sets counts and distances on them, calls Build, and reads back what was placed. Settings must be
// changed before Build, since placing happens while the level is generated.
class WorldObjectPlacementTest : public DungeonSceneFixture {
protected:
    void SetUp() override {
        DungeonSceneFixture::SetUp();
        generator = MakeGenerator();
        ASSERT_NE(generator, nullptr) << Problems();
        // Tests run frames around their builds, so the standing level has to be the one Build made
        // from a known seed.
        generator->regenerateOnStart = false;
        breakables = generator->gameObject()->GetComponent<BreakablePlacement>();
        traps = generator->gameObject()->GetComponent<TrapPlacement>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers without checking them.
        ASSERT_TRUE(breakables && traps);
    }

    // The seed is set first so that every draw of the build follows from it, and the dungeon level
    // before generating because traps depend on it. Any outcome but NoLevel passes. A fatal
    // failure here ends only Build, not the test that called it.
    void Build(std::uint64_t seed, int dungeonLevel = 1) {
        engine::Random::Seed(seed);
        generator->SetDungeonLevel(dungeonLevel);
        ASSERT_NE(generator->GenerateReadyToPlayDungeon(), LevelGenerationOutcome::NoLevel);
    }

    // The node whose room (or one of whose corridors) holds `t`; `corridor` tells which.
    int NodeHolding(const engine::Transform* t, bool& corridor) {
        // Only the direct parent counts, so an object nested deeper is not found. For a corridor
        // the index is that of the room whose list holds it. When nothing matches, the result is
        // -1 and `corridor` keeps the caller's value.
        for (int i = 0; i < generator->RoomCount(); ++i) {
            if (t->Parent() == generator->SpawnedRoom(i)->transform()) {
                corridor = false;
                return i;
            }
            for (const SpawnedCorridor& c : generator->SpawnedCorrdiors(i))
                if (c.prefab && t->Parent() == c.prefab->transform()) {
                    corridor = true;
                    return i;
                }
        }
        return -1;
    }

    LevelPrefabSticher* generator = nullptr;
    BreakablePlacement* breakables = nullptr;
    TrapPlacement* traps = nullptr;
};

TEST(BreakableSideTest, ADrawOfExactlyOneIsTheLastSide) {
    // Each quarter of the range is one side, with its lower bound included: 0.2499 is still side 0
    // and 0.25 is side 1. Scaling a draw of 1.0 by four would give 4, one past the last side, so 3
    // is expected.
    const struct {
        float draw;
        int side;
    } cases[] = {{0.0f, 0},    {0.2499f, 0}, {0.25f, 1},   {0.5f, 2},
                 {0.7499f, 2}, {0.75f, 3},   {0.9999f, 3}, {1.0f, 3}};
    for (const auto& c : cases) EXPECT_EQ(BreakablePlacement::SideOf(c.draw), c.side) << c.draw;
}

TEST_F(WorldObjectPlacementTest, BreakablesKeepTheirDistancesOnEveryLevel) {
    // Equal ends pin the counts to 10 in rooms and 3 in corridors, which gives the 13 expected
    // below when everything fits.
    breakables->breakableObjectInRoomsMinMax = {10, 10};
    breakables->breakableObjectInCorridorsMinMax = {3, 3};
    const float spacing = breakables->minDistanceBetweenBreakableObjects;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Made before Build to catch its warnings, and anew for each seed so that one seed's
        // warning cannot excuse a shortfall in the next.
        engine::LogCapture log;
        Build(seed);
        const auto placed = breakables->BreakableObjects();
        const bool short1 = log.Contains("Could not place all breakable objects in rooms");
        const bool short2 = log.Contains("Could not place all breakable objects in corridors");
        if (!short1 && !short2) {
            EXPECT_EQ(placed.size(), 13u);
        }
        // Holds even after a warning, so the checks in the loop below cannot pass on a nearly
        // empty level.
        EXPECT_GE(placed.size(), 4u);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const BreakableObject* b = placed[i].Get();
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->gameObject()->ActiveInHierarchy());
            const glm::vec3 p = b->transform()->Position();
            EXPECT_GT(glm::length(p), 1.0f) << "at the world origin";
            // Starting at i + 1 measures each pair once and never a breakable against itself.
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_GT(glm::distance(p, placed[j]->transform()->Position()), spacing);
            // Its pieces are one of its template's prepared copies' (nothing was cut for it).
            EXPECT_NE(b->Fragments(), nullptr);
            EXPECT_FALSE(b->PiecesParent() == nullptr);

            bool corridor = false;
            const int node = NodeHolding(b->transform(), corridor);
            ASSERT_GE(node, 0) << "a breakable outside every room and corridor";
            // For a corridor, `node` names the room that lists it, not the space the breakable
            // stands in, so the room checks below would test the wrong place.
            if (corridor) continue;
            RoomPrefab* room = generator->SpawnedRoom(node);
            EXPECT_EQ(room->Type(), RoomType::normal);
            // Template exits are in the room's own space, so they are brought into world space
            // before being measured against a world position.
            for (const RoomExit& exit : room->Template()->exits)
                EXPECT_GT(glm::distance(room->transform()->TransformPoint(exit.position), p), 3.0f);
            engine::NavMeshHit hit;
            // The small radius asks for mesh at the breakable itself; a wide one would also accept
            // a spot merely near the mesh.
            EXPECT_TRUE(engine::NavMesh::SamplePosition(p, 0.05f, &hit)) << "off the navigation mesh";
        }
        // The level's breakables go with it.
        RunFrames(1);
    }
}

TEST_F(WorldObjectPlacementTest, CopiesArePreparedOnceAndKeptForLaterLevels) {
    Build(3);
    const auto& types = breakables->breakableObjectPrefabs;
    ASSERT_FALSE(types.empty());
    // Indexed by type, then copy, in the order of `types`; the comparison after the second build
    // relies on that order.
    std::vector<std::array<engine::Handle<BreakableObject>, 3>> first;
    for (const auto& ref : types) {
        first.push_back(breakables->PreparedCopies(ref.Get()));
        for (const auto& copy : first.back()) {
            ASSERT_TRUE(copy);
            EXPECT_FALSE(copy->gameObject()->ActiveSelf());
            // Without a parent, a copy belongs to no room of the level and can outlast it.
            EXPECT_EQ(copy->transform()->Parent(), nullptr);
            EXPECT_NE(copy->Fragments(), nullptr);
        }
    }
    // Holds the addresses of the fragments, so a placed breakable passes only if it shares the
    // very same object; equal fragments cut again would fail.
    std::set<const void*> shared;
    for (const auto& copies : first)
        for (const auto& copy : copies) shared.insert(copy->Fragments().get());
    for (const auto& b : breakables->BreakableObjects()) EXPECT_TRUE(shared.contains(b->Fragments().get()));

    RunFrames(1);
    Build(4);
    for (std::size_t i = 0; i < types.size(); ++i) {
        const auto again = breakables->PreparedCopies(types[i].Get());
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(again[k].Get(), first[i][k].Get());
    }
}

TEST_F(WorldObjectPlacementTest, NoBreakablesAskedForChangesNothing) {
    breakables->breakableObjectInRoomsMinMax = {4, 4};
    breakables->breakableObjectInCorridorsMinMax = {1, 1};
    Build(5);
    // A copy of the list, so the comparison below is against the state before the second
    // placement.
    const std::vector<engine::Handle<BreakableObject>> before(breakables->BreakableObjects().begin(),
                                                              breakables->BreakableObjects().end());
    ASSERT_FALSE(before.empty());
    breakables->breakableObjectInRoomsMinMax = {0, 0};
    breakables->breakableObjectInCorridorsMinMax = {0, 0};
    // Called directly on the standing level rather than through Build, so only this step could
    // change the list.
    breakables->PlaceBreakables(*generator);
    ASSERT_EQ(breakables->BreakableObjects().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(breakables->BreakableObjects()[i], before[i]);

    // With nothing asked for, the placements draw nothing from the random source, so a seed builds
    // the level it builds without them (the enemies come after the breakables).
    auto drawsAfter = [](const std::function<void()>& work) {
        // With the same seed each time, the number drawn after the work shows whether the work
        // drew any: it equals the untouched one only if the source has not moved.
        engine::Random::Seed(99);
        work();
        return engine::Random::Next();
    };
    const std::uint64_t untouched = drawsAfter([] {});
    EXPECT_EQ(drawsAfter([&] { breakables->PlaceBreakables(*generator); }), untouched);
    // One level below the first with traps; the trap counts stay as they are, so the dungeon level
    // alone must hold the placement back.
    generator->SetDungeonLevel(traps->fromDungeonLevel - 1);
    EXPECT_EQ(drawsAfter([&] { traps->PlaceTraps(*generator); }), untouched);
    // The counter-check: asking for one breakable must move the source, or the equalities above
    // would prove nothing.
    breakables->breakableObjectInRoomsMinMax = {1, 1};
    EXPECT_NE(drawsAfter([&] { breakables->PlaceBreakables(*generator); }), untouched);
}

TEST_F(WorldObjectPlacementTest, ACrowdedLevelWarnsAndPlacesWhatFits) {
    breakables->breakableObjectInRoomsMinMax = {5, 5};
    breakables->breakableObjectInCorridorsMinMax = {2, 2};
    // No two spots of the level are expected to lie this far apart, so of the 5 + 2 asked for only
    // the first, with nothing to keep away from, finds a place, and both kinds fall short.
    breakables->minDistanceBetweenBreakableObjects = 1000.0f;
    engine::LogCapture log;
    Build(2);
    EXPECT_EQ(breakables->BreakableObjects().size(), 1u);
    EXPECT_TRUE(log.Contains("Could not place all breakable objects in rooms"));
    EXPECT_TRUE(log.Contains("Could not place all breakable objects in corridors"));
}

TEST_F(WorldObjectPlacementTest, TrapsComeFromTheirDungeonLevelIntoNormalRooms) {
    traps->trapsInRoomsMinMax = {3, 3};
    // Three traps are asked for here too, and seed 7 is built again below with only the dungeon
    // level raised, so the level makes the difference.
    Build(7, traps->fromDungeonLevel - 1);
    EXPECT_TRUE(traps->Traps().empty());
    for (std::uint64_t seed = 7; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RunFrames(1);
        Build(seed, traps->fromDungeonLevel);
        const auto placed = traps->Traps();
        // Fewer than three is accepted, as the distances checked below can rule out places.
        EXPECT_GE(placed.size(), 1u);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            ASSERT_TRUE(placed[i]);
            const glm::vec3 p = placed[i]->transform()->Position();
            // Starts as true so that the check below passes only if NodeHolding really found a
            // room.
            bool corridor = true;
            const int node = NodeHolding(placed[i]->transform(), corridor);
            // Stricter than the breakables' check: 0 is the starting room and -1 means no room or
            // corridor.
            ASSERT_GT(node, 0) << "not in a room, or in the starting room";
            EXPECT_FALSE(corridor);
            RoomPrefab* room = generator->SpawnedRoom(node);
            EXPECT_EQ(room->Type(), RoomType::normal);
            for (const RoomExit& exit : room->Template()->exits)
                EXPECT_GT(glm::distance(room->transform()->TransformPoint(exit.position), p),
                          traps->distanceFromExits);
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_GT(glm::distance(p, placed[j]->transform()->Position()), traps->distanceBetweenTraps);
            for (const auto& b : breakables->BreakableObjects())
                EXPECT_GT(glm::distance(p, b->transform()->Position()), traps->distanceFromBreakables);
            EXPECT_NE(placed[i]->GetComponentInChildren<Trap>(), nullptr);
        }
    }
}

}  // namespace
