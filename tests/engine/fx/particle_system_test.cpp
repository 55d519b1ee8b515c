/*
 * Drives a particle system by hand and checks when it reports having stopped, how many particles
 * it holds, how they move and which bad settings are refused. The scene tests pass their settings
 * to Make() and, apart from the pooling test, step the system directly. Simulate() also advances a
 * clock that the stop notification records. The pooling test runs engine frames instead, because
 * it is about enabling and disabling the object. The settings test needs no scene: it reads JSON
 * and compares the first problem found.
 */
#include "engine/fx/particle_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/json_binder.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::ParticleSettings;
using engine::ParticleSystem;

constexpr float kStep = 0.02f;

// Settings for tests: no play on enable (tests start the system themselves), fixed lifetime.
ParticleSettings Settings(float duration, bool looping, float lifetime) {
    ParticleSettings s;
    s.duration = duration;
    s.looping = looping;
    s.playOnEnable = false;
    s.startLifetime = {lifetime, lifetime};
    return s;
}

class ParticleSystemTest : public SceneFixture {
protected:
    // Each call creates a new object and points `_object` at it, so a loop over cases gets a fresh
    // system each time. All of them report into the one `_stoppedAt` list, which a test that reads
    // it must clear between cases.
    ParticleSystem* Make(const ParticleSettings& settings) {
        _object = Create("Effect");
        ParticleSystem* ps = _object->AddComponent<ParticleSystem>();
        ps->SetSettings(settings);
        ps->OnStopped().Subscribe([this](ParticleSystem*) { _stoppedAt.push_back(_clock); });
        return ps;
    }
    // Advances `ps` by `seconds` in steps of 0.02 s.
    void Simulate(ParticleSystem* ps, float seconds) {
        // Rounds to the nearest step; plain truncation could turn 0.3 s into 14 steps instead of
        // 15.
        const int steps = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < steps; ++i) {
            // The clock moves first, so a notification raised inside the step is stamped with the
            // time at the step's end.
            _clock += kStep;
            ps->Simulate(kStep);
        }
    }

    engine::GameObject* _object = nullptr;
    float _clock = 0.0f;
    std::vector<float> _stoppedAt;
};

TEST_F(ParticleSystemTest, StoppedIsRaisedOnceWhenTheEmissionEndedAndTheLastParticleDied) {
    struct Case {
        const char* label;
        bool looping;
        float stopAt;    // Stop() after this many seconds; < 0: never
        bool clear;      // Clear() with the Stop()
        float expected;  // when the notification comes; < 0: never
    };
    // Particles live 0.5 s, so a Stop() at 2 s leaves the youngest alive until 2.5 s. Clear()
    // removes them at once, and the notification then comes with the next step, at 0.30 + 0.02 =
    // 0.32 s.
    const Case cases[] = {
        {"non-looping: the cycle ends at 1 s, its last particles die at 1.5 s", false, -1.0f, false, 1.5f},
        {"looping, never stopped", true, -1.0f, false, -1.0f},
        {"looping, stopped at 2 s", true, 2.0f, false, 2.5f},
        {"stopped and cleared at 0.3 s: on the next step", false, 0.3f, true, 0.32f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParticleSettings s = Settings(1.0f, c.looping, 0.5f);
        s.rateOverTime = 20.0f;
        ParticleSystem* ps = Make(s);
        _clock = 0.0f;
        _stoppedAt.clear();
        ps->Play();
        if (c.stopAt >= 0.0f) {
            Simulate(ps, c.stopAt);
            ps->Stop();
            if (c.clear) ps->Clear();
        }
        // Runs well past the expected moment, so a second notification would show up in the list.
        Simulate(ps, 5.0f);
        if (c.expected < 0.0f) {
            EXPECT_TRUE(_stoppedAt.empty());
            EXPECT_TRUE(ps->IsAlive());
        } else {
            ASSERT_EQ(_stoppedAt.size(), 1u) << "raised exactly once";
            EXPECT_NEAR(_stoppedAt[0], c.expected, 0.03f);
            EXPECT_FALSE(ps->IsAlive());
        }
    }
}

TEST_F(ParticleSystemTest, EmitsByRateAndBurstsOncePerCycleUpToTheCap) {
    struct Case {
        const char* label;
        float duration;
        bool looping;
        float rate;
        std::vector<engine::ParticleBurst> bursts;
        int maxParticles;
        float seconds;
        std::size_t count;
    };
    // The 100 s lifetime given below outlasts each run, so the final count equals the births. In
    // the loop, cycles start at 0, 0.5, 1.0 and 1.5 s (4 x 3 = 12) and the second burst falls at
    // 0.25, 0.75 and 1.25 s (3 x 2 = 6), 18 together.
    const Case cases[] = {
        {"rate 10/s over a 1 s cycle", 1.0f, false, 10.0f, {}, 100, 1.5f, 10},
        {"bursts at 0 and 0.25 of a 0.5 s loop, over 1.6 s",
         0.5f,
         true,
         0.0f,
         {{0.0f, 3}, {0.25f, 2}},
         100,
         1.6f,
         18},
        {"a burst at the very end of a once cycle", 1.0f, false, 0.0f, {{1.0f, 4}}, 100, 1.5f, 4},
        {"capped", 1.0f, false, 0.0f, {{0.0f, 20}}, 8, 0.1f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ParticleSettings s = Settings(c.duration, c.looping, 100.0f);
        s.rateOverTime = c.rate;
        s.bursts = c.bursts;
        s.maxParticles = c.maxParticles;
        ParticleSystem* ps = Make(s);
        ps->Play();
        Simulate(ps, c.seconds);
        EXPECT_EQ(ps->ParticleCount(), c.count);
    }
}

TEST_F(ParticleSystemTest, ParticlesFallAgeAndChangeSizeAndColourOverTheirLife) {
    ParticleSettings s = Settings(1.0f, false, 1.0f);
    s.startSpeed = {0.0f, 0.0f};
    s.startSize = {2.0f, 2.0f};
    s.sizeOverLifetime = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    s.startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    s.endColor = {1.0f, 0.0f, 0.0f, 0.0f};
    s.gravity = {0.0f, -10.0f, 0.0f};
    ParticleSystem* ps = Make(s);
    // Emit() needs no Play(), and nothing else is born, so index 0 is this particle.
    ps->Emit(1);
    Simulate(ps, 0.5f);
    ASSERT_EQ(ps->ParticleCount(), 1u);
    const engine::Particle& p = ps->Particles()[0];
    EXPECT_NEAR(p.velocity.y, -5.0f, 1e-4f);
    // After 25 steps y is -10 x 0.02 x 0.02 x (1 + 2 + ... + 25) = -0.004 x 325 = -1.3. Moving
    // before accelerating would give -1.2.
    EXPECT_NEAR(p.position.y, -1.3f, 1e-4f);  // velocity first, then position, each 0.02 s step
    EXPECT_NEAR(p.size, 1.0f, 1e-4f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    // Makes 51 steps, 1.02 s in all: one step past the lifetime, so rounding in the summed age
    // cannot decide the result.
    Simulate(ps, 0.52f);
    EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, WorldParticlesStayWhereTheyWereBornLocalOnesFollowTheObject) {
    struct Case {
        engine::SimulationSpace space;
        glm::vec3 position;  // stored position after the object moved from (10,0,0) to (20,0,0)
        glm::vec3 velocity;  // of a particle shot along the object's forward, the object facing +x
    };
    const Case cases[] = {
        {engine::SimulationSpace::World, {10.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {engine::SimulationSpace::Local, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.space));
        ParticleSettings s = Settings(1.0f, false, 10.0f);
        s.simulationSpace = c.space;
        s.shape = engine::ParticleShape::Cone;
        // A zero angle narrows the cone to the forward direction, which makes the velocity below
        // predictable.
        s.angle = 0.0f;
        s.startSpeed = {0.0f, 0.0f};
        ParticleSystem* ps = Make(s);
        _object->transform()->SetPosition({10.0f, 0.0f, 0.0f});
        _object->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
        ps->Emit(1);
        // Moving the object after the birth is what tells the two spaces apart.
        _object->transform()->SetPosition({20.0f, 0.0f, 0.0f});
        ps->Simulate(kStep);
        const glm::vec3 at = ps->Particles()[0].position;
        EXPECT_NEAR(glm::distance(at, c.position), 0.0f, 1e-4f);

        s.startSpeed = {1.0f, 1.0f};
        ps->SetSettings(s);
        // Drops the resting particle, so index 0 is the one born with the new speed.
        ps->Clear();
        ps->Emit(1);
        EXPECT_NEAR(glm::distance(ps->Particles()[0].velocity, c.velocity), 0.0f, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, APooledEffectRestartsCleanlyEachTimeItIsEnabled) {
    ParticleSettings s = Settings(0.2f, false, 0.1f);
    s.playOnEnable = true;
    s.bursts = {{0.0f, 4}};
    ParticleSystem* ps = Make(s);
    int stopped = 0;
    ps->OnStopped().Subscribe([&](ParticleSystem* system) {
        ++stopped;
        // Disables the object from inside the system's own notification, so the system has to
        // tolerate being shut down while it is still raising it.
        system->gameObject()->SetActive(false);  // the pool despawns the effect
    });
    // Make() applies the settings after adding the component, so the object is toggled to be
    // enabled with playOnEnable already set.
    _object->SetActive(false);
    _object->SetActive(true);  // spawned
    RunFrames(3);
    EXPECT_EQ(ps->ParticleCount(), 4u);
    RunSeconds(0.5f);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(_object->ActiveSelf());

    _object->SetActive(true);  // spawned again: plays from the start
    EXPECT_TRUE(ps->IsEmitting());
    RunFrames(1);
    EXPECT_EQ(ps->ParticleCount(), 4u);
    _object->SetActive(false);  // despawned early: silently stopped and cleared
    EXPECT_EQ(ps->ParticleCount(), 0u);
    _object->SetActive(true);
    RunSeconds(0.5f);
    // Two, not three: the early despawn raised no notification.
    EXPECT_EQ(stopped, 2);
}

TEST_F(ParticleSystemTest, AWarmSystemAllocatesNothingPerStep) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    ParticleSettings s = Settings(1.0f, true, 0.4f);
    s.rateOverTime = 400.0f;  // more than the cap allows: births are refused, not queued
    s.bursts = {{0.5f, 30}};
    s.maxParticles = 100;
    s.shape = engine::ParticleShape::Sphere;
    s.radius = 0.5f;
    s.sizeOverLifetime = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    ParticleSystem* ps = Make(s);
    ps->Play();
    // One full cycle, burst included, lets the storage grow before counting starts.
    Simulate(ps, 1.0f);

    AllocationScope scope;
    Simulate(ps, 6.0f);
    EXPECT_EQ(scope.Count(), 0);
    // Rules out a pass by a system that allocates nothing because it has stopped emitting.
    EXPECT_GT(ps->ParticleCount(), 50u);
}

TEST(ParticleSettingsTest, BadSettingsAreReportedAtTheirField) {
    struct Case {
        const char* json;
        const char* pointer;
    };
    // A value bad in itself is reported at its own field, but a burst time that clashes with the
    // duration is reported at the whole list. A time equal to the duration is refused only for a
    // loop.
    const Case cases[] = {
        {R"({"startLifetime": [0, 1]})", "/startLifetime"},
        {R"({"duration": 1, "bursts": [{"time": 2, "count": 5}]})", "/bursts"},
        {R"({"duration": 1, "looping": true, "bursts": [{"time": 1}]})", "/bursts"},
        {R"({"bursts": [{"count": -1}]})", "/bursts/0/count"},
        {R"({"maxParticles": 0})", "/maxParticles"},
        {R"({"duration": 0})", "/duration"},
        {R"({"angle": 120})", "/angle"},
        {R"({"shape": "Box"})", "/shape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const nlohmann::json doc = nlohmann::json::parse(c.json);
        std::vector<engine::ContentProblem> problems;
        engine::JsonReader reader(doc, "templates/effect.json", problems);
        ParticleSettings settings;
        EXPECT_FALSE(reader.Read(settings));
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front().pointer, c.pointer) << problems.front().ToString();
    }
}

}  // namespace
