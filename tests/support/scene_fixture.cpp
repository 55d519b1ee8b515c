/*
 * Gives each test its own engine on reset clocks and a fixed seed, and advances it by whole
 * frames.
 */
#include "tests/support/scene_fixture.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"

SceneFixture::SceneFixture() {
    // Comes before the engine is built, so its construction starts from known time and random
    // state.
    engine::Time::Reset();
    engine::Random::Seed(12345);
    _engine = std::make_unique<engine::Engine>();
}

SceneFixture::~SceneFixture() {
    // Does nothing after TearDown, which has already emptied the pointer.
    _engine.reset();
    engine::Time::Reset();
}

void SceneFixture::TearDown() {
    _engine.reset();
    engine::Time::Reset();
}

engine::GameObject* SceneFixture::Create(const std::string& name, engine::GameObject* parent) {
    return Scene().CreateObject(name, parent ? parent->transform() : nullptr);
}

void SceneFixture::Step(int n) {
    // The fixed step is read again for each frame, so a change takes effect on the next one.
    for (int i = 0; i < n; ++i) _engine->Frame(engine::Time::FixedDeltaTime());
}

void SceneFixture::RunFrames(int n) {
    engine::HeadlessDriver driver(*_engine, kFrame);
    driver.Run(n);
}

void SceneFixture::RunSeconds(float seconds) {
    engine::HeadlessDriver driver(*_engine, kFrame);
    driver.RunSeconds(seconds);
}
