/*
 * Checks when and in what order a scene destroys objects and components, how handles and ids
 * behave afterwards, and how searches walk the tree. Probe components write their lifecycle calls
 * into a journal; the destruction tests clear it after setup and compare what is left with an
 * exact sequence. Destroy only marks its target, so a frame has to run before the result shows,
 * while DestroyImmediate acts within the call. Handles are taken before the destruction because
 * the raw pointers may not be used after it.
 */
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "tests/engine/core/probe_component.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::GameObject;
using engine::Handle;

class SceneDestroy : public SceneFixture {
protected:
    Journal log;
};

TEST_F(SceneDestroy, IsDeferredAndTakesTheChildrenPresentWhenCarriedOut) {
    GameObject* parent = Create("Parent");
    GameObject* child = Create("Child", parent);
    GameObject* leaving = Create("Leaving", parent);
    GameObject* other = Create("Other");
    // The last argument turns the update phases off, so running frames adds no Update lines to the
    // journal.
    parent->AddComponent<Probe>("parent", log, 0, false);
    child->AddComponent<Probe>("child", log, 0, false);
    leaving->AddComponent<Probe>("leaving", log, 0, false);
    Handle<GameObject> hParent = parent, hChild = child, hLeaving = leaving;
    // One frame lets Awake, OnEnable and Start finish. Clearing the journal then leaves it to the
    // calls caused by the destruction.
    RunFrames(1);
    log.clear();

    Scene().Destroy(parent);
    EXPECT_TRUE(parent->IsPendingDestroy());
    EXPECT_TRUE(child->IsPendingDestroy());  // through its parent
    EXPECT_FALSE(other->IsPendingDestroy());
    EXPECT_TRUE(hParent);
    EXPECT_TRUE(log.empty());

    // Re-parented away before the end of the frame: survives.
    leaving->transform()->SetParent(other->transform());
    // The answer changed with the parent, so it follows the present hierarchy and is not a mark
    // that Destroy left on the child.
    EXPECT_FALSE(leaving->IsPendingDestroy());
    // Added after the Destroy call: goes with the parent.
    GameObject* late = Create("Late", parent);
    Handle<GameObject> hLate = late;

    RunFrames(1);
    EXPECT_FALSE(hParent);
    EXPECT_FALSE(hChild);
    EXPECT_FALSE(hLate);
    EXPECT_TRUE(hLeaving);
    EXPECT_EQ(leaving->transform()->Parent(), other->transform());
    // The subtree is disabled as a whole before any of it gets OnDestroy, and within both passes
    // the parent comes before the child. Late has no probe and so leaves no line.
    EXPECT_EQ(log, (Journal{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"}));
    // Other is the one root left; Leaving survives below it and is therefore not a root.
    ASSERT_EQ(Scene().Roots().size(), 1u);
    EXPECT_EQ(Scene().Roots()[0], other->transform());
}

TEST_F(SceneDestroy, CallsOnlyTheHooksThatMatchWhatTheComponentWentThrough) {
    GameObject* active = Create("Active");
    // Outside a construction batch the probe has already awoken when it is disabled here, which is
    // why it is still owed an OnDestroy.
    active->AddComponent<Probe>("disabled", log, 0, false)->SetEnabled(false);
    GameObject* inactive = nullptr;
    {
        // The batch stays open until the object is inactive and carries its probe. When the scope
        // closes there is nothing to wake, so "neverAwake" gets no Awake and later no OnDestroy.
        engine::Scene::Construction batch(Scene());
        inactive = Create("Inactive");
        inactive->SetActive(false);
        inactive->AddComponent<Probe>("neverAwake", log, 0, false);
    }
    log.clear();
    Scene().Destroy(active);
    Scene().Destroy(inactive);
    RunFrames(1);
    // No OnDisable for a component that was not enabled; no OnDestroy for one never awoken.
    EXPECT_EQ(log, (Journal{"disabled.OnDestroy"}));
}

TEST_F(SceneDestroy, ComponentRemovalIsDeferredAndTheTransformStays) {
    GameObject* o = Create("A");
    auto* a = o->AddComponent<Probe>("a", log, 0, false);
    // Two probes of one type sit on the object. GetComponent returns the first added, so its
    // answer moves from "a" to "b" once the removal is carried out.
    o->AddComponent<Probe>("b", log, 0, false);
    Handle<Probe> hA = a;
    RunFrames(1);
    log.clear();

    Scene().Destroy(a);
    EXPECT_TRUE(a->IsPendingDestroy());
    EXPECT_EQ(o->GetComponent<Probe>(), a);  // still there until the end of the frame
    RunFrames(1);
    EXPECT_FALSE(hA);
    EXPECT_EQ(log, (Journal{"a.OnDisable", "a.OnDestroy"}));
    ASSERT_NE(o->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(o->GetComponent<Probe>()->Tag(), "b");

    engine::LogCapture capture;
    // An object cannot be without its transform: both ways of destroying it are refused, with one
    // error apiece, which makes the count 2.
    Scene().Destroy(o->transform());
    Scene().DestroyImmediate(o->transform());
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
    EXPECT_NE(o->transform(), nullptr);
}

// Destroys another object from its OnDestroy: carried out in the same end of frame.
class Chain : public engine::Component {
public:
    // A handle and not a pointer, because the next object may be gone by the time OnDestroy runs;
    // Get() then gives null and the chain ends.
    Handle<GameObject> next;

protected:
    void OnDestroy() override {
        if (GameObject* n = next.Get()) n->Scene()->Destroy(n);
    }
};

// B is asked to go while the scene is already carrying out the destruction of A. The end of the
// frame has to keep going until no requests are left, otherwise B would still be counted after one
// frame.
TEST_F(SceneDestroy, DestroyFromOnDestroyIsCarriedOutInTheSameFrame) {
    GameObject* a = Create("A");
    GameObject* b = Create("B");
    a->AddComponent<Chain>()->next = b;
    Handle<GameObject> hB = b;
    Scene().Destroy(a);
    RunFrames(1);
    EXPECT_FALSE(hB);
    EXPECT_EQ(Scene().ObjectCount(), 0u);
}

TEST(ObjectIdentity, HandlesDieWithTheirTargetAndIdsAreNeverReused) {
    Journal probeLog;  // outlives the scene
    engine::Scene scene;
    GameObject* first = scene.CreateObject("First");
    auto* probe = first->AddComponent<Probe>("p", probeLog);
    Handle<GameObject> hFirst = first;
    Handle<Probe> hProbe = probe;
    Handle<engine::Component> hBase = hProbe;  // implicit upcast
    const engine::ObjectId firstId = first->Id();
    const engine::ObjectId probeId = probe->Id();
    EXPECT_NE(firstId, probeId);
    EXPECT_EQ(hBase.Get(), probe);
    EXPECT_EQ(hBase.As<Probe>().Get(), probe);
    EXPECT_EQ(hBase.As<EarlyProbe>().Get(), nullptr);  // not that type
    EXPECT_EQ(hBase, hProbe);
    // Handles that compare equal across types must also hash equal, or a lookup in a hash
    // container could miss.
    EXPECT_EQ(std::hash<Handle<engine::Component>>{}(hBase), std::hash<Handle<Probe>>{}(hProbe));

    // No frame runs in this test, so the handles have to be dead as soon as this call returns.
    scene.DestroyImmediate(first);
    EXPECT_FALSE(hFirst);
    EXPECT_FALSE(hProbe);
    EXPECT_FALSE(hBase.As<Probe>());
    // Dead and empty are different states. Both convert to false, but a handle that once had a
    // target does not report itself empty.
    EXPECT_FALSE(hFirst.IsEmpty());

    // The freed slots are reused at once, yet the old handles stay dead and ids move on.
    GameObject* second = scene.CreateObject("Second");
    auto* probe2 = second->AddComponent<Probe>("q", probeLog);
    EXPECT_FALSE(hFirst);
    EXPECT_FALSE(hProbe);
    // Objects and components draw their ids from one rising sequence: the second object is above
    // the first probe, and the second probe is above the second object.
    EXPECT_GT(second->Id(), probeId);
    EXPECT_GT(probe2->Id(), second->Id());
    EXPECT_NE(Handle<GameObject>(second), hFirst);
    EXPECT_TRUE(Handle<GameObject>().IsEmpty());
    EXPECT_FALSE(Handle<GameObject>());
}

// The suite runs with assertions on (every preset leaves NDEBUG undefined): reaching a member
// through a dead or empty handle stops at the assertion instead of reading freed memory.
TEST(ObjectIdentityDeathTest, MemberAccessThroughADeadHandleStopsAtAnAssertion) {
    // The threadsafe style starts the test program anew for the death check, so the lines before
    // EXPECT_DEATH run again in the child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::Scene scene;
    GameObject* object = scene.CreateObject("Gone");
    Handle<GameObject> dead = object;
    scene.DestroyImmediate(object);
    const Handle<GameObject> empty;
    // The text is matched as a regular expression against the child's error output, so a crash of
    // another kind would not pass.
    EXPECT_DEATH((void)dead->Name(), "member access through a dead or empty Handle");
    EXPECT_DEATH((void)empty->Name(), "member access through a dead or empty Handle");
    // A live handle passes.
    Handle<GameObject> live = scene.CreateObject("Here");
    EXPECT_EQ(live->Name(), "Here");
}

class SceneQueries : public SceneFixture {
protected:
    Journal log;
};

TEST_F(SceneQueries, ComponentSearchesGoSelfFirstThenDepthFirstAndSkipInactive) {
    // Root(p0) ─ A(p1) ─ A1(p2)
    //          └ B(inactive, p3) ─ B1(p4)
    //          └ C(p5)
    GameObject* root = Create("Root");
    GameObject* a = Create("A", root);
    GameObject* a1 = Create("A1", a);
    GameObject* b = Create("B", root);
    GameObject* b1 = Create("B1", b);
    GameObject* c = Create("C", root);
    GameObject* objects[] = {root, a, a1, b, b1, c};
    // The tag number is the object's index in the array, which is also its depth-first position in
    // the drawing above.
    for (int i = 0; i < 6; ++i) objects[i]->AddComponent<Probe>("p" + std::to_string(i), log, 0, false);
    // B1 stays active itself but counts as inactive through its parent, so both p3 and p4 drop out
    // of the plain searches.
    b->SetActive(false);

    // Comparing tags instead of pointers makes a failed expectation print readable names.
    auto tags = [](const std::vector<Probe*>& v) {
        Journal out;
        for (auto* p : v) out.push_back(p->Tag());
        return out;
    };
    EXPECT_EQ(tags(root->GetComponentsInChildren<Probe>()), (Journal{"p0", "p1", "p2", "p5"}));
    EXPECT_EQ(tags(root->GetComponentsInChildren<Probe>(true)), (Journal{"p0", "p1", "p2", "p3", "p4", "p5"}));
    EXPECT_EQ(root->GetComponentInChildren<Probe>()->Tag(), "p0");
    // The starting object is not exempt from the filter: B is inactive, so even its own probe is
    // skipped.
    EXPECT_EQ(b->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(b->GetComponentInChildren<Probe>(true)->Tag(), "p3");
    // The upward search also begins with the object itself, giving p2 from A1 and not p1 from A.
    EXPECT_EQ(a1->GetComponentInParent<Probe>()->Tag(), "p2");
    EXPECT_EQ(root->GetComponentInChildren<engine::Transform>(), root->transform());

    GameObject* second = Create("Second");
    second->AddComponent<EarlyProbe>("e", log);
    EXPECT_EQ(Scene().FindObjectOfType<EarlyProbe>()->Tag(), "e");
    // A search by base type finds derived components too, so the EarlyProbe "e" is included: four
    // active probes plus one. With inactive ones it is six plus one, 7.
    EXPECT_EQ(tags(Scene().FindObjectsOfType<Probe>()), (Journal{"p0", "p1", "p2", "p5", "e"}));
    EXPECT_EQ(Scene().FindObjectsOfType<Probe>(true).size(), 7u);
    EXPECT_EQ(Scene().Find("B1"), nullptr);
    EXPECT_EQ(Scene().Find("B1", true), b1);
    EXPECT_EQ(Scene().Find("C"), c);
}

TEST_F(SceneQueries, LayerIsPerObjectAndRangeChecked) {
    GameObject* parent = Create("P");
    GameObject* child = Create("C", parent);
    parent->SetLayer(9);
    EXPECT_EQ(parent->Layer(), 9);
    EXPECT_EQ(child->Layer(), 0);
    engine::LogCapture capture;
    // Both values are refused with an error and leave the layer at 9; they are not clamped to the
    // nearest valid one.
    parent->SetLayer(32);
    parent->SetLayer(-1);
    EXPECT_EQ(parent->Layer(), 9);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
}

}  // namespace
