#pragma once
// SceneFixture: a fresh headless engine with an empty scene for each test.
// Clocks are reset (fixed step 0.02 s, time scale 1) and the random source is seeded with 12345.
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

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture();
    ~SceneFixture() override;
    // Destroys the engine and its objects while the derived fixture's members still exist (their
    // OnDestroy may use them). A derived TearDown must call this one.
    void TearDown() override;

    engine::Engine& Engine() { return *_engine; }
    engine::Scene& Scene() { return _engine->ActiveScene(); }
    engine::SceneManager& Scenes() { return _engine->Scenes(); }

    // A new active root object (or a child of `parent`).
    engine::GameObject* Create(const std::string& name, engine::GameObject* parent = nullptr);

    // `n` frames whose real delta is the fixed step: one physics step each at time scale 1.
    void Step(int n = 1);
    // `n` frames of 1/60 s.
    void RunFrames(int n = 1);
    // Frames of 1/60 s until `seconds` of real time have passed (rounded up to whole frames).
    void RunSeconds(float seconds);

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    std::unique_ptr<engine::Engine> _engine;
};
