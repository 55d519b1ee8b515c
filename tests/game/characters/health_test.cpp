// Health, shield and their events: generic and unit health, each shield model, the refill after
// the delay, dead-state no-ops, and the managed-loop hookup.
#include "game/characters/health.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/characters/generic_health.h"
#include "game/characters/unit_health.h"
#include "game/core/game_manager.h"
#include "tests/support/scene_fixture.h"

namespace {

// Selects the component Make adds. Both kinds are then driven through the Health base, so one
// table can mix rows for either.
enum class Kind { Generic, Units };

// Every event of one health component, in order.
struct Recorder {
    // The handlers capture `this` and are not removed here, so the recorder must not be copied or
    // moved, and `h` must raise none of these events once the recorder is gone. Events raised
    // before construction are not seen, which is why the tests build it after their setup calls.
    explicit Recorder(Health& h) {
        h.OnLoseHealth.Subscribe([this](float a) { losses.push_back(a); });
        h.OnHeal.Subscribe([this](float a) { heals.push_back(a); });
        h.OnShieldRecover.Subscribe([this](float a) { refills.push_back(a); });
        h.OnShieldBreak.Subscribe([this] { ++breaks; });
    }
    std::vector<float> losses, heals, refills;
    int breaks = 0;
};

// Health `health`, shield `shield` refilling at `speed` per second after `delay` seconds.
CharacterStats Stats(float health, float shield, float delay = 0.0f, float speed = 0.0f) {
    // The last five values are fixed because these tests depend on health, shield, delay and speed
    // alone.
    return CharacterStats(health, shield, delay, speed, 5.0f, 10.0f, 8.0f, 0.5f, 1.0f);
}

class HealthTest : public SceneFixture {
protected:
    // Builds a full, living component on its own object. The shield mode is chosen before the
    // stats arrive, and RestoreStats comes last because SetStats leaves a Generic component's
    // current health and shield as they were.
    Health* Make(Kind kind, const CharacterStats& stats, bool shieldInUnits = false) {
        engine::GameObject* o = Create("Unit");
        Health* h = kind == Kind::Generic ? static_cast<Health*>(o->AddComponent<GenericHealth>())
                                          : static_cast<Health*>(o->AddComponent<UnitHealth>());
        h->SetupShieldInUnits(shieldInUnits);
        h->SetStats(stats);
        h->RestoreStats();
        return h;
    }

    // Calls the routine directly instead of going through the manager's loop, so a test controls
    // the exact number of refill steps without running frames. Each call stands for 0.02 s.
    static void RunSteps(Health* h, int steps) {
        for (int i = 0; i < steps; ++i) h->ShieldRoutine();
    }
};

TEST_F(HealthTest, HitsGoThroughTheShieldIntoHealthPerModel) {
    struct Case {
        const char* name;
        Kind kind;
        float health, shield;
        bool shieldInUnits;
        // Applied in order to one component, so a later hit meets the state the earlier ones left.
        std::vector<float> hits;
        float healthAfter, shieldAfter;
        bool dead;
        // One entry per health loss. Damage taken by the shield adds none, so an empty list means
        // health was not touched.
        std::vector<float> losses;
        int breaks;
    };
    // Two rows traced. Generic, health 10, shield 3: the first hit of 5 breaks the shield and its
    // excess of 2 is dropped, the second takes 5 from health. Units, health 3, shield 2 in units:
    // hits of 50 and 0.1 each cost one shield unit, then the hit of 7 costs one health unit,
    // leaving 2.
    const std::vector<Case> cases = {
        {"generic: the shield takes the whole hit, nothing carries over", Kind::Generic, 10, 3, false, {5, 5},
         5, 0, false, {5}, 1},
        {"generic: a hit smaller than the shield", Kind::Generic, 10, 3, false, {2}, 10, 1, false, {}, 0},
        {"generic: overkill reports only the health there was", Kind::Generic, 10, 0, false, {4, 100}, 0, 0,
         true, {4, 6}, 0},
        {"generic: a negative hit takes nothing", Kind::Generic, 10, 0, false, {-5}, 10, 0, false, {}, 0},
        {"generic: a shield in units still loses the damage", Kind::Generic, 10, 3, true, {2}, 10, 1, false, {},
         0},
        {"units: any hit is one unit", Kind::Units, 3, 0, false, {1000}, 2, 0, false, {1}, 0},
        {"units: a units shield takes one per hit, then health", Kind::Units, 3, 2, true, {50, 0.1f, 7}, 2, 0,
         false, {1}, 0},
        {"units: a plain shield loses the damage, never breaks", Kind::Units, 3, 5, false, {2, 2, 2, 1}, 2, 0,
         false, {1}, 0},
        {"units: the last unit kills, later hits do nothing", Kind::Units, 3, 0, false, {1, 1, 1, 1}, 0, 0, true,
         {1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Health* h = Make(c.kind, Stats(c.health, c.shield), c.shieldInUnits);
        Recorder events(*h);
        for (float hit : c.hits) h->Damage(hit);
        EXPECT_FLOAT_EQ(h->CurrentHealth(), c.healthAfter);
        EXPECT_FLOAT_EQ(h->Shield(), c.shieldAfter);
        EXPECT_EQ(h->Dead(), c.dead);
        // Exact comparison of floats works here because the expected amounts are small whole
        // numbers, which a float holds exactly.
        EXPECT_EQ(events.losses, c.losses);
        EXPECT_EQ(events.breaks, c.breaks);
    }
}

TEST_F(HealthTest, HealsReportWhatWasReallyHealed) {
    struct Case {
        const char* name;
        Kind kind;
        float current;  // of a maximum of 10
        float heal;
        float healthAfter;
        std::vector<float> heals;
    };
    // The event carries the change in health, not the amount asked for. Units at 8 healed by 5.9
    // truncate to 5, reach 13, are capped at 10 and report 2; 0.9 truncates to 0, so no event is
    // raised.
    const std::vector<Case> cases = {
        {"generic: capped at the maximum", Kind::Generic, 8, 5, 10, {2}},
        {"generic: below the cap", Kind::Generic, 4, 3.5f, 7.5f, {3.5f}},
        {"generic: already full", Kind::Generic, 10, 5, 10, {}},
        {"generic: a negative heal changes nothing", Kind::Generic, 5, -3, 5, {}},
        {"units: truncated, then capped", Kind::Units, 8, 5.9f, 10, {2}},
        {"units: less than a unit heals nothing", Kind::Units, 8, 0.9f, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Health* h = Make(c.kind, Stats(10, 0));
        // The starting value is set before the recorder subscribes, so the list holds nothing but
        // the heal under test.
        h->SetHealth(c.current);
        Recorder events(*h);
        h->Heal(c.heal);
        EXPECT_FLOAT_EQ(h->CurrentHealth(), c.healthAfter);
        EXPECT_EQ(events.heals, c.heals);
    }

    Health* units = Make(Kind::Units, Stats(5, 0));
    units->SetHealth(2);
    Recorder events(*units);
    // Filling up from 2 to 5 counts as a heal of 3.
    units->RestoreHealth();
    EXPECT_FLOAT_EQ(units->CurrentHealth(), 5);
    EXPECT_EQ(events.heals, std::vector<float>{3});
}

TEST_F(HealthTest, StatsSetMaximumsAndKeepOrRefillCurrentValues) {
    // Generic keeps its current health and shield; the new maximum is in place when OnSetStats runs.
    Health* generic = Make(Kind::Generic, Stats(10, 4));
    // The excess of 2 does not carry over, so a second hit is needed to bring health below its
    // maximum.
    generic->Damage(6);  // shield 4 -> 0
    generic->Damage(3);  // health 10 -> 7
    // An impossible maximum: if OnSetStats were not raised, -1 would remain and the check below
    // would fail.
    float maxSeen = -1;
    generic->OnSetStats.Subscribe([&](const CharacterStats&) { maxSeen = generic->MaxHealth(); });
    generic->SetStats(Stats(20, 8));
    EXPECT_FLOAT_EQ(maxSeen, 20);
    EXPECT_FLOAT_EQ(generic->CurrentHealth(), 7);
    EXPECT_FLOAT_EQ(generic->Shield(), 0);
    EXPECT_FLOAT_EQ(generic->MaxShield(), 8);
    // Current health over the new maximum: 7 / 20.
    EXPECT_FLOAT_EQ(generic->PercentHealth(), 0.35f);
    generic->RestoreStats();
    EXPECT_FLOAT_EQ(generic->CurrentHealth(), 20);
    EXPECT_FLOAT_EQ(generic->Shield(), 8);

    // Units take whole units and refill to the new maximum at once.
    Health* units = Make(Kind::Units, Stats(5, 0));
    units->Damage(1);
    units->SetStats(Stats(3.7f, 0));
    EXPECT_FLOAT_EQ(units->MaxHealth(), 3);
    EXPECT_FLOAT_EQ(units->CurrentHealth(), 3);

    // SetHealth caps at the maximum (units truncate first); a maximum of 0 gives a fraction of 0.
    generic->SetHealth(25);
    EXPECT_FLOAT_EQ(generic->CurrentHealth(), 20);
    units->SetHealth(2.9f);
    EXPECT_FLOAT_EQ(units->CurrentHealth(), 2);
    // With a maximum of 0 a plain division would be 0 / 0, a NaN, which fails a comparison with 0.
    Health* empty = Make(Kind::Generic, Stats(0, 0));
    EXPECT_FLOAT_EQ(empty->PercentHealth(), 0);
    EXPECT_FLOAT_EQ(empty->PercentShield(), 0);
}

TEST_F(HealthTest, ShieldRefillsAfterTheDelayUpToItsMaximum) {
    // Delay 2 s, 1 per second, maximum 3; one refill step is one physics step (0.02 s).
    Health* h = Make(Kind::Generic, Stats(10, 3, 2.0f, 1.0f));
    Recorder events(*h);
    h->Damage(3);
    ASSERT_FLOAT_EQ(h->Shield(), 0);

    RunSteps(h, 99);  // 1.98 s: still waiting
    EXPECT_FLOAT_EQ(h->Shield(), 0);
    EXPECT_TRUE(events.refills.empty());
    // Step 150 in total is 3 s: 2 s of delay and about 1 s at 1 per second. The tolerance of 0.03
    // allows for one step of 0.02 more or less at the end of the delay.
    RunSteps(h, 51);  // about 1 s of refilling
    EXPECT_NEAR(h->Shield(), 1.0f, 0.03f);

    h->Damage(0.5f);  // a hit restarts the delay
    // Read back rather than assumed to be 0.5, since the shield before the hit is known only to
    // within a step.
    const float afterHit = h->Shield();
    RunSteps(h, 99);
    EXPECT_FLOAT_EQ(h->Shield(), afterHit);

    // Drops the refills from before the hit, which would otherwise be added to the total below.
    events.refills.clear();
    RunSteps(h, 400);  // far more than needed: capped at the maximum
    EXPECT_FLOAT_EQ(h->Shield(), 3);
    float total = 0;
    for (float r : events.refills) total += r;
    EXPECT_NEAR(total, 3.0f - afterHit, 1e-4f);  // the events add up to what was refilled
    // No refill exceeds one step's worth, 1 per second x 0.02 s. The last one may be smaller, as
    // it stops at the maximum.
    EXPECT_LT(events.refills.back(), 0.02f + 1e-6f);
    const std::size_t count = events.refills.size();
    RunSteps(h, 10);  // full: no more events
    EXPECT_EQ(events.refills.size(), count);

    // The multiplier scales the rate.
    h->Damage(3);
    h->ShieldRecoverMultiplier = 2.0f;
    // 150 steps are 3 s: 2 s of delay, then 1 s at twice the rate of 1 gives 2. A step is now
    // worth 0.04, hence the wider tolerance.
    RunSteps(h, 150);
    EXPECT_NEAR(h->Shield(), 2.0f, 0.06f);
}

TEST_F(HealthTest, NoRefillEventsWithAMaximumShieldOfZero) {
    // No delay and a positive speed, so the zero maximum is the one thing that holds the refill
    // back.
    Health* h = Make(Kind::Generic, Stats(10, 0, 0.0f, 5.0f));
    Recorder events(*h);
    RunSteps(h, 200);
    EXPECT_FLOAT_EQ(h->Shield(), 0);
    EXPECT_TRUE(events.refills.empty());
}

TEST_F(HealthTest, DeadHealthIgnoresHitsHealsAndRefillsUntilRestored) {
    for (Kind kind : {Kind::Generic, Kind::Units}) {
        SCOPED_TRACE(kind == Kind::Generic ? "generic" : "units");
        Health* h = Make(kind, Stats(1, 2, 0.0f, 10.0f));
        // Without this the shield would take the killing hit and the component would stay alive.
        h->SetShield(0);
        h->Damage(1);
        ASSERT_TRUE(h->Dead());
        Recorder events(*h);
        h->Damage(1);
        h->Heal(5);
        // RestoreHealth is a heal and is ignored when dead. RestoreStats, further down, is the
        // call that brings the component back.
        h->RestoreHealth();
        RunSteps(h, 50);
        EXPECT_FLOAT_EQ(h->CurrentHealth(), 0);
        EXPECT_FLOAT_EQ(h->Shield(), 0);
        EXPECT_TRUE(events.losses.empty() && events.heals.empty() && events.refills.empty());

        h->RestoreStats();
        EXPECT_FALSE(h->Dead());
        EXPECT_FLOAT_EQ(h->CurrentHealth(), 1);
        EXPECT_FLOAT_EQ(h->Shield(), 2);
    }
}

TEST_F(HealthTest, RefillsEveryPhysicsStepWhileActiveInTheManagedLoop) {
    auto* manager = Create("GameManager")->AddComponent<GameManager>();
    RunFrames(1);
    Health* h = Make(Kind::Generic, Stats(10, 5, 0.0f, 10.0f));
    h->SetShield(0);
    // Registration is expected as soon as the component is made, with no frame in between, so the
    // manager has to exist first.
    EXPECT_TRUE(manager->HasUpdateable(h));

    Step(5);  // 5 steps x 0.02 s x 10 per second
    EXPECT_NEAR(h->Shield(), 1.0f, 1e-4f);

    manager->Pause(true);  // no physics steps while paused
    Step(5);
    EXPECT_NEAR(h->Shield(), 1.0f, 1e-4f);
    manager->Pause(false);

    h->gameObject()->SetActive(false);
    // Switching the object off must unregister it at once, before another step runs.
    EXPECT_FALSE(manager->HasUpdateable(h));
    Step(5);
    EXPECT_NEAR(h->Shield(), 1.0f, 1e-4f);
    h->gameObject()->SetActive(true);
    Step(5);
    // Exactly five more steps' worth: the time spent inactive is not made up afterwards.
    EXPECT_NEAR(h->Shield(), 2.0f, 1e-4f);
}

}  // namespace
