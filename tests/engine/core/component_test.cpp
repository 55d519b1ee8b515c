/*
 * Checks when a component's hooks run, by letting probes write their calls into a shared journal
 * and comparing it with the expected sequence. Objects come from the scene fixture, and frames
 * advance only when a test calls Step or RunFrames, so calls caused by a change can be told apart
 * from calls that wait for a frame. Tests clear the journal between stages so that each comparison
 * covers one action. Two small components add cases of their own: one deactivates its object from
 * inside a hook, the other opts in to a single update phase.
 */
#include "engine/core/component.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/engine/core/probe_component.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::GameObject;

class ComponentLifecycle : public SceneFixture {
protected:
    Journal log;
};

TEST_F(ComponentLifecycle, AddedToActiveObjectAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject* o = Create("A");
    o->AddComponent<Probe>("p", log);
    EXPECT_EQ(log, (Journal{"p.Awake", "p.OnEnable"}));

    log.clear();
    Step();  // one frame with one physics step
    EXPECT_EQ(log, (Journal{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));

    log.clear();
    Step();
    EXPECT_EQ(log, (Journal{"p.FixedUpdate", "p.Update", "p.LateUpdate"}));  // Start only once
}

// Hooks are held back until the batch closes and then run in passes, so an OnEnable can rely on
// the other components of the batch being awake. Sorting by execution order puts the child's
// component first, though it was added second and sits lower in the hierarchy.
TEST_F(ComponentLifecycle, BatchRunsEveryAwakeThenEveryOnEnableInExecutionOrder) {
    {
        engine::Scene::Construction batch(Scene());
        GameObject* root = Create("Root");
        GameObject* child = Create("Child", root);
        root->AddComponent<Probe>("controller", log);       // order 0, added first
        child->AddComponent<EarlyProbe>("character", log);  // order -100, on a child
        root->AddComponent<Probe>("late", log, 5);
        EXPECT_TRUE(log.empty());  // nothing fires inside the batch
    }
    EXPECT_EQ(log, (Journal{"character.Awake", "controller.Awake", "late.Awake", "character.OnEnable",
                            "controller.OnEnable", "late.OnEnable"}));
    log.clear();
    Step();
    // The frame logs three Start calls and then three FixedUpdate calls, so the slices are entries
    // 0 to 2 and 3 to 5.
    const Journal starts(log.begin(), log.begin() + 3);
    EXPECT_EQ(starts, (Journal{"character.Start", "controller.Start", "late.Start"}));
    // Engine updates follow the same order.
    const Journal fixed(log.begin() + 3, log.begin() + 6);
    EXPECT_EQ(fixed, (Journal{"character.FixedUpdate", "controller.FixedUpdate", "late.FixedUpdate"}));
}

TEST_F(ComponentLifecycle, ComponentCreatedInactiveWakesAndStartsOnFirstActivation) {
    GameObject* o = nullptr;
    {
        engine::Scene::Construction batch(Scene());
        o = Create("Horde");
        o->AddComponent<Probe>("p", log);
        // This has to happen inside the batch; once the batch closes on an active object, Awake
        // would already have run.
        o->SetActive(false);  // deactivated right after creation
    }
    RunFrames(3);
    EXPECT_TRUE(log.empty());

    o->SetActive(true);
    EXPECT_EQ(log, (Journal{"p.Awake", "p.OnEnable"}));
    log.clear();
    RunFrames(1);
    // Only the first entry is compared, because a 1/60 s frame is shorter than a 0.02 s physics
    // step and may hold no FixedUpdate. The assertion keeps front() off an empty journal.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "p.Start");

    log.clear();
    o->SetActive(false);
    o->SetActive(true);
    RunFrames(1);
    // Awake and Start belong to the first activation; switching off and on again repeats only
    // OnDisable and OnEnable.
    EXPECT_EQ(std::count(log.begin(), log.end(), "p.Awake"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "p.Start"), 0);
    EXPECT_EQ(log[0], "p.OnDisable");
    EXPECT_EQ(log[1], "p.OnEnable");
}

TEST_F(ComponentLifecycle, DisabledComponentAwakesButStartsOnlyOnceEnabled) {
    GameObject* o = Create("A");
    {
        engine::Scene::Construction batch(Scene());
        // Disabling inside the batch means the component is already off when the hooks run. Awake
        // depends on the object being active, OnEnable and Start also on the component being
        // enabled.
        o->AddComponent<Probe>("p", log)->SetEnabled(false);
    }
    RunFrames(2);
    EXPECT_EQ(log, (Journal{"p.Awake"}));

    log.clear();
    auto* p = o->GetComponent<Probe>();
    p->SetEnabled(true);
    // OnEnable and OnDisable fire at once, while Start waits for a frame and finds the component
    // disabled again.
    p->SetEnabled(false);  // enabled and disabled again before any frame: no Start
    RunFrames(1);
    EXPECT_EQ(log, (Journal{"p.OnEnable", "p.OnDisable"}));

    log.clear();
    p->SetEnabled(true);
    Step();
    EXPECT_EQ(log, (Journal{"p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(ComponentLifecycle, ActivationReachesEveryComponentWhoseStateChanges) {
    GameObject* root = Create("Root");
    GameObject* child = Create("Child", root);
    GameObject* off = Create("Off", root);
    GameObject* other = Create("Other");
    root->AddComponent<Probe>("root", log, 0, false);
    child->AddComponent<Probe>("child", log, 0, false);
    off->AddComponent<Probe>("off", log, 0, false);
    other->AddComponent<Probe>("other", log, 0, false);
    off->SetActive(false);
    log.clear();

    // "off" is already inactive, so nothing changes for it and it logs nothing. The child loses
    // its active state through the parent but keeps its own flag, which is why it returns with the
    // root.
    root->SetActive(false);
    EXPECT_EQ(log, (Journal{"root.OnDisable", "child.OnDisable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());

    log.clear();
    root->SetActive(true);
    EXPECT_EQ(log, (Journal{"root.OnEnable", "child.OnEnable"}));  // "off" stays off

    // Re-parenting under an inactive object deactivates the moved subtree.
    log.clear();
    child->transform()->SetParent(off->transform());
    EXPECT_EQ(log, (Journal{"child.OnDisable"}));
    log.clear();
    child->transform()->SetParent(other->transform());
    EXPECT_EQ(log, (Journal{"child.OnEnable"}));
}

// A component whose OnEnable deactivates its own object: the nested change must not replay calls.
class SelfDisabling : public engine::Component {
    QUILLO_COMPONENT(SelfDisabling)

public:
    explicit SelfDisabling(Journal& j) : _journal(&j) {}

protected:
    void OnEnable() override {
        _journal->push_back("OnEnable");
        // The call is logged before this line, since deactivating runs OnDisable before SetActive
        // returns.
        gameObject()->SetActive(false);
    }
    void OnDisable() override { _journal->push_back("OnDisable"); }

private:
    Journal* _journal;
};

TEST_F(ComponentLifecycle, HookThatDeactivatesItsObjectLeavesConsistentState) {
    GameObject* o = Create("A");
    o->AddComponent<SelfDisabling>(log);
    auto* later = o->AddComponent<Probe>("later", log);  // added while the object is inactive
    // One entry each: the outer activation does not repeat a hook after the nested change, and
    // "later" logs nothing because its object was inactive when it was added.
    EXPECT_EQ(log, (Journal{"OnEnable", "OnDisable"}));
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_FALSE(later->IsAwake());
}

TEST_F(ComponentLifecycle, UpdatesOnlyForOptedInPhases) {
    class OnlyLate : public engine::Component {
    public:
        // Overriding Update is not enough to be called; the phases set here decide, so Update must
        // stay out of the journal.
        explicit OnlyLate(Journal& j) : _j(&j) { SetUpdatePhases(engine::UpdatePhase::LateUpdate); }

    protected:
        void Update() override { _j->push_back("Update"); }
        void LateUpdate() override { _j->push_back("LateUpdate"); }

    private:
        Journal* _j;
    };
    Create("A")->AddComponent<OnlyLate>(log);
    Step(2);
    EXPECT_EQ(log, (Journal{"LateUpdate", "LateUpdate"}));
}

}  // namespace
