// The game's dungeon templates fit the room shapes the level generator plans with: every shape
// has a room object, each exit has a part that closes it standing in the doorway, there is floor
// at every exit's height just inside it, and the corridors are as long as the generator's
// corridor sizes. The dungeon's templates and scene load without problems.
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "tests/game/dungeon/dungeon_scene_fixture.h"

namespace {

using namespace LevelGeneration;
using dungeon_test::DungeonSceneFixture;

// Holds the shapes the level planner works with against the objects that are placed for them. The
// generator's settings and prefab lists are read from its template's prototype, without creating a
// generator in the scene. Each room or corridor is then instantiated alone, measured through its
// transforms, colliders and downward rays, and destroyed before the next one. Rooms are matched to
// shapes by pointer, so both sides must come from the fixture's one asset database.
class DungeonTemplatesTest : public DungeonSceneFixture {
protected:
    // The generator's authored values (its prototype in the template).
    const LevelPrefabSticher* Generator() {
        const engine::Template* tmpl = Content().Load<engine::Template>(dungeon_test::kGeneratorTemplate);
        if (!tmpl) return nullptr;
        for (const auto& c : tmpl->Root().components)
            if (auto* g = dynamic_cast<const LevelPrefabSticher*>(c.get())) return g;
        return nullptr;
    }
    // Looks only at components on the template's root object, not on its children, and gives null
    // when none of them is a RoomPrefab.
    static const RoomPrefab* RoomOf(const engine::Template& tmpl) {
        for (const auto& c : tmpl.Root().components)
            if (auto* r = dynamic_cast<const RoomPrefab*>(c.get())) return r;
        return nullptr;
    }
};

TEST_F(DungeonTemplatesTest, TheDungeonsTemplatesAndSceneLoadCleanly) {
    // The check covers all content, but only the dungeon's templates and scene can fail this test.
    // Finding the folder name at position 0 is a prefix test.
    const auto problems = Content().CheckAll();
    for (const auto& p : problems)
        if (p.file.rfind("templates/dungeon/", 0) == 0 || p.file == "scenes/Dungeon.json")
            ADD_FAILURE() << p.ToString();
}

TEST_F(DungeonTemplatesTest, EveryRoomShapeIsBuiltByARoomThatFitsIt) {
    const LevelPrefabSticher* generator = Generator();
    ASSERT_NE(generator, nullptr) << Problems();
    const LevelGeneratorSettings& settings = *generator->settings.Get();
    // A set, because one shape may appear in several of the lists below and needs to be built only
    // once.
    std::set<const RoomTemplate*> shapes;
    for (const auto& ref : settings.normalRooms) shapes.insert(ref.Get());
    for (const auto& ref : settings.startingRooms) shapes.insert(ref.Get());
    for (const auto& ref : settings.tutorialRooms) shapes.insert(ref.Get());
    for (const SpecialRoom& special : settings.specialRooms)
        for (const auto& ref : special.roomPrefabs) shapes.insert(ref.Get());

    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(Scene());
    std::set<const RoomTemplate*> built;
    for (const auto& ref : generator->roomPrefabs) {
        ASSERT_NE(ref.Get(), nullptr) << ref.Path();
        const RoomPrefab* prototype = RoomOf(*ref.Get());
        ASSERT_NE(prototype, nullptr) << ref.Path();
        const RoomTemplate* shape = prototype->Template();
        ASSERT_NE(shape, nullptr) << ref.Path();
        built.insert(shape);

        // One at a time at the origin, so the rays see this room alone.
        engine::GameObject* object = engine::Instantiate(Scene(), *ref.Get());
        RoomPrefab* room = object->GetComponent<RoomPrefab>();
        // Exits are paired by index from here on, so the counts must agree before either list is
        // indexed.
        ASSERT_EQ(room->Exits().size(), shape->exits.size()) << ref.Path();
        for (std::size_t e = 0; e < shape->exits.size(); ++e) {
            SCOPED_TRACE(ref.Path() + " exit " + std::to_string(e));
            const RoomExit& exit = shape->exits[e];
            const auto& closers = room->Exits()[e].objectsToDelete;
            ASSERT_FALSE(closers.empty());
            for (const auto& closer : closers) {
                ASSERT_TRUE(closer.Get());
                const glm::vec3 at = closer->transform()->Position();
                // The room stands unrotated at the origin, so world x and z compare directly with
                // the shape's coordinates. Height is left out here and checked on its own below.
                EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(exit.position.x, exit.position.z)),
                          0.5f);
                EXPECT_GT(at.y, exit.position.y) << "the closing part stands on the exit's floor";
            }
            // Starts 0.8 inside the doorway and 2 above its floor. The direction's second
            // component runs along z. For an exit at (5, 0, 0) facing (1, 0), the ray starts at
            // (4.2, 2, 0).
            const glm::vec3 inside = exit.position -
                                     glm::vec3(exit.direction.x, 0.0f, exit.direction.y) * 0.8f +
                                     glm::vec3(0, 2, 0);
            engine::RaycastHit hit;
            // Five units down from 2 above reaches 3 below the exit's floor. A miss stops the
            // test, since the hit would hold no point to compare.
            ASSERT_TRUE(physics.Raycast(inside, {0, -1, 0}, 5.0f, hit));
            EXPECT_NEAR(hit.point.y, exit.position.y, 0.35f) << "floor at the exit's height";
        }
        Scene().DestroyImmediate(object);
    }
    // Runs in one direction only: each planned shape needs a room, while a room for a shape
    // outside the settings is accepted.
    for (const RoomTemplate* shape : shapes)
        EXPECT_TRUE(built.count(shape)) << "no room builds " << shape->name;
}

TEST_F(DungeonTemplatesTest, CorridorsAreAsLongAsTheGeneratorPlans) {
    const LevelPrefabSticher* generator = Generator();
    ASSERT_NE(generator, nullptr) << Problems();
    const glm::vec3 sizes = generator->settings->corridorSizes;
    ASSERT_EQ(generator->corridorPrefabs.size(), 4u);
    for (const CorridorPrefab& corridor : generator->corridorPrefabs) {
        SCOPED_TRACE(corridor.prefab.Path());
        engine::GameObject* object = engine::Instantiate(Scene(), *corridor.prefab.Get());
        const auto* floor =
            object->transform()->Find("Floor")->gameObject()->GetComponent<engine::BoxCollider>();
        ASSERT_NE(floor, nullptr);
        // The sizes hold the length along x, the length along z and the shared width. With sizes
        // (4, 6, 3), a corridor along x needs a floor 4 long in x and 3 wide in z, and one along z
        // a floor 6 long in z and 3 wide in x.
        const bool alongX = corridor.direction.x != 0.0f;
        EXPECT_FLOAT_EQ(alongX ? floor->Size().x : floor->Size().z, alongX ? sizes.x : sizes.y);
        EXPECT_FLOAT_EQ(alongX ? floor->Size().z : floor->Size().x, sizes.z);
        Scene().DestroyImmediate(object);
    }
}

}  // namespace
