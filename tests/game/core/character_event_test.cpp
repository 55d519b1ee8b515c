// The Character form of authored events: a listener without a constant hands the raised
// character to a method that takes one; a method taking another object type is refused.
#include "game/core/character_event.h"

#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "game/characters/character.h"
#include "tests/support/scene_fixture.h"

namespace {

class Greeter : public engine::Component {
    QUILLO_COMPONENT(Greeter)
public:
    static void Methods(engine::MethodList& m) {
        m("Greet", &Greeter::Greet);
        m("Count", &Greeter::Count);
        m("Look", &Greeter::Look);
    }
    void Greet(Character* c) { greeted = c; }
    void Count() { ++counted; }
    void Look(engine::GameObject* o) { looked = o; }

    Character* greeted = nullptr;
    int counted = 0;
    engine::GameObject* looked = nullptr;
};

class CharacterEventTest : public SceneFixture {};

TEST_F(CharacterEventTest, TheRaisedCharacterReachesMethodsThatTakeOne) {
    engine::ComponentRegistry::Register<Greeter>();
    engine::GameObject* statue = Create("Statue");
    auto* greeter = statue->AddComponent<Greeter>();
    Character hero;  // never attached: only its identity is passed

    CharacterEvent onInteract;
    onInteract.AddListener(statue, "Greeter", "Greet");
    onInteract.AddListener(statue, "Greeter", "Count");  // takes nothing: listens to any event
    onInteract.AddListener(statue, "Greeter", "Look");   // another object type: refused, logged
    engine::LogCapture log;
    onInteract.Raise(&hero);
    EXPECT_EQ(greeter->greeted, &hero);
    EXPECT_EQ(greeter->counted, 1);
    EXPECT_EQ(greeter->looked, nullptr);
    EXPECT_TRUE(log.Contains("Greeter.Look on \"Statue\": the method takes a GameObject, the event passes a Character"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
