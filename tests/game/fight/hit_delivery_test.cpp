// Hit delivery: team filter, per-target records (hits per target, frequency), refusals, the
// buffer limit, the push rules and the counting of the two ProcessHit forms.
#include "game/fight/hit_delivery.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/fight/death_type_reference.h"
#include "tests/game/fight/fight_json.h"
#include "tests/game/fight/hit_fakes.h"

using namespace Tolvern::FightSystem;
using fight_fakes::FakeDamageable;
using fight_fakes::FakeTarget;
using fight_fakes::FakeWorld;

namespace {

// Seconds per simulated step; a cooldown of 0.5 s spans about 25 of them.
constexpr float kStep = 0.02f;

// No problem list is passed, so ReadJson turns each content problem in the record into a failure
// of the test that built it.
std::unique_ptr<HitFrameData> Window(const std::string& json) { return ReadJson<HitFrameData>(json); }

// A caster with a world and hit records of its own. The case loops build a new one per case,
// because hits and cooldowns kept in the records could refuse a later target. The caster stands at
// the origin on team 1 and is not registered in the world, so an overlap does not find it.
struct Rig {
    FakeWorld world;
    FakeTarget caster;
    HitRecords records;
    DeathTypeReference death;
    HitSource Source(bool obstacles = false) { return {world, &caster, records, death, 0.5f, obstacles}; }
    std::array<engine::Collider*, 5> buffer{};
    // Queries around the caster and returns the count. The first counted collider is dropped here;
    // tests that check it call OverlapHit themselves.
    int Overlap(const HitFrameData& frame, bool obstacles = false) {
        engine::Collider* first = nullptr;
        return OverlapHit(frame, caster.position, buffer, Source(obstacles), 1u, first);
    }
};

}  // namespace

TEST(HitDelivery, TeamFilter) {
    // Equal teams are refused and different ones are hit. Team -1 is no wildcard: -1 against -1 is
    // refused like 1 against 1, while -1 against 0 is hit.
    struct Case {
        int casterTeam, targetTeam;
        bool hit;
    } cases[] = {{1, 2, true}, {1, 1, false}, {-1, -1, false}, {-1, 0, true}, {0, -1, true}};
    auto frame = Window(R"({"_hitData": {"_radius": 2}, "_hitsPerTarget": 1})");
    for (const auto& c : cases) {
        Rig rig;
        FakeTarget target;
        rig.caster.team = c.casterTeam;
        target.team = c.targetTeam;
        // One unit away and inside the radius of 2, so the team alone decides the outcome.
        target.position = {0, 0, 1};
        rig.world.AddCharacter(target);
        EXPECT_EQ(rig.Overlap(*frame), c.hit ? 1 : 0) << c.casterTeam << " vs " << c.targetTeam;
        EXPECT_EQ(target.damageCalls, c.hit ? 1 : 0);
        // A teammate is skipped before its record exists.
        EXPECT_EQ(rig.records.Size(), c.hit ? 1u : 0u);
    }
}

// With a null caster there is no team to compare, so even a target on team -1 is hit, and the
// attacker it is told about is null.
TEST(HitDelivery, NoCasterHitsEveryTeam) {
    FakeWorld world;
    FakeTarget target;
    target.team = -1;
    target.position = {0, 0, 1};
    world.AddCharacter(target);
    HitRecords records;
    DeathTypeReference death;
    auto frame = Window(R"({"_hitData": {"_radius": 2}})");
    std::array<engine::Collider*, 5> buffer{};
    engine::Collider* first = nullptr;
    EXPECT_EQ(OverlapHit(*frame, {0, 0, 0}, buffer, {world, nullptr, records, death, 0.0f}, 1u, first), 1);
    EXPECT_EQ(first, target.HitCollider());
    // Null is also the initial value of this field; the count of 1 above shows that a hit was
    // registered at all.
    EXPECT_EQ(target.lastAttacker, nullptr);
}

// A target standing in a window for 2 s (100 steps of 0.02 s), one query per step with the records
// ticked first.
TEST(HitDelivery, HitsPerTargetAndFrequency) {
    // Zero hits per target sets no limit: with 0.5 s between hits the times are 0, 0.5, 1 and 1.5,
    // since the last step is at 99 * 0.02 = 1.98 s. A frequency of zero allows a hit on each step,
    // so three hits fall on steps 0, 1 and 2.
    struct Case {
        int perTarget;
        float frequency;
        std::vector<float> hitTimes;
    } cases[] = {
        {1, 0.5f, {0.0f}},
        {0, 0.5f, {0.0f, 0.5f, 1.0f, 1.5f}},
        {3, 0.0f, {0.0f, 0.02f, 0.04f}},
        {2, 0.5f, {0.0f, 0.5f}},
    };
    for (const auto& c : cases) {
        Rig rig;
        FakeTarget target;
        target.team = 2;
        target.position = {0, 0, 1};
        rig.world.AddCharacter(target);
        auto frame = Window(R"({"_hitData": {"_radius": 2}, "_hitsPerTarget": )" + std::to_string(c.perTarget) +
                            R"(, "_hitsFrequency": )" + std::to_string(c.frequency) + "}");
        std::vector<float> times;
        for (int step = 0; step < 100; ++step) {
            // The first query runs at time zero. Later steps tick before they query, so a cooldown
            // that ends on a step already allows a hit in that step.
            if (step > 0) rig.records.Tick(kStep);
            const int before = target.damageCalls;
            rig.Overlap(*frame);
            // Judged by the target's own counter, so a time is noted only when damage really
            // arrived.
            if (target.damageCalls > before) times.push_back(step * kStep);
        }
        // Fatal, since the loop below uses the same index for both lists.
        ASSERT_EQ(times.size(), c.hitTimes.size()) << "per target " << c.perTarget << ", every " << c.frequency;
        // The cooldown is a sum of steps: the hit comes on the first step at which it is <= 0.
        for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.hitTimes[i], kStep * 1.01f);
    }
}

TEST(HitDelivery, RefusalsLeaveTheRecordUnchanged) {
    enum class Why { Caster, Dead, Invincible, LimitReached, CooldownRuns };
    // Each row has one reason for refusal. Dead and Invincible start with 1 of 2 hits used and no
    // cooldown left, so the record itself would allow a hit; LimitReached has used both hits, and
    // CooldownRuns still has 0.3 s to wait.
    struct Case {
        Why why;
        HitsRecord before;
    } cases[] = {
        {Why::Dead, {1, 0.0f}},
        {Why::Invincible, {1, -0.2f}},
        {Why::LimitReached, {2, 0.0f}},
        {Why::CooldownRuns, {1, 0.3f}},
    };
    auto frame = Window(R"({"_hitData": {"_radius": 2, "_forces": [3, 1]}, "_hitsPerTarget": 2, "_hitsFrequency": 0.5})");
    for (const auto& c : cases) {
        Rig rig;
        FakeTarget target;
        target.team = 2;
        target.dead = c.why == Why::Dead;
        target.invincible = c.why == Why::Invincible;
        // Writes through the returned reference, which plants a state as if earlier hits had taken
        // place.
        rig.records.FindOrAdd(&target) = c.before;
        EXPECT_FALSE(DamageTarget(*frame, rig.Source(), target)) << int(c.why);
        const HitsRecord* after = rig.records.Find(&target);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->Hits, c.before.Hits);
        // The comparison is exact: a refusal must not even raise the -0.2 of the invincible case
        // to zero.
        EXPECT_EQ(after->Cooldown, c.before.Cooldown);
        // The counters only go up, so a sum of zero means that each of them is zero.
        EXPECT_EQ(target.damageCalls + target.extraForceCalls + rig.world.hitEffects, 0);
    }
    // The caster never hits itself, whatever its team.
    Rig rig;
    EXPECT_FALSE(DamageTarget(*frame, rig.Source(), rig.caster));
    EXPECT_EQ(rig.caster.damageCalls, 0);
}

TEST(HitDelivery, BufferOfFiveSeesFiveTargetsPerStep) {
    Rig rig;
    std::array<FakeTarget, 6> targets;
    for (int i = 0; i < 6; ++i) {
        targets[i].team = 2;
        targets[i].position = {0, 0, 0.5f + 0.1f * float(i)};  // the sixth is the farthest
        rig.world.AddCharacter(targets[i]);
    }
    auto frame = Window(R"({"_hitData": {"_radius": 2}, "_hitsPerTarget": 1, "_hitsFrequency": 0})");
    // The targets stand 0.5 to 1.0 away, all within the radius, but the world fills the buffer
    // with the nearest five. The one left out gets neither damage nor a record.
    EXPECT_EQ(rig.Overlap(*frame), 5);
    EXPECT_EQ(targets[5].damageCalls, 0);
    EXPECT_EQ(rig.records.Find(&targets[5]), nullptr);
    // While the five nearest fill the buffer the sixth stays unseen.
    rig.records.Tick(kStep);
    // The five that are found have used up their single hit, so none of them counts.
    EXPECT_EQ(rig.Overlap(*frame), 0);
    EXPECT_EQ(targets[5].damageCalls, 0);
    // Once one of them leaves the sphere the sixth is hit on a later step of the same window.
    targets[0].position = {0, 0, 10};
    rig.records.Tick(kStep);
    // The target moved to distance 10 is out of reach, so the query finds four spent targets and
    // the sixth, which alone counts.
    EXPECT_EQ(rig.Overlap(*frame), 1);
    EXPECT_EQ(targets[5].damageCalls, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(targets[i].damageCalls, 1);
}

TEST(HitDelivery, PushAndForceReset) {
    // The first force acts horizontally away from the caster, the second upwards. With the caster
    // at the origin and the target at {0, 3, 2}, forces of [4, 2] give a push of {0, 2, 4}; the
    // height of 3 does not tilt it. Knock-up resistance and a blocking shield remove the upward
    // part and leave {0, 0, 4}. Armor stops both push and reset, though the hit still lands and
    // shows its effect.
    struct Case {
        const char* name;
        const char* hitData;
        bool grounded, knockUpResistant, shieldBlocks, armor;
        glm::vec3 push;
        int resets;
        int pushes;
    } cases[] = {
        {"ground", R"("_forces": [4, 2], "_resetForces": true)", true, false, false, false, {0, 2, 4}, 1, 1},
        {"air uses air forces", R"("_forces": [4, 2], "_differentAirForces": true, "_forcesAir": [1, 5],
            "_resetForcesAir": true)", false, false, false, false, {0, 5, 1}, 1, 1},
        {"air without air forces ignores both resets", R"("_forces": [4, 2], "_resetForces": true,
            "_resetForcesAir": true)", false, false, false, false, {0, 2, 4}, 0, 1},
        {"air reset needs different air forces", R"("_forces": [4, 2], "_differentAirForces": false,
            "_resetForcesAir": true)", false, false, false, false, {0, 2, 4}, 0, 1},
        {"knock-up resistant", R"("_forces": [4, 2])", true, true, false, false, {0, 0, 4}, 0, 1},
        {"blocking shield", R"("_forces": [4, 2])", true, false, true, false, {0, 0, 4}, 0, 1},
        {"armor takes no force", R"("_forces": [4, 2], "_resetForces": true)", true, false, false, true, {0, 2, 4}, 0, 0},
    };
    for (const auto& c : cases) {
        Rig rig;
        FakeTarget target;
        target.team = 2;
        target.position = {0, 3, 2};
        target.grounded = c.grounded;
        target.knockUpResistant = c.knockUpResistant;
        target.shieldBlocks = c.shieldBlocks;
        target.armor = c.armor;
        auto frame = Window(std::string(R"({"_hitData": {)") + c.hitData + "}}");
        // Delivers the hit directly, without a query, so the target need not be in the world and
        // the record needs no radius.
        ASSERT_TRUE(DamageTarget(*frame, rig.Source(), target)) << c.name;
        EXPECT_EQ(target.resetForcesCalls, c.resets) << c.name;
        EXPECT_EQ(target.extraForceCalls, c.pushes) << c.name;
        // In the armor case no force was set and the stored one is still zero, which would not
        // match the push in the table.
        if (c.pushes) {
            EXPECT_NEAR(target.extraForce.x, c.push.x, 1e-5f) << c.name;
            EXPECT_NEAR(target.extraForce.y, c.push.y, 1e-5f) << c.name;
            EXPECT_NEAR(target.extraForce.z, c.push.z, 1e-5f) << c.name;
        }
        EXPECT_EQ(rig.world.hitEffects, 1) << c.name;
    }
}

TEST(HitDelivery, PushLeadsAwayFromTheOrigin) {
    // The caster stands at the origin, so a target at z = -2 is pushed by -3 along z. An explicit
    // origin at z = -4 lies on its other side and turns the push to +3. At {0, 5, 0} the
    // horizontal offset is zero; normalizing it would give NaN, which would fail the comparison.
    struct Case {
        const char* name;
        glm::vec3 target;
        std::optional<glm::vec3> origin;
        glm::vec3 push;
    } cases[] = {
        {"behind the caster: away from the caster", {0, 1, -2}, std::nullopt, {0, 0, -3}},
        {"explicit origin", {0, 0, -2}, glm::vec3(0, 0, -4), {0, 0, 3}},
        {"same vertical line: no horizontal push", {0, 5, 0}, std::nullopt, {0, 0, 0}},
    };
    auto frame = Window(R"({"_hitData": {"_forces": [3, 0]}})");
    for (const auto& c : cases) {
        Rig rig;
        FakeTarget target;
        target.team = 2;
        target.position = c.target;
        ASSERT_TRUE(DamageTarget(*frame, rig.Source(), target, c.origin)) << c.name;
        EXPECT_NEAR(glm::length(target.extraForce - c.push), 0.0f, 1e-5f) << c.name;
        // The effect gets the same origin as the push: the explicit one when given, else the
        // caster's position.
        EXPECT_EQ(rig.world.lastEffectOrigin, c.origin.value_or(rig.caster.position)) << c.name;
    }
}

TEST(HitDelivery, CountingOfDamageablesAndObstacles) {
    auto frame = Window(R"({"_hitData": {"_radius": 5}, "_hitsFrequency": 0})");
    // Without obstacles the crate alone counts and no first collider is reported. With them the
    // wall raises the count to 2, and the crate, which is nearer, is reported first.
    struct Case {
        bool obstacles;
        int counted;
        bool damageableFirst;
    } cases[] = {{false, 1, false}, {true, 2, true}};
    for (const auto& c : cases) {
        Rig rig;
        FakeDamageable crate;
        engine::SphereCollider crateCollider, wall;
        rig.world.AddDamageable(crate, crateCollider, {0, 0, 1});
        rig.world.AddObstacle(wall, {0, 0, 2});
        engine::Collider* first = nullptr;
        // A damageable counts once, also when it counts as an obstacle too.
        EXPECT_EQ(OverlapHit(*frame, {0, 0, 0}, rig.buffer, rig.Source(c.obstacles), 1u, first), c.counted);
        EXPECT_EQ(crate.damageCalls, 1);
        EXPECT_EQ(first, c.damageableFirst ? static_cast<engine::Collider*>(&crateCollider) : nullptr);
    }
}

TEST(HitDelivery, CastReportsItsResultsAndTheFirstCountedHit) {
    Rig rig;
    FakeDamageable crate;
    engine::SphereCollider crateCollider, wall;
    FakeTarget mate, enemy;
    mate.team = rig.caster.team;
    enemy.team = 2;
    // The positions stay zero because the scripted cast ignores them. The bodies are registered so
    // that the world can map each collider to its character or damageable.
    rig.world.AddDamageable(crate, crateCollider, {});
    rig.world.AddObstacle(wall, {});
    rig.world.AddCharacter(mate);
    rig.world.AddCharacter(enemy);
    // Listed nearest first, since the fake world returns the script unsorted. The crate at 1 and
    // the teammate at 2 come before the enemy, so a first hit at distance 3 shows that both were
    // passed over.
    rig.world.castResults = {{{0, 0, 1}, {}, 1.0f, &crateCollider},
                             {{0, 0, 2}, {}, 2.0f, mate.HitCollider()},
                             {{0, 0, 3}, {}, 3.0f, enemy.HitCollider()},
                             {{0, 0, 4}, {}, 4.0f, &wall}};
    auto frame = Window(R"({"_hitData": {"_castType": "Ray"}})");
    std::array<engine::RaycastHit, 10> hits{};
    engine::RaycastHit first{};
    // The returned count is not the number of objects damaged: the script gives 4 here, while only
    // the crate and the enemy receive damage.
    EXPECT_EQ(CastHitRay(*frame, {0, 0, 0}, {0, 0, 10}, hits, rig.Source(true), 1u, first), 4);
    // The damageable counts but is never reported first; the teammate is skipped.
    EXPECT_EQ(first.collider, enemy.HitCollider());
    EXPECT_FLOAT_EQ(first.distance, 3.0f);
    EXPECT_EQ(crate.damageCalls, 1);
    EXPECT_EQ(mate.damageCalls, 0);
    EXPECT_EQ(enemy.damageCalls, 1);
}
