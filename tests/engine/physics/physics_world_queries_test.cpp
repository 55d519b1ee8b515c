/*
 * Checks what the physics world's casts and overlaps report against a small fixed set of
 * colliders: which one is found, how far away, with which normal and in what order. The first half
 * runs tables of queries against the untouched world, passing each cast result through one shared
 * checker. The second half moves, reparents, resizes, disables, relayers or destroys objects and
 * then queries again, so that a stale position or a stale list of colliders shows up as a wrong
 * name or distance. Several of those tables are cumulative: each row starts from the state the
 * rows before it left, so their order matters. Most distances can be worked out from the wall's
 * near face at x = 4.5 and the pillar's near side at x = 9.5.
 */
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::Collider;
using engine::LayerMask;
using engine::RaycastHit;
using glm::vec3;

constexpr LayerMask kAll = engine::kAllLayers;
const vec3 kX{1.0f, 0.0f, 0.0f}, kY{0.0f, 1.0f, 0.0f}, kZ{0.0f, 0.0f, 1.0f};

// GoogleTest makes a new fixture object for each test, and SetUp fills its world again, so a test
// may move or destroy these colliders without affecting the others.
class Queries : public PhysicsFixture {
protected:
    void SetUp() override { BuildFixedWorld(); }
};

// One cast and its expected result. When `hit` is "-", the checker ignores `distance` and
// `normal`, so those rows leave them at zero.
struct CastCase {
    const char* what;
    vec3 origin;
    vec3 direction;
    float maxDistance;
    LayerMask mask;
    const char* hit;  // "-" for none
    float distance;
    vec3 normal;
};

// The ASSERT returns from this function alone, so after an unexpected miss the caller's loop still
// goes on to its remaining cases. It also keeps the collider from being dereferenced when nothing
// was found.
void ExpectHit(const CastCase& c, bool found, const RaycastHit& hit) {
    SCOPED_TRACE(c.what);
    if (std::string(c.hit) == "-") {
        EXPECT_FALSE(found) << "hit " << (hit.collider ? hit.collider->gameObject()->Name() : "?");
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->gameObject()->Name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 2e-3f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 2e-3f);
    EXPECT_NEAR(hit.normal.z, c.normal.z, 2e-3f);
}

TEST_F(Queries, Raycast) {
    // Distances are in world units whatever the direction's length: 3 * kX still gives 4.5 to the
    // wall. A ray starting inside a collider passes out of it without a hit, so from x = 5 the
    // next face is the pillar's, 9.5 - 5 = 4.5 away. Normals face against the ray, on the back of
    // the mesh too.
    const CastCase cases[] = {
        {"passes the disabled and inactive boxes, hits the wall", {0, 1, 0}, kX, 20, kAll, "Wall", 4.5f, -kX},
        {"direction need not be unit length", {0, 1, 0}, 3.0f * kX, 20, kAll, "Wall", 4.5f, -kX},
        {"mask leaves out the wall", {0, 1, 0}, kX, 20, ~kWalls, "Pillar", 9.5f, -kX},
        {"empty mask", {0, 1, 0}, kX, 20, 0u, "-", 0, {}},
        {"stops short of the wall", {0, 1, 0}, kX, 4.4f, kAll, "-", 0, {}},
        {"zero length", {0, 1, 0}, kX, 0.0f, kAll, "-", 0, {}},
        {"zero direction", {0, 1, 0}, vec3(0.0f), 20, kAll, "-", 0, {}},
        {"starting inside the wall skips it", {5, 1, 0}, kX, 20, kAll, "Pillar", 4.5f, -kX},
        {"the trigger is not found", {0, 1, 0}, kZ, 20, kAll, "-", 0, {}},
        {"disabled collider alone on the ray", {2.5f, 1, -5}, kZ, 10, kAll, "-", 0, {}},
        {"inactive object alone on the ray", {3.2f, 1, -5}, kZ, 10, kAll, "-", 0, {}},
        {"capsule side", {-10, 1, 0}, kX, 20, kAll, "Post", 4.5f, -kX},
        {"floor from above", {0, 5, 0}, -kY, 10, kAll, "Floor", 5.0f, kY},
        {"floor from below", {0, -2, 0}, kY, 10, kAll, "Floor", 1.0f, -kY},
        {"mesh front face", {0, 1, 0}, -kZ, 10, kAll, "Panel", 5.0f, kZ},
        {"mesh back face, normal toward the ray", {0, 1, -10}, kZ, 10, kAll, "Panel", 5.0f, -kZ},
    };
    for (const CastCase& c : cases) {
        RaycastHit hit;
        ExpectHit(c, World().Raycast(c.origin, c.direction, c.maxDistance, hit, c.mask), hit);
    }
}

TEST_F(Queries, SphereCast) {
    // The distance is how far the sphere's centre travels, so radius 0.5 shortens the ray's 4.5 to
    // 4.0. A collider overlapped at the start is skipped: from x = 4.2 the sphere already reaches
    // 4.7, inside the wall, and goes on to the pillar after 9.5 - 0.5 - 4.2 = 4.8. Exact contact
    // counts as overlap here, hence the miss for a sphere resting on the floor at y = 0.5.
    const CastCase cases[] = {
        {"wall", {0, 1, 0}, kX, 20, kAll, "Wall", 4.0f, -kX},
        {"mask leaves out the wall", {0, 1, 0}, kX, 20, ~kWalls, "Pillar", 9.0f, -kX},
        {"starting inside the wall skips it", {4.2f, 1, 0}, kX, 20, kAll, "Pillar", 4.8f, -kX},
        {"touching the floor at the start skips it", {0, 0.5f, 0}, -kY, 5, kAll, "-", 0, {}},
        {"onto the floor", {0, 3, 0}, -kY, 5, kAll, "Floor", 2.5f, kY},
        {"zero length", {0, 1, 0}, kX, 0.0f, kAll, "-", 0, {}},
        {"the trigger is not found", {0, 1, 0}, kZ, 20, kAll, "-", 0, {}},
        {"mesh", {0, 1, 0}, -kZ, 10, kAll, "Panel", 4.5f, kZ},
        {"capsule", {-10, 1, 0}, kX, 20, kAll, "Post", 4.0f, -kX},
    };
    for (const CastCase& c : cases) {
        RaycastHit hit;
        ExpectHit(c, World().SphereCast(c.origin, 0.5f, c.direction, c.maxDistance, hit, c.mask), hit);
    }
    RaycastHit hit;
    // The reported point lies on the surface that was struck, not at the sphere's centre, which
    // has stopped at x = 4.0.
    ASSERT_TRUE(World().SphereCast({0, 1, 0}, 0.5f, kX, 20, hit));
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);  // the contact, on the wall's face
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

// The capsule's end spheres sit 0.3 above and below `origin`.
TEST_F(Queries, CapsuleCast) {
    // Sideways, only the radius of 0.3 shortens the path: 4.5 - 0.3 = 4.2 to the wall. Downwards
    // the end sphere's offset counts as well: 3 - 0.3 - 0.3 = 2.4 to the floor.
    const CastCase cases[] = {
        {"wall", {0, 1, 0}, kX, 20, kAll, "Wall", 4.2f, -kX},
        {"mask leaves out the wall", {0, 1, 0}, kX, 20, ~kWalls, "Pillar", 9.2f, -kX},
        {"starting inside the wall skips it", {4.3f, 1, 0}, kX, 20, kAll, "Pillar", 4.9f, -kX},
        {"onto the floor", {0, 3, 0}, -kY, 5, kAll, "Floor", 2.4f, kY},
        {"zero length", {0, 1, 0}, kX, 0.0f, kAll, "-", 0, {}},
        {"the trigger is not found", {0, 1, 0}, kZ, 20, kAll, "-", 0, {}},
        {"mesh", {0, 1, 0}, -kZ, 10, kAll, "Panel", 4.7f, kZ},
        {"capsule against capsule", {-10, 1, 0}, kX, 20, kAll, "Post", 4.2f, -kX},
    };
    for (const CastCase& c : cases) {
        RaycastHit hit;
        const vec3 up(0.0f, 0.3f, 0.0f);
        ExpectHit(
            c,
            World().CapsuleCast(c.origin - up, c.origin + up, 0.3f, c.direction, c.maxDistance, hit, c.mask),
            hit);
    }
    // Lying across the direction of travel.
    RaycastHit hit;
    // The axis now runs along z, so the side leads and the radius alone is subtracted: from x =
    // -10 to the post's side at -5.5 is 4.5, less 0.25 gives 4.25.
    ASSERT_TRUE(World().CapsuleCast({-10, 1, -0.5f}, {-10, 1, 0.5f}, 0.25f, kX, 20, hit));
    EXPECT_EQ(NameOf(hit.collider), "Post");
    EXPECT_NEAR(hit.distance, 4.25f, 1e-3f);
}

TEST_F(Queries, BoxCast) {
    // The identity rotation; glm's quaternion constructor takes w first. The box size passed below
    // is in half extents, so vec3(0.5f) is a unit cube whose leading face is 0.5 ahead of its
    // centre: 4.5 - 0.5 = 4.0 to the wall.
    const glm::quat straight(1.0f, 0.0f, 0.0f, 0.0f);
    const CastCase cases[] = {
        {"wall", {0, 1, 0}, kX, 20, kAll, "Wall", 4.0f, -kX},
        {"mask leaves out the wall", {0, 1, 0}, kX, 20, ~kWalls, "Pillar", 9.0f, -kX},
        {"starting inside the wall skips it", {4.5f, 1, 0}, kX, 20, kAll, "Pillar", 4.5f, -kX},
        {"onto the floor", {0, 3, 0}, -kY, 5, kAll, "Floor", 2.5f, kY},
        {"zero length", {0, 1, 0}, kX, 0.0f, kAll, "-", 0, {}},
        {"the trigger is not found", {0, 1, 0}, kZ, 20, kAll, "-", 0, {}},
        {"mesh", {0, 1, 0}, -kZ, 10, kAll, "Panel", 4.5f, kZ},
    };
    for (const CastCase& c : cases) {
        RaycastHit hit;
        ExpectHit(c, World().BoxCast(c.origin, vec3(0.5f), straight, c.direction, c.maxDistance, hit, c.mask),
                  hit);
    }
    // Turned 45 degrees about y, a vertical edge leads: it meets the pillar 0.5 x sqrt(2) early.
    RaycastHit hit;
    // The kProps mask takes the wall out of the way. The leading edge is about 0.707 ahead of the
    // centre, so the box stops after roughly 8.793 instead of 9.0.
    ASSERT_TRUE(World().BoxCast({0, 1, 0}, vec3(0.5f), engine::math::Yaw(45.0f), kX, 20, hit, kProps));
    EXPECT_EQ(NameOf(hit.collider), "Pillar");
    EXPECT_NEAR(hit.distance, 9.5f - 0.5f * std::sqrt(2.0f), 1e-3f);
}

// Every "all hits" form reports nearest first, so a short buffer keeps the nearest.
TEST_F(Queries, AllHitsComeNearestFirstAndTruncationKeepsTheNearest) {
    const vec3 from(-10, 1, 0);
    const vec3 up(0, 0.2f, 0);
    const glm::quat straight(1, 0, 0, 0);
    struct Row {
        const char* what;
        std::function<int(std::span<RaycastHit>)> cast;
    };
    // The four shapes share one signature so that the same checks can run on each. All start at x
    // = -10 and must find the post, the wall and the pillar, whose near sides are 4.5, 14.5 and
    // 19.5 away, well within the length of 30.
    const Row rows[] = {
        {"ray", [&](std::span<RaycastHit> h) { return World().RaycastAll(from, kX, 30, h); }},
        {"sphere", [&](std::span<RaycastHit> h) { return World().SphereCastAll(from, 0.25f, kX, 30, h); }},
        {"capsule",
         [&](std::span<RaycastHit> h) {
             return World().CapsuleCastAll(from - up, from + up, 0.25f, kX, 30, h);
         }},
        {"box",
         [&](std::span<RaycastHit> h) { return World().BoxCastAll(from, vec3(0.25f), straight, kX, 30, h); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::array<RaycastHit, 8> all{};
        const int n = row.cast(all);
        EXPECT_EQ(Names(all.data(), n), "Post Wall Pillar");
        for (int i = 1; i < n; ++i) EXPECT_LT(all[i - 1].distance, all[i].distance);
        std::array<RaycastHit, 2> two{};
        // The return value is the number of hits written, not the number found. With three hits
        // and room for two it must be 2, or Names would read past the end of the array.
        EXPECT_EQ(Names(two.data(), row.cast(two)), "Post Wall");
        // An empty buffer is valid input and gives 0.
        EXPECT_EQ(row.cast({}), 0);
    }
}

TEST_F(Queries, Overlaps) {
    const glm::quat straight(1, 0, 0, 0);
    const glm::quat tilted = glm::angleAxis(glm::radians(45.0f), kZ);
    struct Row {
        const char* what;
        std::function<int(std::span<Collider*>)> query;
        const char* expected;
    };
    // Results are ordered by distance from the query's centre. From (1, 0.3, 0) the floor is 0.3
    // away, the wall 3.5, the panel 5.0 and the post about 5.5. The pillar is more than 8 away and
    // falls outside the radius of 6, while the trigger, the disabled box and the inactive one lie
    // within reach and must still be left out.
    const Row rows[] = {
        {"sphere: nearest first, trigger, disabled and inactive left out",
         [&](auto r) {
             return World().OverlapSphere({1, 0.3f, 0}, 6.0f, r);
         },
         "Floor Wall Panel Post"},
        {"sphere: mask",
         [&](auto r) {
             return World().OverlapSphere({1, 0.3f, 0}, 6.0f, r, kWalls | kProps);
         },
         "Wall Post"},
        {"sphere: inside the trigger only",
         [&](auto r) {
             return World().OverlapSphere({0, 1, 5}, 0.5f, r);
         },
         "-"},
        {"sphere: touching counts",
         [&](auto r) {
             // The sphere reaches exactly x = 4.5, the wall's face. An overlap reports such
             // contact, while a cast skips a collider it touches at the start.
             return World().OverlapSphere({4, 1, 0}, 0.5f, r);
         },
         "Wall"},
        {"sphere: crossing the mesh",
         [&](auto r) {
             return World().OverlapSphere({0, 1, -5.2f}, 0.3f, r);
         },
         "Panel"},
        {"box: centre inside the wall first",
         [&](auto r) {
             // The query's centre is inside the wall, which therefore comes before the floor, 1
             // below. The half height of 1 brings the box's bottom to y = 0, so the floor is found
             // by touching.
             return World().OverlapBox({5, 1, 0}, {1, 1, 3}, straight, r);
         },
         "Wall Floor"},
        {"box: straight, short of the wall",
         [&](auto r) {
             return World().OverlapBox({4, 1, 0}, vec3(0.36f), straight, r);
         },
         "-"},
        {"box: tilted, its corner reaches the wall",
         [&](auto r) {
             // The same box, turned about z: its corner is 0.36 * sqrt(2), about 0.509, from the
             // centre and reaches x = 4.509, past the face at 4.5. Unturned it ends at 4.36 and
             // misses.
             return World().OverlapBox({4, 1, 0}, vec3(0.36f), tilted, r);
         },
         "Wall"},
        {"box: mask",
         [&](auto r) {
             return World().OverlapBox({5, 1, 0}, {1, 1, 3}, straight, r, kGround);
         },
         "Floor"},
        {"capsule: lower end in the floor",
         [&](auto r) {
             // The two points are the centres of the end spheres, so the lower end reaches 0.2 -
             // 0.3 = -0.1, just under the floor's top.
             return World().OverlapCapsule({0, 0.2f, 0}, {0, 2, 0}, 0.3f, r);
         },
         "Floor"},
        {"capsule: through the mesh",
         [&](auto r) {
             // Both end spheres are clear of the panel, 1 away with a radius of 0.1; only the
             // stretch between them crosses it.
             return World().OverlapCapsule({0, 1, -6}, {0, 1, -4}, 0.1f, r);
         },
         "Panel"},
        {"capsule: along the wall and the pillar",
         [&](auto r) {
             return World().OverlapCapsule({4.3f, 1, 0}, {9.6f, 1, 0}, 0.25f, r, kWalls | kProps);
         },
         "Wall Pillar"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::array<Collider*, 8> found{};
        EXPECT_EQ(Names(found.data(), row.query(found)), row.expected);
    }
    std::array<Collider*, 2> two{};
    // A short buffer keeps the two nearest of the four colliders the first row finds.
    EXPECT_EQ(Names(two.data(), World().OverlapSphere({1, 0.3f, 0}, 6.0f, two)), "Floor Wall");
}

TEST_F(Queries, CollidersWaitingForDestructionAreNotFound) {
    // No frame runs between this call and the queries, so they must leave out an object that is
    // merely marked for destruction.
    Scene().Destroy(Scene().Find("Wall"));
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit));
    EXPECT_EQ(NameOf(hit.collider), "Pillar");
    std::array<Collider*, 4> found{};
    // The sphere sits at the wall's centre and stays 0.4 above the floor, so the wall is the one
    // thing it could have found.
    EXPECT_EQ(Names(found.data(), World().OverlapSphere({5, 1, 0}, 0.6f, found)), "-");
}

TEST_F(Queries, MovesAreSeenByTheNextQuery) {
    engine::GameObject* wall = Scene().Find("Wall");
    RaycastHit hit;
    // The wall is 1 thick, so a centre at x = 7 puts its near face at 6.5.
    wall->transform()->SetPosition({7, 1, 0});
    ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);

    // Through a parent, and a change of size.
    engine::GameObject* holder = Place("Holder", {0, 0, 0});
    // The holder is still at the origin, so the wall stays at x = 7 when it is attached. Moving
    // the holder to -1 then takes it to 6 and its face to 5.5, without the wall's own transform
    // being set.
    wall->transform()->SetParent(holder->transform());
    holder->transform()->SetPosition({-1, 0, 0});
    ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
    // A thickness of 3 puts the near face at 6 - 1.5 = 4.5 with the centre unmoved, so a change of
    // size has to be picked up as well as a move.
    wall->GetComponent<engine::BoxCollider>()->SetSize({3, 2, 4});
    ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    // Without automatic syncing the query sees the old place until SyncTransforms.
    World().SetAutoSyncTransforms(false);
    // This returns the wall to x = 7, with its face at 5.5, but the next cast still expects 4.5
    // because nothing has synced the move yet.
    holder->transform()->SetPosition({0, 0, 0});
    ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    World().SyncTransforms();
    ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
}

// Only moved transforms are looked at: a move is seen whatever happened to the transform's
// colliders, body and parents before it (each step moves or changes the wall, then casts at it).
TEST_F(Queries, MovesAreSeenWhateverTheTransformWentThrough) {
    engine::GameObject* wall = Scene().Find("Wall");
    auto* box = wall->GetComponent<engine::BoxCollider>();
    engine::GameObject* first = Place("First", {0, 0, 0});
    engine::GameObject* second = Place("Second", {0, 0, 0});
    struct Step {
        const char* what;
        std::function<void()> change;
        float distance;  // to the wall's near face along +x from (0, 1, 0)
    };
    // Steps build on each other, and each distance is the wall's centre minus 0.5. Attaching to a
    // new parent keeps the world position: the wall is at x = 6 when it goes from `first` to
    // `second`, and moving `second` to -1 takes it to 5, a distance of 4.5.
    const Step steps[] = {
        {"a body joins the collider", [&] { wall->AddComponent<engine::Rigidbody>()->SetIsKinematic(true); }, 4.5f},
        {"and it moves", [&] { wall->transform()->SetPosition({6, 1, 0}); }, 5.5f},
        {"the collider leaves and comes back",
         [&] {
             // Disabling and enabling the box comes before the move, so the collider that came
             // back must still follow its transform.
             box->SetEnabled(false);
             box->SetEnabled(true);
             wall->transform()->SetPosition({7, 1, 0});
         },
         6.5f},
        {"the body goes", [&] { Scene().DestroyImmediate(wall->GetComponent<engine::Rigidbody>()); }, 6.5f},
        {"and the wall moves", [&] { wall->transform()->SetPosition({5, 1, 0}); }, 4.5f},
        {"it leaves while moved, another collider takes its place, it comes back",
         [&] {
             // Here the move is still unseen by any query when the box is disabled. The ball is
             // added while the box is out, and sits at y = 10, clear of the ray.
             wall->transform()->SetPosition({8, 1, 0});
             box->SetEnabled(false);
             AddSphere("Ball", {0, 10, 0}, 0.5f);
             box->SetEnabled(true);
         },
         7.5f},
        {"under a parent", [&] { wall->transform()->SetParent(first->transform()); }, 7.5f},
        {"the parent moves", [&] { first->transform()->SetPosition({-2, 0, 0}); }, 5.5f},
        {"under another parent, which moves",
         [&] {
             wall->transform()->SetParent(second->transform());
             second->transform()->SetPosition({-1, 0, 0});
         },
         4.5f},
        {"the old parent no longer carries it", [&] { first->transform()->SetPosition({0, 0, 0}); }, 4.5f},
        {"a grandparent carries it",
         [&] {
             second->transform()->SetParent(first->transform());
             first->transform()->SetPosition({1, 0, 0});
         },
         5.5f},
    };
    RaycastHit hit;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Stops the test at the first miss, since the later steps depend on this one and `hit`
        // would hold no collider to name.
        ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit));
        EXPECT_EQ(NameOf(hit.collider), "Wall");
        EXPECT_NEAR(hit.distance, step.distance, 1e-4f);
    }
}

// A query of some layers may leave the moves of other layers for later: every later query still
// sees them, through a body's children and after a change of layer.
TEST_F(Queries, MovesOfOtherLayersAreSeenByTheQueriesOfThoseLayers) {
    RaycastHit hit;
    // An ASSERT inside a lambda leaves the lambda and not the test, so after a miss the checks
    // that follow still run.
    const auto castAlongX = [&](LayerMask mask) {
        ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit, mask));
    };
    // Queries layer 0 only, which gives the world a chance to put off the moves of other layers.
    // It is called between a change and the cast that must see it.
    const auto touchGround = [&] { ASSERT_TRUE(World().Raycast({0, 3, 0}, -kY, 5, hit, kGround)); };

    engine::GameObject* wall = Scene().Find("Wall");
    wall->transform()->SetPosition({7, 1, 0});
    touchGround();
    castAlongX(kWalls);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);

    // A kinematic body on layer 0 carrying a prop drives into the ray: the body's move reaches the
    // prop queries.
    engine::GameObject* cart = Place("Cart", {2, 1, 4});
    // The cart has a body but no collider of its own; the box it carries is on its child, on layer
    // 2. Moving the cart from z = 4 to 0 must therefore update a collider on another layer than
    // the cart's, and the load's near face ends up at 2 - 0.5 = 1.5.
    cart->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    engine::GameObject* load = Place("Load", {2, 1, 4}, 2, cart);
    touchGround();
    load->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    cart->transform()->SetPosition({2, 1, 0});
    touchGround();
    castAlongX(kProps);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);

    // The wall moves while ground queries run, then joins the props.
    wall->transform()->SetPosition({1, 1, 0});
    touchGround();
    // The layer changes while the wall's move may still be pending. The props query must then find
    // it under its new layer and at its new place, with the face at 1 - 0.5 = 0.5, ahead of the
    // load at 1.5.
    wall->SetLayer(2);
    touchGround();
    castAlongX(kProps);
    EXPECT_EQ(NameOf(hit.collider), "Wall");
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f);
}

// A prepared region holds the broadphase's answer for the box; every change made after it must
// still reach the queries inside the box.
TEST_F(Queries, APreparedRegionNeverHidesALaterChange) {
    // The box encloses the whole ray cast below, which runs from (0, 1, 0) to x = 11, and the
    // small overlap sphere too.
    const vec3 min{-1, 0, -3}, max{12, 3, 3};
    engine::BoxCollider* crate = nullptr;
    engine::Rigidbody* cart = nullptr;
    struct Change {
        const char* what;
        std::function<void()> apply;
        const char* firstHit;
        float distance;
    };
    // Changes add up, and each is applied after the region is prepared. The crate's face is at 2 -
    // 0.5 = 1.5, the box named Off starts at 2.5 - 0.25 = 2.25 and the cart's sphere at 1 - 0.5 =
    // 0.5.
    const Change changes[] = {
        {"nothing", [] {}, "Wall", 4.5f},
        {"a collider added", [&] { crate = AddBox("Crate", {2, 1, 0}, {1, 1, 1}); }, "Crate", 1.5f},
        {"it moved out", [&] { crate->transform()->SetPosition({2, 1, 10}); }, "Wall", 4.5f},
        {"a disabled one enabled",
         [&] { Scene().Find("Off")->GetComponent<engine::BoxCollider>()->SetEnabled(true); }, "Off", 2.25f},
        {"it disabled again",
         [&] { Scene().Find("Off")->GetComponent<engine::BoxCollider>()->SetEnabled(false); }, "Wall", 4.5f},
        {"a kinematic body moved in",
         [&] {
             cart = AddSphere("Cart", {1, 1, 10}, 0.5f)->gameObject()->AddComponent<engine::Rigidbody>();
             cart->SetIsKinematic(true);
             // Prepares again now that the cart exists at z = 10, outside the box. Without this,
             // the cart would count as newly added since the last preparation, and the case of an
             // existing body moving in would go untested.
             World().PrepareRegion(min, max);
             cart->transform()->SetPosition({1, 1, 0});
         },
         "Cart", 0.5f},
        {"the wall destroyed, the body gone",
         [&] {
             Scene().Destroy(Scene().Find("Wall"));
             cart->gameObject()->SetActive(false);
         },
         "Pillar", 9.5f},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        World().PrepareRegion(min, max);
        c.apply();
        RaycastHit hit;
        ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 11, hit));
        EXPECT_EQ(NameOf(hit.collider), c.firstHit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        std::array<Collider*, 4> found{};
        // Nothing is within 0.1 of this point: the floor is 1 below and the closest the cart comes
        // is 0.5. Colliders that merely share the prepared region must not be reported.
        EXPECT_EQ(World().OverlapSphere({0, 1, 0}, 0.1f, found), 0);
    }
}

TEST_F(Queries, LayerChangesAndReEnablingAreSeenAtOnce) {
    engine::GameObject* wall = Scene().Find("Wall");
    RaycastHit hit;
    // Layer 4 is in neither mask, so the cast passes through the wall, which has not moved, and
    // reaches the pillar.
    wall->SetLayer(4);
    ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit, kWalls | kProps));
    EXPECT_EQ(NameOf(hit.collider), "Pillar");

    // Hidden is an inactive object, so its lookup passes true, whereas Off is an active object
    // with a disabled collider and is found without it. Each one that returns is nearer than the
    // last result: Hidden's face is at 3.2 - 0.25 = 2.95, then Off's at 2.25.
    Scene().Find("Hidden", true)->SetActive(true);
    ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit));
    EXPECT_EQ(NameOf(hit.collider), "Hidden");
    Scene().Find("Off")->GetComponent<engine::BoxCollider>()->SetEnabled(true);
    ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit));
    EXPECT_EQ(NameOf(hit.collider), "Off");
}

TEST_F(Queries, ScaleAppliesToTheShapes) {
    engine::GameObject* wall = Scene().Find("Wall");
    wall->transform()->SetLocalScale({2, 1, 1});  // now x in [4, 6]
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast({0, 1, 0}, kX, 20, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    engine::GameObject* pillar = Scene().Find("Pillar");
    pillar->transform()->SetLocalScale({1, 3, 1});  // a sphere takes the largest factor: radius 1.5
    // Cast from the far side, where the pillar now ends at 10 + 1.5 = 11.5, so the distance is
    // 8.5. Scaling by x alone would leave the radius at 0.5 and give 9.5.
    ASSERT_TRUE(World().Raycast({20, 1, 0}, -kX, 20, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
}

}  // namespace
