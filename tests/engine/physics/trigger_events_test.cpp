/*
 * Moves a small kinematic sphere in and out of a static trigger box and compares the callbacks
 * sent with the expected lines. Logging components on both objects append to one journal, so a
 * test sees who was told and in which order. The usual round is to move, which also steps the
 * world, and then to take the journal, which empties it for the next check. The tests cover plain
 * entry and exit, pairs ended by disabling or destroying one side, pairs that must not count, and
 * a callback that ends its own pair.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using Journal = std::vector<std::string>;

// Writes "<object> enter|exit <other object>" for every trigger callback its object receives.
class TriggerLog : public engine::Component {
    QUILLO_COMPONENT(TriggerLog)

public:
    explicit TriggerLog(Journal& journal) : _journal(&journal) {}
    void OnTriggerEnter(engine::Component* other) override { Write("enter", other); }
    void OnTriggerExit(engine::Component* other) override { Write("exit", other); }

private:
    void Write(const char* what, engine::Component* other) {
        _journal->push_back(gameObject()->Name() + " " + what + " " + other->gameObject()->Name());
    }
    // Not owned: the loggers share the fixture's journal, which must outlive every callback.
    Journal* _journal;
};

// A static trigger box "Zone" (size 2 at the origin) and a kinematic body "Mover" with a small
// sphere, starting outside.
class Triggers : public PhysicsFixture {
protected:
    void SetUp() override {
        zone = AddBox("Zone", {0, 1, 0}, {2, 2, 2});
        zone->SetIsTrigger(true);
        zone->gameObject()->AddComponent<TriggerLog>(journal);
        mover = Place("Mover", {-5, 1, 0});
        body = mover->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        sphere = mover->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.25f);
        mover->AddComponent<TriggerLog>(journal);
        // The sphere starts 5 from the centre of a box that reaches only to x = -1, so this step
        // takes both into the world without starting a pair.
        Step(1);
    }
    // MovePosition takes effect only in the next step, so without the step the journal would still
    // describe the old place.
    void MoveTo(const glm::vec3& p) {
        body->MovePosition(p);
        Step(1);
    }
    // Swapping with an empty journal hands over the lines and clears them, so each call returns
    // only what came since the last one.
    Journal Take() {
        Journal out;
        out.swap(journal);
        return out;
    }

    Journal journal;
    engine::BoxCollider* zone = nullptr;
    engine::GameObject* mover = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::SphereCollider* sphere = nullptr;
};

TEST_F(Triggers, EnterOnceWhileInsideThenExit) {
    EXPECT_EQ(Take(), Journal{});
    MoveTo({0, 1, 0});
    EXPECT_EQ(Take(), (Journal{"Zone enter Mover", "Mover enter Zone"}));
    // At x = 0.5 the sphere spans 0.25 to 0.75, still within the box's -1 to 1, so neither the
    // move nor the further steps may write a line.
    MoveTo({0.5f, 1, 0});
    Step(3);
    EXPECT_EQ(Take(), Journal{});
    MoveTo({5, 1, 0});
    EXPECT_EQ(Take(), (Journal{"Zone exit Mover", "Mover exit Zone"}));
    MoveTo({0, 1, 0});
    EXPECT_EQ(Take(), (Journal{"Zone enter Mover", "Mover enter Zone"}));
}

TEST_F(Triggers, TeleportingInsideCountsAtTheNextStep) {
    // Setting the position directly runs no step, so the overlap exists for a moment before anyone
    // is told.
    body->SetPosition({0, 1, 0});
    EXPECT_EQ(Take(), Journal{});
    Step(1);
    EXPECT_EQ(Take(), (Journal{"Zone enter Mover", "Mover enter Zone"}));
}

TEST_F(Triggers, LeavingTheWorldWhileInsideSendsExitAtOnce) {
    struct Row {
        const char* what;
        std::function<void()> leave;
        Journal expected;
        std::function<void()> back;
    };
    // Each row ends the overlap in its own way, without moving the sphere, lists the lines
    // expected at once, and then undoes the change.
    const Row rows[] = {
        {"collider disabled: both objects hear it",
         [&] { sphere->SetEnabled(false); },
         {"Zone exit Mover", "Mover exit Zone"},
         [&] { sphere->SetEnabled(true); }},
        {"object deactivated: only the active side hears it",
         [&] { mover->SetActive(false); },
         {"Zone exit Mover"},
         [&] { mover->SetActive(true); }},
        {"trigger disabled",
         [&] { zone->SetEnabled(false); },
         {"Zone exit Mover", "Mover exit Zone"},
         [&] { zone->SetEnabled(true); }},
        {"trigger flag cleared",
         [&] { zone->SetIsTrigger(false); },
         {"Zone exit Mover", "Mover exit Zone"},
         [&] { zone->SetIsTrigger(true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MoveTo({0, 1, 0});
        ASSERT_EQ(Take().size(), 2u);
        row.leave();
        // Read before any step, so the exit must have been sent from within the leave call itself.
        EXPECT_EQ(Take(), row.expected);
        // Further steps must not send the exit again, nor a new enter while the pair is kept
        // apart.
        Step(2);
        EXPECT_EQ(Take(), Journal{});
        row.back();
        // The sphere never left the box, yet coming back counts as a fresh enter.
        Step(1);
        EXPECT_EQ(Take(), (Journal{"Zone enter Mover", "Mover enter Zone"}));
        // The next row needs the sphere outside and the journal empty, or its own entry would not
        // give exactly two lines.
        MoveTo({-5, 1, 0});
        Take();
    }
}

TEST_F(Triggers, DestroyingAColliderInsideSendsExitWhenTheDestructionIsCarriedOut) {
    MoveTo({0, 1, 0});
    Take();
    engine::Handle<engine::GameObject> handle = mover;
    Scene().Destroy(mover);
    EXPECT_EQ(Take(), Journal{});  // deferred to the end of the frame
    Step(1);
    EXPECT_FALSE(handle);
    const Journal seen = Take();
    ASSERT_FALSE(seen.empty());
    // Only the first line is fixed; whether the destroyed mover hears its own exit is left open.
    EXPECT_EQ(seen[0], "Zone exit Mover");
    Step(2);
    EXPECT_EQ(Take(), Journal{});
}

TEST_F(Triggers, DestroyingTheTriggerWithAColliderInside) {
    MoveTo({0, 1, 0});
    Take();
    Scene().Destroy(zone->gameObject());
    Step(1);
    const Journal seen = Take();
    // Searches the whole journal, as the test does not settle whether the destroyed zone is told
    // too, or in which order.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Mover exit Zone"), seen.end());
    MoveTo({0.5f, 1, 0});
    EXPECT_EQ(Take(), Journal{});
}

TEST_F(Triggers, PairsThatDoNotCount) {
    // Two static colliders: no body on either side.
    engine::GameObject* crate = AddBox("Crate", {0.5f, 1, 0}, {0.5f, 0.5f, 0.5f})->gameObject();
    crate->AddComponent<TriggerLog>(journal);
    Step(2);
    EXPECT_EQ(Take(), Journal{});

    // Layers the matrix keeps apart.
    mover->SetLayer(5);
    World().Layers().SetCollides(5, 0, false);
    MoveTo({0, 1, 0});
    EXPECT_EQ(Take(), Journal{});
    World().Layers().SetCollides(5, 0, true);
    // The mover has been inside all along, so allowing the layer pair is enough to start it at the
    // next step.
    Step(1);
    EXPECT_EQ(Take(), (Journal{"Zone enter Mover", "Mover enter Zone"}));

    // A body that does not detect collisions.
    MoveTo({-5, 1, 0});
    Take();
    body->SetDetectCollisions(false);
    MoveTo({0, 1, 0});
    EXPECT_EQ(Take(), Journal{});
}

TEST_F(Triggers, TwoTriggersPairOnceAndTriggersOnTheSameBodyDoNot) {
    sphere->SetIsTrigger(true);
    // A child of the mover at the same place, so it overlaps the sphere from the start while
    // belonging to the same body.
    auto* extra = Place("Extra", {-5, 1, 0}, 0, mover)->AddComponent<engine::SphereCollider>();
    extra->SetIsTrigger(true);  // on the mover's body too
    // With a log on each object a pair writes two lines, so two pairs with Zone make the four
    // expected below.
    extra->gameObject()->AddComponent<TriggerLog>(journal);
    Step(1);
    EXPECT_EQ(Take(), Journal{});
    MoveTo({0, 1, 0});
    const Journal seen = Take();
    // Zone with the sphere and Zone with Extra; never the sphere with Extra.
    EXPECT_EQ(seen.size(), 4u);
    for (const std::string& line : seen)
        EXPECT_EQ(line.find("Mover") != std::string::npos && line.find("Extra") != std::string::npos, false)
            << line;
}

TEST_F(Triggers, ACallbackThatDisablesTheOtherColliderGetsAMatchingExit) {
    class Disabler : public engine::Component {
        QUILLO_COMPONENT(Disabler)

    public:
        void OnTriggerEnter(engine::Component* other) override {
            // The cast relies on trigger callbacks passing the other collider as the component.
            // Disabling it here ends the pair while its enter is still being sent.
            static_cast<engine::Collider*>(other)->SetEnabled(false);
        }
    };
    // Added after the zone's log, so the log writes its enter before this component ends the pair.
    zone->gameObject()->AddComponent<Disabler>();
    MoveTo({0, 1, 0});
    // The zone's components hear the enter (log first, then the disabler), then the exit; the
    // mover's enter is not sent for a pair that has already ended.
    EXPECT_EQ(Take(), (Journal{"Zone enter Mover", "Zone exit Mover", "Mover exit Zone"}));
}

}  // namespace
