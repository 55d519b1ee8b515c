/*
 * Starts an engine on reset clocks with a seeded random source, moves it on frame by frame, and
 * takes it down at most once.
 */
#include "tests/support/world/headless_engine.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

HeadlessEngine::HeadlessEngine(std::uint64_t seed) {
    engine::Time::Reset();
    engine::Random::Seed(seed);
    _engine = std::make_unique<engine::Engine>();
}

// The qualified name says which version runs: a derived world's part is already destroyed here, so
// its override cannot be reached.
HeadlessEngine::~HeadlessEngine() { HeadlessEngine::Shutdown(); }

void HeadlessEngine::Shutdown() {
    if (!_engine) return;
    _engine.reset();
    engine::Time::Reset();
}

engine::GameObject* HeadlessEngine::Create(const std::string& name, engine::GameObject* parent) {
    return Scene().CreateObject(name, parent ? parent->transform() : nullptr);
}

void HeadlessEngine::Step(int n) {
    for (int i = 0; i < n; ++i) _engine->Frame(engine::Time::FixedDeltaTime());
}

void HeadlessEngine::RunFrames(int n) {
    engine::HeadlessDriver driver(*_engine, kFrame);
    driver.Run(n);
}

void HeadlessEngine::RunSeconds(float seconds) {
    engine::HeadlessDriver driver(*_engine, kFrame);
    driver.RunSeconds(seconds);
}
