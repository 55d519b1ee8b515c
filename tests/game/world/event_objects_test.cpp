// Event objects: contact volumes count objects in and out (filtered, snapped), interactables are
// usable exactly while enabled, and a pooled object's trail is cleared when it is switched off.
#include <gtest/gtest.h>

#include "engine/render/trail_renderer.h"
#include "game/world/contact_event.h"
#include "game/world/event_interactable.h"
#include "game/world/object_reseter.h"
#include "game/world/trap.h"
#include "tests/game/world/world_objects_fixture.h"

namespace {

class EventObjectsTest : public world_test::WorldObjectsFixture {
protected:
    // A 2 x 2 m contact volume at `at` with the fields `fields` (JSON members, may be empty); it
    // starts 0.1 m above the floor, which would count as an object inside it otherwise.
    ContactEvent* Volume(const std::string& path, const std::string& fields, const glm::vec3& at) {
        // The box spans y from 0.1 to 2.1. The raw string stops right after the ContactEvent type,
        // so extra fields are joined with a comma; with none given the comma is left out too,
        // which keeps the JSON valid. The body is kinematic and without gravity, so the volume
        // stays where it is put.
        const std::string json = R"({"name": "Volume", "layer": 11, "components": [
            {"type": "BoxCollider", "size": [2, 2, 2], "center": [0, 1.1, 0], "isTrigger": true},
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "ContactEvent")" +
                                 (fields.empty() ? "" : ", " + fields) + "}]}";
        // Null when Make yields no object.
        engine::GameObject* o = Make(path, json, at);
        return o ? o->GetComponent<ContactEvent>() : nullptr;
    }
};

// Every entry fires a contact, but a loss fires only when the volume becomes empty. With A and B
// inside, A leaving changes nothing (2 contacts, 0 losses); B leaving then gives the single loss.
TEST_F(EventObjectsTest, ContactsFireForEachObjectInAndOnceWhenTheLastHasLeft) {
    struct Beat {
        const char* what;
        int object;  // 0 = A, 1 = B
        bool in;
        // Running totals since the start of the case, not the change made by this beat.
        int contacts, losses;
    };
    // The second case shows that an emptied volume starts afresh: A's return is a new contact,
    // giving 2 contacts and 1 loss.
    struct Case {
        const char* name;
        std::vector<Beat> beats;
    } cases[] = {
        {"two in, two out",
         {{"A in", 0, true, 1, 0},
          {"B in", 1, true, 2, 0},
          {"A out", 0, false, 2, 0},
          {"B out", 1, false, 2, 1}}},
        {"in, out, in again", {{"A in", 0, true, 1, 0}, {"A out", 0, false, 1, 1}, {"A in", 0, true, 2, 1}}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own place, x = 0 and then x = 10, and its own template path. The
        // index must be read here before the next statement increments it.
        const glm::vec3 at(10.0f * static_cast<float>(index), 0.0f, -10.0f);
        ContactEvent* volume = Volume("templates/test/volume_" + std::to_string(index++) + ".json", "", at);
        int contacts = 0, losses = 0;
        volume->OnContact().Subscribe([&] { ++contacts; });
        volume->OnLoseContact().Subscribe([&] { ++losses; });
        // Both start 5 m off along x and z, well outside the box, which reaches 1 m each way from
        // its centre.
        engine::GameObject* objects[] = {Walker("A", at + glm::vec3(5, 0.5f, 5)),
                                         Walker("B", at + glm::vec3(5, 0.5f, 5))};
        // A step with everything outside comes first, so each beat that follows is a real crossing
        // of the border.
        Step(1);
        for (const Beat& s : c.beats) {
            SCOPED_TRACE(s.what);
            // Objects are moved at once rather than walked, and the step after it lets physics
            // notice. A and B share the same inside spot, so they must be told apart by identity
            // and not by position.
            objects[s.object]->transform()->SetPosition(
                at + (s.in ? glm::vec3(0.3f, 0.5f, 0) : glm::vec3(5, 0.5f, 5)));
            Step(1);
            EXPECT_EQ(contacts, s.contacts);
            EXPECT_EQ(losses, s.losses);
        }
        // The counters above end with this case: so does what fires them.
        for (engine::GameObject* o : objects) Scene().DestroyImmediate(o);
        Scene().DestroyImmediate(volume->gameObject());
    }
}

TEST_F(EventObjectsTest, AFilterLetsOnlyItsObjectsCountAndSnappingCentresThem) {
    // The volume and the one object it listens to, in one template (references stay inside it).
    engine::GameObject* puzzle = Make("templates/test/puzzle.json", R"({
      "name": "Puzzle",
      "children": [
        {"name": "Volume", "layer": 11, "transform": {"position": [2, 0, 0]},
         "components": [{"type": "BoxCollider", "size": [2, 2, 2], "center": [0, 1, 0], "isTrigger": true},
                        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                        {"type": "ContactEvent", "_snapObject": true, "_filter": ["#Ball"]}]},
        {"name": "Ball", "layer": 6, "transform": {"position": [6, 0.5, 6]},
         "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]})",
                                      {0, 0, -20});
    auto* volume = puzzle->transform()->Find("Volume")->gameObject()->GetComponent<ContactEvent>();
    engine::Transform* ball = puzzle->transform()->Find("Ball");
    engine::GameObject* stranger = Walker("Stranger", {8, 0.5f, -14});
    int contacts = 0, losses = 0;
    volume->OnContact().Subscribe([&] { ++contacts; });
    volume->OnLoseContact().Subscribe([&] { ++losses; });
    Step(1);

    // Inside the box, which covers x 1 to 3 and z -21 to -19, but not in the filter.
    stranger->transform()->SetPosition({2.5f, 0.5f, -20.3f});
    Step(2);
    EXPECT_EQ(contacts, 0);
    EXPECT_EQ(volume->ContactCount(), 0u);
    // An object that was never counted must not fire a loss when it goes, even though the volume
    // holds nothing afterwards.
    stranger->transform()->SetPosition({8, 0.5f, -14});
    Step(2);
    EXPECT_EQ(losses, 0);

    // Off the volume's centre by 0.6 in x and -0.4 in z, so that snapping has something to
    // correct. The position is then compared exactly: x and z must be set outright, not eased
    // towards the centre.
    ball->SetPosition({2.6f, 0.7f, -20.4f});
    Step(1);
    EXPECT_EQ(contacts, 1);
    // Moved onto the volume's x and z, keeping its height.
    EXPECT_EQ(ball->Position(), glm::vec3(2.0f, 0.7f, -20.0f));

    // Switching the volume off counts as everything leaving it.
    volume->SetEnabled(false);
    // No step has run since the switch, so the loss must be raised within SetEnabled itself. The
    // ball has not moved.
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(volume->ContactCount(), 0u);
}

TEST_F(EventObjectsTest, InteractablesAreUsableExactlyWhileEnabled) {
    Character* hero = Spawn("templates/test/walker.json", {0, 0, 0});
    engine::GameObject* lever = Create("Lever");
    // The layer and a collider within reach are set up along with the component, as Interact() has
    // to find the lever near the hero.
    lever->SetLayer(world_test::kInteractables);
    lever->transform()->SetPosition({0.6f, 0.5f, 0.6f});
    lever->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 1.0f, 0.3f});
    auto* interactable = lever->AddComponent<EventInteractable>();
    // Keeps the characters themselves and not just a count, so the test can see that the listener
    // is given the one who interacted.
    std::vector<Character*> users;
    interactable->OnInteract().Subscribe([&](Character* c) { users.push_back(c); });

    EXPECT_EQ(manager->GetInteractable(lever->transform()), interactable);
    hero->Interact();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0], hero);

    // Disabling must take the lever out of the manager's lookup. The hero's next attempt then
    // finds nothing, and the list stays at one user.
    interactable->SetEnabled(false);
    EXPECT_EQ(manager->GetInteractable(lever->transform()), nullptr);
    hero->Interact();
    EXPECT_EQ(users.size(), 1u);

    // Enabling has to register it again, which the second user proves.
    interactable->SetEnabled(true);
    hero->Interact();
    EXPECT_EQ(users.size(), 2u);
    // Here the component itself stays enabled and only its object is switched off; that must end
    // the registration as well.
    lever->SetActive(false);
    EXPECT_EQ(manager->GetInteractable(lever->transform()), nullptr);
}

TEST_F(EventObjectsTest, AResetterClearsTheTrailWhenItsObjectIsSwitchedOff) {
    engine::GameObject* bolt = Create("Bolt");
    auto* trail = bolt->AddComponent<engine::TrailRenderer>();
    bolt->AddComponent<ObjectReseter>();
    // The bolt moves 1 m per frame so that the trail lays down points. The fatal check after the
    // loop matters: with an empty trail the final zero would prove nothing.
    for (int i = 0; i < 5; ++i) {
        bolt->transform()->SetPosition({static_cast<float>(i), 1, 0});
        RunFrames(1);
    }
    ASSERT_GT(trail->PointCount(), 0u);
    // No frame runs before the count is read, so the trail has to be cleared by the switching off
    // itself. A pooled object used again elsewhere would otherwise drag its old trail along.
    bolt->SetActive(false);
    EXPECT_EQ(trail->PointCount(), 0u);
}

TEST_F(EventObjectsTest, AuthoredListenersDoWhatTheContentSays) {
    // A lever that opens a gate and arms spikes, and a volume that lights a lamp while anything is
    // in it: everything bound in the template, nothing in code.
    engine::GameObject* room = Make("templates/test/lever_room.json", R"({
      "name": "Lever Room",
      "children": [
        {"name": "Lever", "layer": 5, "transform": {"position": [0.6, 0.5, 0.6]},
         "components": [{"type": "BoxCollider", "size": [0.3, 1, 0.3]},
                        {"type": "EventInteractable", "_onInteract": [
                          {"target": "#Gate", "type": "GameObject", "method": "SetActive", "argument": false},
                          {"target": "#Spikes", "type": "DamageAreaTrap", "method": "Switch", "argument": true}]}]},
        {"name": "Gate", "transform": {"position": [0, 0, 4]}},
        {"name": "Spikes", "transform": {"position": [0, 0, 8]},
         "components": [{"type": "DamageAreaTrap", "_activationDelay": 0, "_deactivationDelay": 0}]},
        {"name": "Volume", "layer": 11, "transform": {"position": [6, 0, 0]},
         "components": [{"type": "BoxCollider", "size": [2, 2, 2], "center": [0, 1.1, 0], "isTrigger": true},
                        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                        {"type": "ContactEvent",
                         "_onContact": [{"target": "#Lamp", "type": "GameObject", "method": "SetActive", "argument": true}],
                         "_onLoseContact": [{"target": "#Lamp", "type": "GameObject", "method": "SetActive", "argument": false}]}]},
        {"name": "Lamp", "active": false}]})");
    ASSERT_NE(room, nullptr);
    Character* hero = Spawn("templates/test/walker.json", {0, 0, 0});
    engine::GameObject* gate = room->transform()->Find("Gate")->gameObject();
    engine::GameObject* lamp = room->transform()->Find("Lamp")->gameObject();
    // Fetched through the base type Trap, although the template names DamageAreaTrap.
    auto* spikes = room->transform()->Find("Spikes")->gameObject()->GetComponent<Trap>();
    // Gate open to view and spikes off are the opposites of what the lever sets, so both later
    // checks show a change.
    ASSERT_TRUE(gate->ActiveSelf() && !spikes->IsOn());

    // One interaction must run both listeners in the list, each with its own authored argument.
    hero->Interact();
    EXPECT_FALSE(gate->ActiveSelf());
    EXPECT_TRUE(spikes->IsOn());

    engine::GameObject* walker = Walker("Walker", {12, 0.5f, 0});
    // The walker at x = 12 is still outside. A lamp lit at this point would mean that the floor or
    // some other bystander had counted as a contact.
    Step(1);
    EXPECT_FALSE(lamp->ActiveSelf());
    // Inside the box, so the contact listener lights the lamp; moving back to x = 12 empties the
    // volume and the other listener puts it out.
    walker->transform()->SetPosition({6.2f, 0.5f, 0.1f});
    Step(1);
    EXPECT_TRUE(lamp->ActiveSelf());
    walker->transform()->SetPosition({12, 0.5f, 0});
    Step(1);
    EXPECT_FALSE(lamp->ActiveSelf());
}

}  // namespace
