#pragma once
// HeadlessEngine: a fresh engine with no window and no sound device, for tests and benchmarks.
//
// Making one resets the clocks (fixed step 0.02 s, time scale 1), seeds the random source and
// starts an engine whose active scene is empty. Shutdown() (or the destructor) destroys the engine
// and its objects, then resets the clocks again. HeadlessWorld (headless_world.h) adds the game's
// content on top; this part needs the engine core only, so the engine's own tests use it too.
//
//     HeadlessEngine world;
//     engine::GameObject* o = world.Create("Crate");
//     world.Step(3);        // three frames of one physics step each (at time scale 1)
//     world.RunFrames(2);   // two 1/60 s frames
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

class HeadlessEngine {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr std::uint64_t kDefaultSeed = 12345;

    explicit HeadlessEngine(std::uint64_t seed = kDefaultSeed);
    virtual ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // Destroys the engine and its objects now, while whatever their OnDestroy uses still exists.
    // Nothing but Alive() may be called afterwards. Derived worlds add their own clean-up.
    virtual void Shutdown();
    bool Alive() const { return _engine != nullptr; }

    engine::Engine& Engine() { return *_engine; }
    engine::Scene& Scene() { return _engine->ActiveScene(); }
    engine::SceneManager& Scenes() { return _engine->Scenes(); }

    // A new active root object (or a child of `parent`) in the active scene.
    engine::GameObject* Create(const std::string& name, engine::GameObject* parent = nullptr);

    // `n` frames whose real delta is the fixed step: one physics step each at time scale 1.
    void Step(int n = 1);
    // `n` frames of 1/60 s.
    void RunFrames(int n = 1);
    // Frames of 1/60 s until `seconds` of real time have passed (rounded up to whole frames).
    void RunSeconds(float seconds);

private:
    std::unique_ptr<engine::Engine> _engine;
};
