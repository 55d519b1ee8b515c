#pragma once
// SceneFixture: a fresh headless engine with an empty scene for each test (a HeadlessEngine,
// tests/support/world/headless_engine.h, the set-up the benchmarks share). Clocks are reset (fixed
// step 0.02 s, time scale 1) and the random source is seeded with 12345. WorldFixture
// (world_fixture.h) is the same with the game's content.
//
//     TEST_F(SceneFixture, Something) {
//         auto* o = Create("Player");
//         RunFrames(3);        // three 1/60 s frames
//         Step(2);             // two frames of one physics step each (at time scale 1)
//     }
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "tests/support/world/headless_engine.h"

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture();
    // A fixture over a world made elsewhere (WorldFixture hands in a HeadlessWorld).
    explicit SceneFixture(std::unique_ptr<HeadlessEngine> world);
    ~SceneFixture() override;
    // Destroys the engine and its objects while the derived fixture's members still exist (their
    // OnDestroy may use them). A derived TearDown must call this one.
    void TearDown() override;

    engine::Engine& Engine() { return _world->Engine(); }
    engine::Scene& Scene() { return _world->Scene(); }
    engine::SceneManager& Scenes() { return _world->Scenes(); }

    // A new active root object (or a child of `parent`).
    engine::GameObject* Create(const std::string& name, engine::GameObject* parent = nullptr) {
        return _world->Create(name, parent);
    }

    // `n` frames whose real delta is the fixed step: one physics step each at time scale 1.
    void Step(int n = 1) { _world->Step(n); }
    // `n` frames of 1/60 s.
    void RunFrames(int n = 1) { _world->RunFrames(n); }
    // Frames of 1/60 s until `seconds` of real time have passed (rounded up to whole frames).
    void RunSeconds(float seconds) { _world->RunSeconds(seconds); }

    static constexpr float kFrame = HeadlessEngine::kFrame;

    HeadlessEngine& BaseWorld() { return *_world; }

private:
    std::unique_ptr<HeadlessEngine> _world;
};
