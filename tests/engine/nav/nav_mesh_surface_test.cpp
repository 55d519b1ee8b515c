/*
 * Builds nav meshes from the colliders in a scene and probes the result with point samples and
 * paths. A surface gathers the colliders under its own object and puts the outcome into the shared
 * world as one data set, where it joins ground from other surfaces. The order matters: colliders,
 * modifiers and layer masks have to be in place before BuildNavMesh, since the tests expect a
 * build to reflect the scene as it is at that call. Enabling, disabling or removing a surface then
 * changes what the world answers without a new build.
 */
#include "engine/nav/nav_mesh_surface.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_link.h"
#include "engine/nav/nav_mesh_modifier.h"
#include "engine/nav/nav_mesh_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/triangle_mesh.h"
#include "tests/support/scene_fixture.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::NavMeshSurface;

namespace {

class NavMeshSurfaceTest : public SceneFixture {
protected:
    NavMeshSurfaceTest() { NavMesh::RemoveAllNavMeshData(); }
    ~NavMeshSurfaceTest() override { NavMesh::RemoveAllNavMeshData(); }

    // The position is in world space even under a parent: Room passes its centre plus an offset
    // although the parent already stands at that centre.
    GameObject* Box(GameObject* parent, const std::string& name, const glm::vec3& at, const glm::vec3& size) {
        GameObject* o = Create(name, parent);
        o->transform()->SetPosition(at);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // A 16 x 16 m floor (top at y = 0) under a new surface object centred at `c`.
    NavMeshSurface* Room(const std::string& name, const glm::vec3& c, float sizeX = 16.0f,
                         float sizeZ = 16.0f) {
        // The floor is 0.5 m thick and centred 0.25 m down, which puts its top at the centre's
        // height. The surface is returned unbuilt so that callers can add more geometry first.
        GameObject* room = Create(name);
        room->transform()->SetPosition(c);
        Box(room, "Floor", c + glm::vec3(0, -0.25f, 0), {sizeX, 0.5f, sizeZ});
        return room->AddComponent<NavMeshSurface>();
    }
    // The short default reach matters: from the centre of a 4 m block the nearest open floor is at
    // least 2 m away, so a probe under a block cannot be answered by the floor beside it.
    static bool Ground(const glm::vec3& p, float within = 0.5f) {
        NavMeshHit hit;
        return NavMesh::SamplePosition(p, within, &hit);
    }
};

TEST_F(NavMeshSurfaceTest, CollectsOnlyTheEnabledStaticCollidersUnderItsObject) {
    NavMeshSurface* surface = Room("Room", {0, 0, 0}, 40.0f, 16.0f);
    GameObject* room = surface->gameObject();
    struct Case {
        const char* what;
        // Runs after the block and its collider exist, so each case starts from the same plain
        // block and alters one thing. The lambdas capture nothing and therefore convert to a plain
        // function pointer.
        void (*change)(GameObject* block);
        bool blocks;  // the 4 x 3 x 4 block is level geometry
    };
    const Case cases[] = {
        {"a plain block", [](GameObject*) {}, true},
        {"a trigger", [](GameObject* b) { b->GetComponent<BoxCollider>()->SetIsTrigger(true); }, false},
        {"on a dynamic body", [](GameObject* b) { b->AddComponent<engine::Rigidbody>(); }, false},
        {"on a kinematic body",
         [](GameObject* b) { b->AddComponent<engine::Rigidbody>()->SetIsKinematic(true); }, false},
        {"a disabled collider", [](GameObject* b) { b->GetComponent<BoxCollider>()->SetEnabled(false); },
         false},
        {"an inactive object", [](GameObject* b) { b->SetActive(false); }, false},
        {"on a layer the surface leaves out", [](GameObject* b) { b->SetLayer(5); }, false},
        {"under an ignoring modifier",
         [](GameObject* b) { b->AddComponent<engine::NavMeshModifier>()->SetIgnoreFromBuild(true); }, false},
    };
    // All layers except 5, the layer one of the cases moves its block to.
    surface->SetLayerMask(~(1u << 5));
    const int n = static_cast<int>(std::size(cases));
    // Eight blocks at x = -17.5, -12.5 and so on up to 17.5. Each is 4 m wide, which leaves 1 m
    // between neighbours and keeps the row on the 40 m floor.
    auto centre = [&](int i) { return glm::vec3(-17.5f + 5.0f * static_cast<float>(i), 0.0f, 0.0f); };
    for (int i = 0; i < n; ++i)
        cases[i].change(Box(room, cases[i].what, centre(i) + glm::vec3(0, 1.5f, 0), {4, 3, 4}));
    // Outside the surface's subtree: not its geometry.
    Box(nullptr, "Elsewhere", {0, 1.5f, 6}, {4, 3, 4});

    surface->BuildNavMesh();
    EXPECT_TRUE(surface->HasData());
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].what);
        // A block that counts as geometry takes away the ground beneath it; one that is left out
        // leaves open floor there.
        EXPECT_EQ(Ground(centre(i)), !cases[i].blocks);
    }
    // This block stands on the floor too, but its object has no parent, so the floor under it
    // stays walkable.
    EXPECT_TRUE(Ground({0, 0, 6}));
}

TEST_F(NavMeshSurfaceTest, MeshCollidersAreGroundFromEitherSide) {
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        // Ground left from the first pass would otherwise answer the probe of the second.
        NavMesh::RemoveAllNavMeshData();
        GameObject* room = Create("Room");
        auto* mc = Create("Ramp", room)->AddComponent<engine::MeshCollider>();
        // The same square with its triangles wound the other way. A plain mesh source facing down
        // gives no ground, so for colliders the winding must not decide.
        std::vector<std::uint32_t> idx = flipped ? std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}
                                                 : std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3};
        mc->SetMesh(engine::TriangleMesh::Make({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, idx));
        room->AddComponent<NavMeshSurface>()->BuildNavMesh();
        EXPECT_TRUE(Ground({0, 0, 0}));
    }
}

TEST_F(NavMeshSurfaceTest, RoomSurfacesJoinThroughACorridorSurface) {
    NavMeshSurface* a = Room("A", {0, 0, 0});
    NavMeshSurface* b = Room("B", {40, 0, 0});
    GameObject* corridor = Create("Corridor");
    // The corridor floor covers x 8..32 and meets both rooms edge to edge, so the three separate
    // data sets have to be joined at x = 8 and x = 32.
    Box(corridor, "Floor", {20, -0.25f, 0}, {24, 0.5f, 3});
    auto* c = corridor->AddComponent<NavMeshSurface>();
    for (NavMeshSurface* s : {a, b, c}) s->BuildNavMesh();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {40, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);

    auto& world = NavMesh::World();
    // Taken before room A is rebuilt, from the far corner of room B, to show later that this tile
    // was left alone.
    const std::uint32_t tileB = world.TileRefAt({46, 0, 6});
    a->BuildNavMesh();
    // Carries out the pending work now, so the tile count below belongs to the rebuild of room A.
    world.Flush();
    EXPECT_EQ(world.LastBuiltTileCount(), 4);
    EXPECT_EQ(world.TileRefAt({46, 0, 6}), tileB);

    // Out while disabled, back when enabled, gone for good after RemoveData.
    c->SetEnabled(false);
    // The call still returns true because both ends are on the mesh; the missing link between them
    // shows in the status alone.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {40, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
    c->SetEnabled(true);
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {40, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    c->RemoveData();
    EXPECT_FALSE(c->HasData());
    EXPECT_FALSE(Ground({20, 0, 0}));
    // Enabling brings back data that the surface still holds. After RemoveData there is none, so
    // the toggle must not restore the corridor.
    c->SetEnabled(false);
    c->SetEnabled(true);
    EXPECT_FALSE(Ground({20, 0, 0}));
}

TEST_F(NavMeshSurfaceTest, ALevelWaitingForDestructionIsNotPartOfTheNextBuild) {
    // The old level has a pillar where the new one has open floor, at the same place.
    NavMeshSurface* old = Room("Old", {0, 0, 0});
    // Proves that the old level really blocks the centre, so open ground there later can come from
    // the new level alone.
    Box(old->gameObject(), "Pillar", {0, 1.5f, 0}, {4, 3, 4});
    old->BuildNavMesh();
    ASSERT_FALSE(Ground({0, 0, 0}));

    Scene().Destroy(old->gameObject());  // carried out at the end of the frame
    NavMeshSurface* next = Room("New", {0, 0, 0});
    next->BuildNavMesh();
    // Checked before the frame ends: the old objects are still in the scene, yet neither their
    // colliders nor their earlier mesh data may count.
    EXPECT_TRUE(Ground({0, 0, 0}));
    // Asked before RunFrames because the object, and this pointer with it, does not survive the
    // end of the frame.
    EXPECT_FALSE(old->HasData());
    // The late destruction of the old surface must take away its own data and leave the new
    // level's in place.
    RunFrames(1);
    EXPECT_TRUE(Ground({0, 0, 0}));
    EXPECT_TRUE(next->HasData());
}

TEST_F(NavMeshSurfaceTest, ModifiersSetTheAreaOfWhatIsBelowThem) {
    NavMeshSurface* surface = Room("Room", {0, 0, 0}, 30.0f, 30.0f);
    // The top lies at y = 1. A probe there with 0.5 m of reach cannot get down to the floor, so it
    // tests the crate's top alone.
    GameObject* crate = Box(surface->gameObject(), "Crate", {-6, 0.5f, 0}, {6, 1, 6});
    auto* mod = crate->AddComponent<engine::NavMeshModifier>();
    mod->SetOverrideArea(true);
    mod->SetArea(engine::NavArea::kNotWalkable);
    // Here the modifier sits on the parent and the collider on a child, so the area has to be
    // inherited down the hierarchy.
    GameObject* mud = Create("Mud", surface->gameObject());
    // The patch is 0.4 m thick and centred at -0.2, so its top is level with the room's floor and
    // the two areas compete at the same height.
    Box(mud, "Patch", {6, -0.2f, 0}, {6, 0.4f, 6});
    auto* mudMod = mud->AddComponent<engine::NavMeshModifier>();
    mudMod->SetOverrideArea(true);
    mudMod->SetArea(5);
    surface->BuildNavMesh();

    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({-6, 1.0f, 0}, 0.5f, &hit));  // the crate's top is not ground
    ASSERT_TRUE(NavMesh::SamplePosition({6, 0.0f, 0}, 0.5f, &hit));
    // The hit reports the area as a bit, not as an index: area 5 gives 32.
    EXPECT_EQ(hit.mask, 1 << 5);
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0.0f, 10}, 0.5f, &hit));
    EXPECT_EQ(hit.mask, 1 << engine::NavArea::kWalkable);
}

TEST_F(NavMeshSurfaceTest, LinkComponentsAreInTheMeshWhileEnabled) {
    Room("Left", {0, 0, 0}, 10.0f, 10.0f)->BuildNavMesh();
    Room("Right", {13, 0, 0}, 10.0f, 10.0f)->BuildNavMesh();
    GameObject* o = Create("Jump");
    o->transform()->SetPosition({6.5f, 0, 0});
    // With the object at x = 6.5 the local points z = -2 and z = 2 come out at world x = 4.5 and
    // 8.5, one on each floor.
    o->transform()->SetRotation(engine::math::Yaw(90.0f));  // local z → world x
    auto* link = o->AddComponent<engine::NavMeshLink>();
    link->SetStartPoint({0, 0, -2});
    link->SetEndPoint({0, 0, 2});
    // The end points were set after the component was added, so the link has to be told to take
    // them up.
    link->UpdateLink();
    EXPECT_NE(link->LinkId(), 0u);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {13, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    link->SetEnabled(false);
    // An id of 0 means the link is not in the world; a caller that keeps the id must read it again
    // after the component has been switched off.
    EXPECT_EQ(link->LinkId(), 0u);
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {13, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
}

}  // namespace
