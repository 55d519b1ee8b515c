/*
 * Checks the transform hierarchy: rotation conventions, conversion between world and local space,
 * re-parenting, name searches, sibling order and change notices. The tests build small trees
 * through the scene fixture, change one transform and read the effect on others, so they also
 * cover the cached world poses that must follow an ancestor. Expected positions are worked out by
 * hand from one rule, that a yaw of +90 degrees maps (x, y, z) to (z, y, -x). Refused operations
 * are recognised by an unchanged hierarchy and a counted error.
 */
#include "engine/core/transform.h"

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::GameObject;
using engine::Transform;
using glm::vec3;

// Compares by component so that a failure names its axis. The tolerance is absolute and leaves
// room for float rounding in chained rotations.
void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

using TransformTest = SceneFixture;

TEST_F(TransformTest, YawOfPlusNinetyMapsXyzToZyMinusX) {
    Transform* t = Create("A")->transform();
    // A quarter turn about y sends z to x and x to -z, so (1, 2, 3) becomes (3, 2, -1).
    t->Rotate(vec3(0.0f, 90.0f, 0.0f));
    const vec3 p(1.0f, 2.0f, 3.0f);
    ExpectNear(t->TransformDirection(p), vec3(3.0f, 2.0f, -1.0f));
    // With the object at the origin and a scale of 1, a point and a direction transform alike.
    ExpectNear(t->TransformPoint(p), vec3(3.0f, 2.0f, -1.0f));
    ExpectNear(t->Forward(), vec3(1.0f, 0.0f, 0.0f));  // forward turns to the right
    ExpectNear(t->Right(), vec3(0.0f, 0.0f, -1.0f));
    ExpectNear(t->InverseTransformDirection(vec3(3.0f, 2.0f, -1.0f)), p);
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    Transform* parent = Create("Parent")->transform();
    parent->SetPosition(vec3(10.0f, 0.0f, 0.0f));
    parent->SetRotation(engine::math::Yaw(90.0f));
    // Position, rotation and scale of the parent all differ from the neutral pose, so leaving any
    // one of them out of the conversion gives a wrong result.
    parent->SetLocalScale(vec3(2.0f));

    struct Case {
        bool worldPositionStays;
        vec3 expectedWorld;
        vec3 expectedLocal;
    };
    // Keeping the world pose goes the other way: (1, 2, 3) minus the parent position is (-9, 2,
    // 3), undoing the yaw gives (-3, 2, -9), and halving for the scale gives (-1.5, 1, -4.5).
    const vec3 start(1.0f, 2.0f, 3.0f);
    // Keeping local values: world = parent position + yaw(2 * local) = (10 + 6, 4, -2).
    const Case cases[] = {
        {true, start, vec3(-1.5f, 1.0f, -4.5f)},
        {false, vec3(16.0f, 4.0f, -2.0f), start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays ? "world stays" : "local stays");
        // A new child for each case, because the previous one has already been moved and
        // re-parented.
        Transform* child = Create("Child")->transform();
        child->SetPosition(start);
        child->SetRotation(engine::math::Yaw(30.0f));
        child->SetParent(parent, c.worldPositionStays);
        EXPECT_EQ(child->Parent(), parent);
        ExpectNear(child->Position(), c.expectedWorld);
        ExpectNear(child->LocalPosition(), c.expectedLocal);
        if (c.worldPositionStays) {
            // The child's world rotation stays at 30 degrees and its world scale at 1, although
            // the parent is turned by 90 and scaled by 2.
            EXPECT_NEAR(engine::math::Angle(child->Rotation(), engine::math::Yaw(30.0f)), 0.0f, 0.05f);
            ExpectNear(child->LossyScale(), vec3(1.0f));
        } else {
            // The local yaw of 30 now comes on top of the parent's 90, giving 120, and the local
            // scale of 1 is multiplied to 2.
            EXPECT_NEAR(engine::math::Angle(child->Rotation(), engine::math::Yaw(120.0f)), 0.0f, 0.05f);
            ExpectNear(child->LossyScale(), vec3(2.0f));
        }
        // Back to the root, keeping the world pose.
        const vec3 world = child->Position();
        // The flag is left to its default, which keeps the world pose. Without a parent, local and
        // world position are the same.
        child->SetParent(nullptr);
        ExpectNear(child->LocalPosition(), world);
    }
}

TEST_F(TransformTest, CachedWorldPoseFollowsChangesOfAncestors) {
    Transform* a = Create("A")->transform();
    Transform* b = Create("B", a->gameObject())->transform();
    Transform* c = Create("C", b->gameObject())->transform();
    c->SetLocalPosition(vec3(0.0f, 0.0f, 1.0f));
    ExpectNear(c->Position(), vec3(0.0f, 0.0f, 1.0f));  // caches filled
    // The changes are made two levels and one level above c, after its pose was cached. Its offset
    // (0, 0, 1) turns to (1, 0, 0) under b's yaw and a adds 5, so a stale cache would still show
    // (0, 0, 1).
    a->SetPosition(vec3(5.0f, 0.0f, 0.0f));
    b->SetLocalRotation(engine::math::Yaw(90.0f));
    ExpectNear(c->Position(), vec3(6.0f, 0.0f, 0.0f));
    ExpectNear(c->InverseTransformPoint(vec3(6.0f, 0.0f, 0.0f)), vec3(0.0f));
    b->SetLocalScale(vec3(1.0f, -1.0f, 1.0f));  // a mirrored shadow keeps the sign
    ExpectNear(c->LossyScale(), vec3(1.0f, -1.0f, 1.0f));
    // Inverting a scale of zero would divide by zero. The test asks for finite numbers and leaves
    // the exact value open.
    b->SetLocalScale(vec3(0.0f));  // hidden by a zero scale: inverse stays finite
    const vec3 inv = c->InverseTransformPoint(vec3(1.0f));
    EXPECT_TRUE(std::isfinite(inv.x) && std::isfinite(inv.y) && std::isfinite(inv.z));
}

TEST_F(TransformTest, RotateInSelfSpaceMultipliesOnTheRight) {
    Transform* self = Create("Self")->transform();
    Transform* world = Create("World")->transform();
    // Both start with the same roll of 90 degrees about z, so the space argument is the one
    // difference between them.
    for (Transform* t : {self, world}) t->SetRotation(engine::math::FromEuler(vec3(0.0f, 0.0f, 90.0f)));
    self->Rotate(vec3(0.0f, 90.0f, 0.0f), engine::Space::Self);
    world->Rotate(vec3(0.0f, 90.0f, 0.0f), engine::Space::World);
    // Self: about its own (rolled) y axis, so forward swings into the world's vertical plane.
    const glm::quat roll = engine::math::FromEuler(vec3(0.0f, 0.0f, 90.0f));
    const glm::quat yaw = engine::math::Yaw(90.0f);
    // Self space applies the yaw first and the roll after it: forward goes from z to x, then from
    // x to y. World space applies the roll first, which leaves z alone, and the yaw then takes it
    // to x.
    ExpectNear(self->Forward(), (roll * yaw) * vec3(0.0f, 0.0f, 1.0f));
    ExpectNear(self->Forward(), vec3(0.0f, 1.0f, 0.0f));
    ExpectNear(world->Forward(), (yaw * roll) * vec3(0.0f, 0.0f, 1.0f));
    ExpectNear(world->Forward(), vec3(1.0f, 0.0f, 0.0f));
}

TEST_F(TransformTest, LookAtTurnsForwardTowardThePointEvenStraightUp) {
    Transform* t = Create("A")->transform();
    t->SetPosition(vec3(1.0f, 1.0f, 1.0f));
    // The first target lies at offset (3, 0, 4), so forward becomes (0.6, 0, 0.8). The next two
    // are straight above and below, where the direction is parallel to the up axis and their cross
    // product vanishes.
    const vec3 targets[] = {vec3(4.0f, 1.0f, 5.0f), vec3(1.0f, 9.0f, 1.0f), vec3(1.0f, -3.0f, 1.0f),
                            vec3(-2.0f, 3.0f, 0.0f)};
    for (const vec3& target : targets) {
        t->LookAt(target);
        const vec3 f = t->Forward();
        ASSERT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
        ExpectNear(f, glm::normalize(target - vec3(1.0f)));
    }
    // A target at the transform's own position gives a zero vector, which cannot be normalized, so
    // the rotation must be kept.
    const glm::quat before = t->Rotation();
    t->LookAt(t->Position());  // no direction: unchanged
    EXPECT_NEAR(engine::math::Angle(before, t->Rotation()), 0.0f, 1e-3f);
}

// Tree of the name-search cases (names in brackets are the target "T"):
//   Root ─ A ─ A1 ─ [T#deep]
//        │    └ [T#direct]   (only in the first tree)
//        └ B ─ [T#near]      (only in the second tree)
TEST_F(TransformTest, FindDescendantLooksAtDirectChildrenBeforeEachSubtreeInOrder) {
    struct Case {
        const char* label;
        bool withDirectUnderA;
        bool withNearUnderB;
        const char* expected;  // name of the parent of the found T
    };
    const Case cases[] = {
        // Plain pre-order would find T under A1 first; A's direct children come first.
        {"direct child before deeper", true, false, "A"},
        // Breadth-first would find B's T first; A's whole subtree comes before B's.
        {"subtree before later sibling", false, true, "A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* root = Create("Root");
        GameObject* a = Create("A", root);
        GameObject* b = Create("B", root);
        GameObject* a1 = Create("A1", a);
        // This deep T is in both trees; the flags add the one T that competes with it.
        Create("T", a1);
        if (c.withDirectUnderA) Create("T", a);
        if (c.withNearUnderB) Create("T", b);
        Transform* found = root->transform()->FindDescendant("T");
        ASSERT_NE(found, nullptr);
        // The objects found are all named "T", so the parent's name tells which one was chosen.
        EXPECT_EQ(found->Parent()->gameObject()->Name(), c.expected);
        EXPECT_EQ(root->transform()->FindDescendant("Missing"), nullptr);
        // Removed at once, so that the next case does not share the scene with this tree.
        Scene().DestroyImmediate(root);
    }
}

TEST_F(TransformTest, FindFollowsADirectChildPath) {
    GameObject* root = Create("Root");
    GameObject* model = Create("Model", root);
    GameObject* hips = Create("Hips", model);
    GameObject* hand = Create("Hand_R", hips);
    Transform* r = root->transform();
    EXPECT_EQ(r->Find("Model/Hips/Hand_R"), hand->transform());
    EXPECT_EQ(r->Find("Model"), model->transform());
    // An empty path means the transform itself. An empty part inside a longer path, from a
    // trailing or a doubled slash, matches no child and gives null.
    EXPECT_EQ(r->Find(""), r);
    EXPECT_EQ(r->Find("Hips"), nullptr);  // not a direct child
    EXPECT_EQ(r->Find("Model/Hips/"), nullptr);
    EXPECT_EQ(r->Find("Model//Hips"), nullptr);
}

TEST_F(TransformTest, SiblingOrderAndRefusedParents) {
    GameObject* root = Create("Root");
    Transform* a = Create("A", root)->transform();
    Transform* b = Create("B", root)->transform();
    Transform* c = Create("C", root)->transform();
    // The order becomes C, A, B, which puts A at index 1.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), c);
    EXPECT_EQ(a->GetSiblingIndex(), 1u);
    // An index past the end is clamped to the last place: C, B, A.
    a->SetSiblingIndex(99);
    EXPECT_EQ(root->transform()->GetChild(2), a);
    EXPECT_EQ(b->GetSiblingIndex(), 1u);

    engine::LogCapture capture;
    // Accepting either call would close a loop in the hierarchy, and a walk up the parents would
    // not end. The parents stay as they were and each call logs one error.
    root->transform()->SetParent(b);  // its own descendant
    b->SetParent(b);
    EXPECT_EQ(root->transform()->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), root->transform());
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
}

}  // namespace

namespace {

// Records the tags it is told about, in order.
struct RecordingWatcher final : engine::TransformWatcher {
    std::string told;
    // The tags used below have a single digit, so "12" reads as tag 1 followed by tag 2.
    void TransformMoved(int tag) override { told += std::to_string(tag); }
};

}  // namespace

// A change tells the watcher about every watched transform whose world pose follows it, and about
// nobody else, through re-parenting and the end of a watch.
TEST_F(TransformTest, WatchersHearOfEveryWatchedTransformAChangeMoves) {
    //   Root ── Mid(1) ── Leaf(2)        Other ── Side(3)
    Transform* root = Create("Root")->transform();
    Transform* mid = Create("Mid", root->gameObject())->transform();
    Transform* leaf = Create("Leaf", mid->gameObject())->transform();
    Transform* other = Create("Other")->transform();
    Transform* side = Create("Side", other->gameObject())->transform();
    RecordingWatcher watcher;
    // Root and Other have no watcher themselves; moving them is reported through the watched
    // transforms below.
    mid->SetWatcher(&watcher, 1);
    leaf->SetWatcher(&watcher, 2);
    side->SetWatcher(&watcher, 3);

    struct Case {
        const char* what;
        // The changes run in table order on the same tree, so a later row depends on what the
        // earlier ones left behind.
        std::function<void()> change;
        const char* told;
    };
    // Parents are told before their children: with Leaf under Side, moving Other gives "32". In
    // the last row, moving Side under Root reports Leaf (2), as Side is no longer watched. Root's
    // move then reports Mid (1) and, through Side, Leaf (2), which makes "212".
    const Case cases[] = {
        {"the root moves", [&] { root->SetPosition({1, 0, 0}); }, "12"},
        {"the leaf turns", [&] { leaf->SetLocalRotation(engine::math::Yaw(30.0f)); }, "2"},
        {"the mid scales", [&] { mid->SetLocalScale(vec3(2.0f)); }, "12"},
        {"an unwatched branch", [&] { other->SetPosition({0, 1, 0}); }, "3"},
        {"the leaf goes under Side", [&] { leaf->SetParent(side); }, "2"},
        {"Other now carries it", [&] { other->SetPosition({0, 2, 0}); }, "32"},
        {"Mid no longer does", [&] { mid->SetPosition({0, 0, 3}); }, "1"},
        {"nor Root", [&] { root->SetPosition({0, 0, 0}); }, "1"},
        {"Side's watch ends", [&] { side->SetWatcher(nullptr, 0); other->SetPosition({0, 3, 0}); }, "2"},
        {"the subtree comes back", [&] { side->SetParent(root); root->SetPosition({5, 0, 0}); }, "212"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before the change, so a row is compared with its own notices alone.
        watcher.told.clear();
        c.change();
        EXPECT_EQ(watcher.told, c.told);
    }
}
