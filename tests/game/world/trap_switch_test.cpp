// TrapSwitch: colliders stepping on and off a plate (through the physics world's triggers) switch
// its traps; a collider switched off, deactivated or destroyed on the plate has left it, and a
// plate switched off lets go of everything.
#include "game/world/trap_switch.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "game/world/trap.h"
#include "tests/game/world/world_objects_fixture.h"

namespace {

// A trap with no delays and a plate 2 x 2 m whose trigger starts 0.1 m above the floor (so the
// floor never presses it), wired to the trap, listening to the team layers 6 and 7.
const char* kTrapSet = R"({
  "name": "Trap set",
  "children": [
    {"name": "Trap", "components": [{"type": "DamageAreaTrap", "_activationDelay": 0, "_deactivationDelay": 0}]},
    {"name": "Plate", "layer": 11,
     "components": [{"type": "BoxCollider", "size": [2, 0.4, 2], "center": [0, 0.3, 0]},
                    {"type": "Rigidbody", "useGravity": false},
                    {"type": "TrapSwitch", "_connectedTraps": ["#Trap"], "_switchersLayer": [6, 7]}]}]
})";

class TrapSwitchTest : public world_test::WorldObjectsFixture {};

// Each scenario builds its own trap set and three walkers standing off the plate, then runs its
// actions in order. After each action one physics step passes, and both the plate's count and the
// trap's state are compared.
TEST_F(TrapSwitchTest, TheTrapIsOnWhileAnythingIsOnThePlate) {
    struct Action {
        const char* what;
        std::function<void()> act;
        std::size_t switchers;
        bool on;
    };
    // The plate reaches 1 m from its centre along x and z, and its trigger spans heights 0.1 to
    // 0.5, so `on` lies within its area and `off` is metres away.
    const glm::vec3 on(0.3f, 0.5f, 0.2f), off(6.0f, 0.5f, 6.0f);
    struct Scenario {
        const char* name;
        // The actions come from a function because the objects they work on are created only when
        // the scenario runs.
        std::function<std::vector<Action>(engine::GameObject&, engine::GameObject&, engine::GameObject&,
                                          engine::GameObject&)>
            actions;
    };
    // The returned closure runs after this lambda has ended, so it copies the position. The object
    // is held by reference and must still exist when the action is run.
    auto move = [](engine::GameObject& o, glm::vec3 p) { return [&o, p] { o.transform()->SetPosition(p); }; };
    const Scenario scenarios[] = {
        {"two step on, then off one by one",
         [&](auto& a, auto& b, auto&, auto&) {
             // The walkers are on layers 6 and 7, both of which the plate listens to. Going from 2
             // to 1 must leave the trap on; only the last one leaving switches it off.
             return std::vector<Action>{{"a on", move(a, on), 1, true},
                                        {"b on", move(b, on), 2, true},
                                        {"a off", move(a, off), 1, true},
                                        {"b off", move(b, off), 0, false}};
         }},
        {"a collider switched off on the plate has left it",
         [&](auto& a, auto&, auto&, auto&) {
             // In a generic lambda the type of `a` depends on the call, so `template` is needed
             // for the compiler to read `<` as the start of a type argument.
             auto* box = a.template GetComponent<engine::BoxCollider>();
             // The walker does not move after the first action: the count goes 1, 0, 1 purely
             // through its collider being disabled and enabled.
             return std::vector<Action>{{"a on", move(a, on), 1, true},
                                        {"a's collider off", [box] { box->SetEnabled(false); }, 0, false},
                                        {"a's collider on", [box] { box->SetEnabled(true); }, 1, true}};
         }},
        {"objects deactivated or destroyed on the plate have left it",
         [&](auto& a, auto& b, auto&, auto&) {
             // With two on the plate, deactivating one leaves 1 and the trap on, and destroying
             // the other brings the count to 0. Neither is moved off the plate first.
             return std::vector<Action>{{"a on", move(a, on), 1, true},
                                        {"b on", move(b, on), 2, true},
                                        {"a deactivated", [&a] { a.SetActive(false); }, 1, true},
                                        {"b destroyed", [this, &b] { Scene().Destroy(&b); }, 0, false}};
         }},
        {"the plate switched off lets go; on again it feels who stands on it",
         [&](auto& a, auto&, auto&, auto& plate) {
             // The walker stays in place throughout. Switching the plate off empties its count and
             // turns the trap off, and switching it on must find the walker again without a new
             // step onto it.
             return std::vector<Action>{{"a on", move(a, on), 1, true},
                                        {"plate off", [&plate] { plate.SetActive(false); }, 0, false},
                                        {"plate on", [&plate] { plate.SetActive(true); }, 1, true}};
         }},
        {"a layer the plate does not listen to",
         [&](auto&, auto&, auto& stranger, auto&) {
             return std::vector<Action>{{"stranger on", move(stranger, on), 0, false}};
         }},
    };
    int index = 0;
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        engine::GameObject* set =
            Make("templates/test/trap_set_" + std::to_string(index++) + ".json", kTrapSet);
        engine::GameObject* plate = set->transform()->Find("Plate")->gameObject();
        auto* trap = set->transform()->Find("Trap")->gameObject()->GetComponent<Trap>();
        auto* plateSwitch = plate->GetComponent<TrapSwitch>();
        // The last argument is the layer: A and B are on layers the plate hears, the stranger on
        // layer 4, which it ignores.
        engine::GameObject* a = Walker("A", off, 6);
        engine::GameObject* b = Walker("B", off, 7);
        engine::GameObject* stranger = Walker("Stranger", off, 4);
        Step(2);
        ASSERT_FALSE(plateSwitch->Pressed());  // the floor under it does not count
        for (const Action& action : s.actions(*a, *b, *stranger, *plate)) {
            SCOPED_TRACE(action.what);
            action.act();
            // The plate learns of a change through the physics step, so the counts are read after
            // one step and not right after the action.
            Step(1);
            EXPECT_EQ(plateSwitch->SwitcherCount(), action.switchers);
            EXPECT_EQ(trap->IsOn(), action.on);
        }
        // Destroying the set takes its plate and trap along. A step then passes before the next
        // scenario puts its own objects in the same places.
        Scene().Destroy(set);
        for (engine::GameObject* o : {a, b, stranger})
            if (!o->IsPendingDestroy()) Scene().Destroy(o);
        Step(1);
    }
}

}  // namespace
