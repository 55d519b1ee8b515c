// Projectiles and beams fired by real characters in a headless scene: flight, hits, ending, pooling,
// aiming, sounds, and beams growing, being cut and ending with their window.
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene_manager.h"
#include "game/core/audio_manager.h"
#include "game/fight/beam_instance.h"
#include "game/fight/move.h"
#include "game/fight/move_frame_data.h"
#include "game/fight/projectile_instance.h"
#include "game/fight/projectile_pool.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using Tolvern::FightSystem::DeathTypeReference;
using Tolvern::FightSystem::Move;
using Tolvern::FightSystem::ProjectileFrameData;
using Tolvern::FightSystem::ProjectilePool;
using Projectile = Move::MoveInstance::ProjectileInstance;

// The wall box in the obstacle test is put on this layer. ProjectileSetup writes the obstacle
// layer as the literal 4, so the two have to agree or the wall would stop nothing.
constexpr int kWalls = character_test::kWalls;

// The fixture's setup, with walls as projectile obstacles and the floor as projectile ground.
std::string ProjectileSetup() {
    std::string setup = character_test::kSetup;
    // Swaps the opening brace for a brace plus two more fields and a trailing comma. The result is
    // valid JSON only while the fixture's object has at least one field of its own.
    setup.replace(setup.find('{'), 1, R"({"_projectilesObstacle": [4], "_projectilesGroundObstacle": [3], )");
    return setup;
}

// No invincibility after a hit, so that every delivered hit shows in the health.
const char* kShooter = R"({"_stats": {"_health": 100, "_damage": 1, "_forwardSpeed": 5, "_rotationSpeed": 10},
  "_healthType": "Generic", "_defaultTeam": {"_index": 0}, "_invincibilityTime": 0,
  "_idleAnimation": {"_animation": "clips/test_a.json"}})";
// Team 1 against the shooter's team 0 makes this character an enemy. With 100 health, one hit of 5
// damage reads as 95 in the checks.
const char* kTarget = R"({"_stats": {"_health": 100, "_damage": 1, "_forwardSpeed": 5, "_rotationSpeed": 10},
  "_healthType": "Generic", "_defaultTeam": {"_index": 1}, "_invincibilityTime": 0,
  "_idleAnimation": {"_animation": "clips/test_a.json"}})";

// The paths after # name the child objects listed further down, so renaming a child means changing
// its path too. Only the Background source is spatial.
const char* kAudioManager = R"({"name": "AudioManager",
  "components": [{"type": "AudioManager", "_globalChannelBase": "#Sources/Global",
                  "_voiceChannelBase": "#Sources/Voice", "_backgroundChannelBase": "#Sources/Background",
                  "_musicChannel": "#Music"}],
  "children": [{"name": "Sources", "children": [
                  {"name": "Global", "components": [{"type": "AudioSource"}]},
                  {"name": "Voice", "components": [{"type": "AudioSource"}]},
                  {"name": "Background", "components": [{"type": "AudioSource", "spatial": true}]}]},
               {"name": "Music", "components": [{"type": "AudioSource"}]}]})";

// A hit window of the given cast type, radius and record rules; 5 damage, no push, no stun.
std::string HitFrames(const char* castType, float radius, int hitsPerTarget, float frequency) {
    // std::to_string writes 0.5 as 0.500000, which JSON accepts. A hitsPerTarget of 0 sets no
    // limit, and frequency is a wait in seconds between hits on one target, not a rate: the ray
    // test gets 15 damage from three passes with a wait of 0, but 5 with a wait of 5.
    return R"({"_hitData": {"_damage": 5, "_stunTime": 0, "_castType": ")" + std::string(castType) +
           R"(", "_radius": )" + std::to_string(radius) + R"(, "_forces": [0, 0]}, "_hitsPerTarget": )" +
           std::to_string(hitsPerTarget) + R"(, "_hitsFrequency": )" + std::to_string(frequency) + "}";
}

// Runs each test on content registered in memory. A test authors a move with Entry or MakeMove,
// lets a character fire it, then moves time on with Step, where 50 steps make one second.
// Projectile pointers stay readable after the end of a flight because the pool keeps the
// instances, and the tests rely on that when they ask InFlight afterwards.
class ProjectileTest : public character_test::CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so it has to be asked for
        // here before the manager is used.
        if (HasFatalFailure()) return;
        // A manager whose setup names the projectile obstacle layers takes over.
        Content().AddMemoryFile("setup_projectiles.json", ProjectileSetup());
        // The template refers to the setup file by name, so both are registered before the
        // template is loaded below.
        Content().AddMemoryFile("templates/test/projectile_manager.json",
                                R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup_projectiles.json"}]})");
        // Remembered before the member is overwritten, because the old manager is destroyed only
        // once the new one exists.
        engine::GameObject* old = manager->gameObject();
        manager = engine::Instantiate(Scene(), *Load("templates/test/projectile_manager.json"))->GetComponent<GameManager>();
        Scene().Destroy(old);
        RunFrames(1);
        // The frame above lets the destruction happen. If the old manager still held the instance,
        // projectiles would use a setup without the obstacle layers; a failure here keeps the test
        // body from running.
        ASSERT_EQ(GameManager::Instance(), manager);

        // The clip has no tracks and serves only to give moves their length. Beam windows in these
        // tests end by 2.5 s, so the move outlasts them.
        Content().AddMemoryFile("clips/test_long.json", R"({"length": 3.0, "wrapMode": "Once", "tracks": []})");
        Content().AddMemoryFile("characters/test_shooter.json", kShooter);
        Content().AddMemoryFile("characters/test_target.json", kTarget);
        Content().AddMemoryFile("templates/test/shooter.json",
                                character_test::CharacterJson("characters/test_shooter.json", "templates/test/model.json"));
        Content().AddMemoryFile("templates/test/target.json",
                                character_test::CharacterJson("characters/test_target.json", "templates/test/model.json"));
        // The object inside each template carries the same name as the file, which is how Live
        // finds the spawned copies.
        for (const char* name : {"Bolt", "Burst", "Marker", "BeamTail", "BeamBody", "BeamHead"})
            Content().AddMemoryFile(std::string("templates/test/") + name + ".json",
                                    std::string(R"({"name": ")") + name + R"("})");
    }

    const engine::Template* LoadText(const std::string& path, const char* text) {
        Content().AddMemoryFile(path, text);
        return Load(path);
    }
    AudioManager* StartAudio() {
        const engine::Template* t = LoadText("templates/test/audio_manager.json", kAudioManager);
        // Gives null when the template does not load, so callers assert on the result before using
        // it.
        return t ? engine::Instantiate(Scene(), *t)->GetComponent<AudioManager>() : nullptr;
    }

    Character* Shooter(const glm::vec3& at = {0, 0, 0}) { return Spawn("templates/test/shooter.json", at); }
    Character* Target(const glm::vec3& at) { return Spawn("templates/test/target.json", at); }
    static float HealthOf(const Character* c) { return c->Health()->CurrentHealth(); }

    // A 3-s move made of `fields` (its "_projectiles" / "_beams"), loaded under a fresh name.
    const Move* MakeMove(const std::string& fields) {
        const std::string path = "moves/test_" + std::to_string(_moves++) + ".json";
        Content().AddMemoryFile(path, R"({"_id": "Cast", "_animation": "clips/test_long.json", )" + fields + "}");
        const Move* move = Content().Load<Move>(path);
        // Turns each content problem into a test failure with its file and field, so a mistake in
        // the authored JSON shows up as itself and not as a missing projectile.
        if (!move)
            for (const auto& p : Content().Problems()) ADD_FAILURE() << p.file << ": " << p.pointer << ": " << p.message;
        return move;
    }

    // The one projectile entry of a new move: `projectile` holds ProjectileData fields, `extra` more
    // entry fields.
    const ProjectileFrameData& Entry(const std::string& projectile, const std::string& hitFrames,
                                     const std::string& extra = R"("_offset": [0, 1, 0])") {
        // A caller's `extra` replaces the default instead of adding to it, so a test that sets,
        // say, _randomness has to repeat _offset. The returned reference points into the loaded
        // move and is good only as long as that move is.
        const Move* move = MakeMove(R"("_projectiles": [{"_castTime": 0, "_projectile": {)" + projectile +
                                    R"(}, "_hitFrames": )" + hitFrames + ", " + extra + "}]");
        EXPECT_NE(move, nullptr);
        return move->Projectiles().at(0);
    }

    Projectile* Fire(Character* shooter, const ProjectileFrameData& entry) {
        // Goes straight to the character without starting the move, so the projectile can be
        // examined as soon as this returns, before any step.
        return shooter->FireProjectile(entry, DeathTypeReference(0), 0.0f);
    }

    // Steps until `projectile` has ended (at most `limit` steps); the number of steps taken.
    int StepUntilEnded(const Projectile* projectile, int limit = 200) {
        int steps = 0;
        // The limit keeps a projectile that never ends from hanging the run. 200 steps are 4 s; a
        // caller that needs the end to have happened still checks InFlight.
        while (projectile->InFlight() && steps < limit) {
            Step(1);
            ++steps;
        }
        return steps;
    }

    // Active objects of the scene named `name`.
    std::vector<engine::GameObject*> Live(const std::string& name) {
        std::vector<engine::GameObject*> found;
        // Objects that are switched off do not count even if they are still in the scene, so the
        // result tells what is showing and not what exists.
        for (engine::Transform* t : Scene().FindObjectsOfType<engine::Transform>())
            if (t->gameObject()->Name() == name && t->gameObject()->ActiveInHierarchy()) found.push_back(t->gameObject());
        return found;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans the
    // whole life of the sources StartAudio creates.
    engine::AudioSystem audio;

private:
    int _moves = 0;
};

TEST_F(ProjectileTest, SphereWithOneHealthHitsEveryEnemyItTouchesInOneStepThenEndsAStepLater) {
    Character* shooter = Shooter();
    Character* left = Target({-0.7f, 0, 4});
    Character* right = Target({0.7f, 0, 4});
    const ProjectileFrameData& entry =
        Entry(R"("_speed": 10, "_lifeTime": 2, "_health": 1, "_prefab": "templates/test/Bolt.json")",
              HitFrames("Sphere", 0.5f, 1, 0.5f));
    Projectile* bolt = Fire(shooter, entry);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(shooter->Projectiles().size(), 1u);

    // The loop leaves as soon as either enemy is hurt, so the two checks after it also prove that
    // both were hit on the same step. At 0.2 per step this takes about 17 steps, well under the
    // bound of 100.
    int steps = 0;
    while (HealthOf(left) == 100.0f && HealthOf(right) == 100.0f && steps++ < 100) Step(1);
    EXPECT_EQ(HealthOf(left), 95.0f);
    EXPECT_EQ(HealthOf(right), 95.0f);
    // Spent, it stays in flight for one more step with no lifetime left, then ends.
    EXPECT_TRUE(bolt->InFlight());
    EXPECT_EQ(bolt->Health(), 0);
    EXPECT_EQ(bolt->LifeTime(), 0.0f);
    // Taken while the projectile still flies, so that the manager can be asked about it once the
    // flight is over.
    engine::Transform* visual = bolt->Visual();
    ASSERT_NE(visual, nullptr);
    Step(1);
    EXPECT_FALSE(bolt->InFlight());
    EXPECT_TRUE(shooter->Projectiles().empty());
    EXPECT_FALSE(manager->IsSpawned(visual));
    // The additional step in flight must not deliver a second hit.
    EXPECT_EQ(HealthOf(left), 95.0f);
    EXPECT_EQ(HealthOf(right), 95.0f);
}

// A ray reports an enemy on the step it enters it. The enemy is put back in front of the projectile
// after each pass: the records decide whether it is hit again, the health drops on every pass.
TEST_F(ProjectileTest, RayLosesHealthOnEveryReportingStepWhileTheRecordsLimitTheHits) {
    // Three passes are made per case. One hit per target gives 5, no limit and no wait gives 3 x 5
    // = 15, and a wait of 5 s gives 5 because the passes are only about one second apart. That
    // second is longer than the 0.5 s wait of the first case, so there it is the count that stops
    // the later hits.
    struct Case {
        int hitsPerTarget;
        float frequency;
        float expectedDamage;
    } cases[] = {{1, 0.5f, 5.0f}, {0, 0.0f, 15.0f}, {0, 5.0f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hits per target " << c.hitsPerTarget << ", frequency " << c.frequency);
        Character* shooter = Shooter({0, 0, -20});
        Character* enemy = Target({0, 0, -17});
        const ProjectileFrameData& entry =
            Entry(R"("_speed": 2, "_lifeTime": 20, "_health": 10)", HitFrames("Ray", 0.0f, c.hitsPerTarget, c.frequency));
        Projectile* bolt = Fire(shooter, entry);
        for (int pass = 0; pass < 3; ++pass) {
            // In front of the projectile again, 0.3 ahead of its capsule's surface.
            enemy->TeleportBody({0, 0, bolt->Position().z + 0.8f});
            const int health = bolt->Health();
            // At speed 2 a step covers 0.04, so the gap of 0.3 closes in about 8 steps. The bound
            // of 60 only stops the loop if nothing is ever reported.
            for (int i = 0; i < 60 && bolt->Health() == health; ++i) Step(1);
            EXPECT_EQ(bolt->Health(), health - 1) << "pass " << pass;
            // 40 steps cover 1.6, more than the capsule's width of 1.0.
            Step(40);  // through and out of the capsule: nothing more is reported
            EXPECT_EQ(bolt->Health(), health - 1) << "pass " << pass;
        }
        EXPECT_EQ(100.0f - HealthOf(enemy), c.expectedDamage);
        // Seven health and most of the lifetime are left, so the projectile has to be ended by
        // hand before its shooter goes.
        bolt->Destroy();
        Scene().Destroy(shooter->gameObject());
        Scene().Destroy(enemy->gameObject());
        // Lets the destroyed characters leave the scene, so that the next case meets only its own
        // enemy.
        RunFrames(1);
    }
}

TEST_F(ProjectileTest, ObstaclesAndGroundStopOnlyProjectilesThatHitThem) {
    // Each row switches on exactly one of the two flags. The rows that pass through have the wrong
    // flag on, which shows that hitting obstacles and hitting ground are decided separately.
    struct Case {
        const char* name;
        bool hitObstacles;
        bool hitGround;
        bool wall;         // a wall ahead; otherwise the shot dives into the floor
        bool stopsEarly;
    } cases[] = {
        {"wall, hits obstacles", true, false, true, true},
        {"wall, passes obstacles", false, true, true, false},
        {"floor, hits ground", false, true, false, true},
        {"floor, passes ground", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Centred at z 3 and 0.5 thick, the wall has its front face at 2.75, the number used in
        // the position check below.
        engine::BoxCollider* wall = c.wall ? AddBox("Wall", {0, 1, 3}, {6, 4, 0.5f}, kWalls) : nullptr;
        Character* shooter = Shooter();
        const std::string projectile = std::string(R"("_speed": 10, "_lifeTime": 1, "_health": 1, "_hitObstacles": )") +
                                       (c.hitObstacles ? "true" : "false") + R"(, "_hitGround": )" +
                                       (c.hitGround ? "true" : "false") +
                                       R"(, "_destroyEffect": "templates/test/Burst.json")";
        // Into the floor: pitched 30 degrees down from 1 m up, it meets the floor about 1.7 m ahead.
        const std::string extra = c.wall ? R"("_offset": [0, 1, 0])" : R"("_offset": [0, 1, 0], "_rotationOffset": [30, 0, 0])";
        Projectile* bolt = Fire(shooter, Entry(projectile, HitFrames("Sphere", 0.2f, 1, 0.5f), extra));
        // Counted before the flight ends, so that the check below can ask for exactly one new
        // effect.
        const int bursts = static_cast<int>(Live("Burst").size());
        const int steps = StepUntilEnded(bolt);
        EXPECT_FALSE(bolt->InFlight());
        if (c.stopsEarly) {
            // The wall is met after about 2.55 / 0.2 = 13 steps. The dive falls 0.8 before the
            // sphere touches the floor, a path of 1.6 or 8 steps.
            EXPECT_LT(steps, 20);
            if (c.wall) {
                // The sphere's centre stops one radius short of the face. The tolerance of 0.25 is
                // wider than the 0.2 travelled in one step, since contact can fall anywhere within
                // a step.
                EXPECT_NEAR(bolt->Position().z, 2.75f - 0.2f, 0.25f);
            } else {
                EXPECT_NEAR(bolt->Position().y, 0.2f, 0.25f);
            }
        } else {
            EXPECT_GE(steps, 50);  // the whole lifetime
            // One second is 50 steps; one more is allowed because the lifetime is counted down in
            // floats and may be a hair above zero after the fiftieth.
            EXPECT_LE(steps, 51);
        }
        // The destroy effect spawns where the projectile ended, whatever ended it.
        std::vector<engine::GameObject*> burst = Live("Burst");
        ASSERT_EQ(static_cast<int>(burst.size()), bursts + 1);
        EXPECT_LT(glm::length(burst.back()->transform()->Position() - bolt->Position()), 1e-4f);
        // Put away here so that the next case starts without it and the last burst in the list can
        // only be its own.
        manager->Despaw(burst.back());
        Scene().Destroy(shooter->gameObject());
        if (wall) Scene().Destroy(wall->gameObject());
        RunFrames(1);
    }
}

TEST_F(ProjectileTest, PoolHandsOutTheOldestFinishedInstanceFirst) {
    Character* shooter = Shooter();
    const ProjectileFrameData& entry = Entry(R"("_speed": 1, "_lifeTime": 5)", HitFrames("Sphere", 0.2f, 1, 0.5f));
    // A pool of its own, so the counts start at zero whatever other tests left in the shared one.
    ProjectilePool pool;
    Projectile* a = pool.GetProjectile(entry, {}, {0, 0, 1}, *shooter, {}, DeathTypeReference(0), 0.0f);
    Projectile* b = pool.GetProjectile(entry, {}, {0, 0, 1}, *shooter, {}, DeathTypeReference(0), 0.0f);
    EXPECT_NE(a, b);
    // The order of ending is what counts: a ends before b, so a has waited longer and must be
    // handed out first below.
    a->Destroy();
    b->Destroy();
    b->Destroy();  // a second end changes nothing
    // Would be 3 if the repeated end had queued b twice, and b could then be given to two shots at
    // once.
    EXPECT_EQ(pool.AvailableCount(), 2u);
    EXPECT_EQ(pool.GetProjectile(entry, {}, {0, 0, 1}, *shooter, {}, DeathTypeReference(0), 0.0f), a);
    EXPECT_EQ(pool.GetProjectile(entry, {}, {0, 0, 1}, *shooter, {}, DeathTypeReference(0), 0.0f), b);
    // Both finished instances are in use again, so the pool has to make a third. Size counts
    // instances in flight as well as waiting ones.
    Projectile* c = pool.GetProjectile(entry, {}, {0, 0, 1}, *shooter, {}, DeathTypeReference(0), 0.0f);
    EXPECT_TRUE(c != a && c != b);
    EXPECT_EQ(pool.Size(), 3u);
    // A projectile fired from a point is a new instance, and goes to the pool when it ends.
    Projectile* d = pool.NewProjectile(entry, {}, {0, 0, 1}, *shooter, {}, DeathTypeReference(0), 0.0f);
    EXPECT_EQ(pool.Size(), 4u);
    d->Destroy();
    // The other three are still flying, so d is the only one waiting.
    EXPECT_EQ(pool.Oldest(), d);
    // Ends what is still in flight before the local pool goes out of scope.
    for (Projectile* p : {a, b, c}) p->Destroy();
}

TEST_F(ProjectileTest, ExpiredProjectileGoesBackToTheSharedPoolWithItsVisualAndIndicator) {
    Character* shooter = Shooter();
    ProjectilePool& pool = ProjectilePool::ProjectilesPool();
    const ProjectileFrameData& entry =
        Entry(R"("_speed": 5, "_lifeTime": 0.09, "_prefab": "templates/test/Bolt.json",
                 "_landIndicator": "templates/test/Marker.json")",
              HitFrames("Sphere", 0.2f, 1, 0.5f), R"("_offset": [0, 1, 0], "_rotationOffset": [45, 0, 0])");
    Projectile* bolt = Fire(shooter, entry);
    // Read after firing, when the bolt has already left the pool, so its return shows as exactly
    // one more.
    const std::size_t waiting = pool.AvailableCount();
    engine::Transform* visual = bolt->Visual();
    engine::Transform* marker = bolt->LandIndicator();
    ASSERT_NE(visual, nullptr);
    ASSERT_NE(marker, nullptr);
    // The indicator sits where the 45-degree path from 1 m up meets the floor.
    EXPECT_NEAR(marker->Position().z, 1.0f, 0.02f);
    // The shot has not moved yet, so the landing point must have been worked out ahead, at launch.
    EXPECT_NEAR(marker->Position().y, 0.0f, 0.02f);
    Step(4);
    EXPECT_TRUE(bolt->InFlight());
    EXPECT_NEAR(glm::length(visual->Position() - bolt->Position()), 0.0f, 1e-4f);  // drawn where it is
    Step(1);
    EXPECT_FALSE(bolt->InFlight());
    EXPECT_TRUE(shooter->Projectiles().empty());
    EXPECT_EQ(pool.AvailableCount(), waiting + 1);
    EXPECT_FALSE(manager->IsSpawned(visual));
    EXPECT_FALSE(manager->IsSpawned(marker));
    // The next shot reuses a waiting instance rather than making one.
    const std::size_t made = pool.Size();
    // Ended at once; only whether the pool grew matters here.
    Fire(shooter, entry)->Destroy();
    EXPECT_EQ(pool.Size(), made);
}

// The limits are checked on every shot and the width over all 200. Were the spread even, a tenth
// of the shots would fall beyond 12 degrees on each side, so missing one side entirely is
// practically impossible.
TEST_F(ProjectileTest, RandomnessSpreadsTheYawWithinItsDegrees) {
    Character* shooter = Shooter();
    const ProjectileFrameData& entry =
        Entry(R"("_speed": 5, "_lifeTime": 1)", HitFrames("Sphere", 0.2f, 1, 0.5f), R"("_offset": [0, 1, 0], "_randomness": 15)");
    float lowest = 0.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        Projectile* bolt = Fire(shooter, entry);
        const glm::vec3 d = bolt->Direction();
        // The offset has no pitch, so a direction that stays level shows that only the yaw is
        // spread.
        EXPECT_NEAR(d.y, 0.0f, 1e-5f);
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
        // Forward is +z, so x goes first: the angle is 0 straight ahead and positive toward +x.
        const float yaw = std::atan2(d.x, d.z) * engine::math::kRad2Deg;
        EXPECT_LE(std::abs(yaw), 15.0f + 1e-3f);
        lowest = std::min(lowest, yaw);
        highest = std::max(highest, yaw);
        bolt->Destroy();
    }
    EXPECT_LT(lowest, -12.0f);
    EXPECT_GT(highest, 12.0f);
}

TEST_F(ProjectileTest, AimingAndSpawningAtTheTargetTheSweepFinds) {
    struct Case {
        const char* name;
        const char* flags;
        bool target;          // one stands 8 ahead and 2 to the right
        bool atTarget;        // spawned at the target's offset point; otherwise at the shooter's
        bool aimAtBody;       // aimed at the target's body centre; otherwise straight ahead
    } cases[] = {
        // No one ahead: straight ahead from the shooter's own offset point.
        {"spawn at target, none", R"("_spawnAtTarget": true)", false, false, false},
        {"look at target, none", R"("_lookAtTarget": true)", false, false, false},
        {"spawn at target", R"("_spawnAtTarget": true)", true, true, false},
        {"look at target", R"("_lookAtTarget": true)", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* shooter = Shooter();
        // 2 to the side at 8 ahead is about 14 degrees off the shooter's forward, enough to tell
        // aimed shots from straight ones.
        Character* target = c.target ? Target({2, 0, 8}) : nullptr;
        const ProjectileFrameData& entry = Entry(R"("_speed": 10, "_lifeTime": 1)", HitFrames("Sphere", 0.2f, 1, 0.5f),
                                                 std::string(R"("_offset": [0, 1, 0.5], )") + c.flags);
        Projectile* bolt = Fire(shooter, entry);
        const glm::vec3 offset(0, 1, 0.5f);
        // The same offset is taken in the space of whichever character the shot starts from: (0,
        // 1, 0.5) at the shooter, around (2, 1, 8.5) at the target.
        const glm::vec3 position = (c.atTarget ? target : shooter)->transform()->TransformPoint(offset);
        EXPECT_LT(glm::length(bolt->Position() - position), 1e-5f);
        EXPECT_NEAR(bolt->Position().x, c.atTarget ? 2.0f : 0.0f, 1e-3f);
        // A shot that spawns at the target keeps flying along +z; only looking at the target turns
        // it.
        const glm::vec3 aim =
            c.aimAtBody ? glm::normalize(target->BodyCenterPosition() - position) : glm::vec3(0, 0, 1);
        EXPECT_LT(glm::length(bolt->Direction() - aim), 1e-5f);
        if (c.aimAtBody) {
            // Aimed from the offset point, x comes to about 2 / 7.8 = 0.26. Without this check a
            // target straight ahead would let an unaimed shot pass.
            EXPECT_GT(aim.x, 0.2f);  // really turned toward the target
        }
        bolt->Destroy();
        Scene().Destroy(shooter->gameObject());
        if (target) Scene().Destroy(target->gameObject());
        RunFrames(1);
    }
}

// The quarter turn separates the two rules. The offset stays in world axes, giving (5, 1, 5.5);
// turned with the shooter it would give (5.5, 1, 5). The direction does follow the shooter, whose
// forward is now +x.
TEST_F(ProjectileTest, FiredFromAPointItStartsAtThePointPlusTheWorldOffset) {
    Character* shooter = Shooter();
    shooter->transform()->SetRotation(engine::math::Yaw(90.0f));
    const ProjectileFrameData& entry =
        Entry(R"("_speed": 10, "_lifeTime": 1)", HitFrames("Sphere", 0.2f, 1, 0.5f), R"("_offset": [0, 1, 0.5])");
    // The instance has to be finished before the next shot, or there would be nothing to reuse and
    // the pool would have to grow.
    Fire(shooter, entry)->Destroy();  // one instance waits in the pool
    ASSERT_GT(ProjectilePool::ProjectilesPool().AvailableCount(), 0u);
    const std::size_t made = ProjectilePool::ProjectilesPool().Size();
    Projectile* orb = shooter->FireProjectile(entry, DeathTypeReference(0), 0.0f, {5, 0, 5});
    // The waiting instance: nothing piles up shot after shot.
    EXPECT_EQ(ProjectilePool::ProjectilesPool().Size(), made);
    EXPECT_LT(glm::length(orb->Position() - glm::vec3(5, 1, 5.5f)), 1e-5f);
    EXPECT_LT(glm::length(orb->Direction() - glm::vec3(1, 0, 0)), 1e-5f);  // the shooter's forward
    EXPECT_EQ(shooter->Projectiles().back(), orb);
    orb->Destroy();
}

TEST_F(ProjectileTest, ImpactSoundPlaysWhereTheProjectileIs) {
    // Started before the shot, so that the manager is there when the impact asks for its sound.
    AudioManager* audioManager = StartAudio();
    ASSERT_NE(audioManager, nullptr);
    ASSERT_EQ(AudioManager::Instance(), audioManager);
    // Standing at x -3 and firing from height 1 keeps the whole flight at least 3.16 from the
    // origin, so a sound left at the origin cannot pass the last check.
    Character* shooter = Shooter({-3, 0, 0});
    Target({-3, 0, 5});
    const ProjectileFrameData& entry =
        Entry(R"("_speed": 10, "_lifeTime": 2, "_collisionAudio": {"_clip": "sounds/bolt_impact.json"})",
              HitFrames("Sphere", 0.3f, 1, 0.5f));
    Projectile* bolt = Fire(shooter, entry);
    while (bolt->Health() > 0 && bolt->InFlight()) Step(1);
    const engine::AudioClip* impact = Content().Load<engine::AudioClip>("sounds/bolt_impact.json");
    ASSERT_NE(impact, nullptr);
    const AudioManager::AudioChannel& global = audioManager->GlobalChannel();
    engine::AudioSource* source = nullptr;
    // Which source plays the sound is the manager's choice, so the busy ones are searched for the
    // clip. Comparing pointers relies on the content giving the same clip for the same path.
    for (int index : global.BusySources())
        if (global.Source(index)->Clip() == impact) source = global.Source(index);
    ASSERT_NE(source, nullptr);
    EXPECT_LT(glm::length(source->transform()->Position() - bolt->Position()), 1e-4f);
    EXPECT_GT(glm::length(source->transform()->Position()), 3.0f);  // not the world origin
}

TEST_F(ProjectileTest, BackgroundSoundEndsWithTheProjectileAndWithItsScene) {
    AudioManager* audioManager = StartAudio();
    ASSERT_NE(audioManager, nullptr);
    Character* shooter = Shooter();
    const ProjectileFrameData& entry =
        Entry(R"("_speed": 1, "_lifeTime": 10, "_prefab": "templates/test/Bolt.json",
                 "_spawnAudio": {"_clip": "sounds/bolt_impact.json", "_channel": "Background"})",
              HitFrames("Sphere", 0.2f, 1, 0.5f));

    // Ended in flight: the sound that followed its visual goes.
    Projectile* first = Fire(shooter, entry);
    // Asserted and not just expected, because the next line reads the first element.
    ASSERT_EQ(audioManager->BackgroundObjects().size(), 1u);
    EXPECT_EQ(audioManager->BackgroundObjects()[0]._object.Get(), first->Visual());
    first->Destroy();
    EXPECT_TRUE(audioManager->BackgroundObjects().empty());

    // Alive at a scene change: ended with its owner, its sound gone, back in the pool.
    Projectile* second = Fire(shooter, entry);
    Step(2);
    ASSERT_EQ(audioManager->BackgroundObjects().size(), 1u);
    Scenes().RegisterScene("Next", [](engine::Scene&) {});
    // The new scene is empty, so the shooter goes away with the old one while its projectile is
    // still in flight.
    ASSERT_TRUE(Scenes().LoadSceneImmediate("Next"));
    EXPECT_FALSE(second->InFlight());
    EXPECT_EQ(second->Owner(), nullptr);
    RunSeconds(0.6f);  // a background sort
    EXPECT_TRUE(audioManager->BackgroundObjects().empty());
    // The slots are asked as well as the list, since a slot that kept its object would point at
    // something from the old scene.
    for (int slot = 0; slot < AudioManager::kBackgroundSources; ++slot)
        EXPECT_EQ(audioManager->ClosestBackground(slot), nullptr);
}

// The owner goes in the middle of both flights: the bolt has 10 s to live and the beam's window
// runs to 2.5 s, so neither could have ended by itself after three steps.
TEST_F(ProjectileTest, DestroyedOwnerEndsItsProjectilesAndBeams) {
    Character* shooter = Shooter();
    const Move* move = MakeMove(R"("_beams": [{"_start": 0, "_end": 2.5, "_beam": {"_speed": 10,
        "_head": "templates/test/BeamHead.json"}, "_offset": [0, 1, 0], "_hitFrames": )" +
                                HitFrames("Ray", 0.0f, 0, 0.1f) + "}]");
    const ProjectileFrameData& entry =
        Entry(R"("_speed": 1, "_lifeTime": 10, "_prefab": "templates/test/Bolt.json")", HitFrames("Sphere", 0.2f, 1, 0.5f));
    Projectile* bolt = Fire(shooter, entry);
    shooter->MoveInstance().SetMove(*move);
    Step(3);
    ASSERT_EQ(shooter->BeamCount(), 1u);
    engine::Transform* visual = bolt->Visual();
    std::vector<engine::GameObject*> heads = Live("BeamHead");
    // Makes sure the head was there at all, otherwise finding none at the end would prove nothing.
    ASSERT_EQ(heads.size(), 1u);
    Scene().Destroy(shooter->gameObject());
    RunFrames(1);
    EXPECT_FALSE(bolt->InFlight());
    EXPECT_EQ(bolt->Owner(), nullptr);
    EXPECT_FALSE(manager->IsSpawned(visual));
    EXPECT_TRUE(Live("BeamHead").empty());
}

// Adds beams, which are driven by a running move and not fired directly. Cast only sets the move,
// so a test has to step at least once before a beam exists.
class BeamTest : public ProjectileTest {
protected:
    // A move with beams authored as `beams` (a JSON array's inside), started on `shooter`.
    void Cast(Character* shooter, const std::string& beams) {
        const Move* move = MakeMove(R"("_beams": [)" + beams + "]");
        ASSERT_NE(move, nullptr);
        shooter->MoveInstance().SetMove(*move);
    }
    // The window is in seconds of the move. Speed 10 lengthens the beam by 0.2 per step, and the
    // hit rules allow unlimited hits on a target, 0.1 s apart.
    static std::string Beam(float start, float end) {
        return R"({"_start": )" + std::to_string(start) + R"(, "_end": )" + std::to_string(end) +
               R"(, "_beam": {"_speed": 10, "_tail": "templates/test/BeamTail.json", "_body": "templates/test/BeamBody.json",
               "_head": "templates/test/BeamHead.json"}, "_offset": [0, 1, 0], "_hitFrames": )" +
               HitFrames("Ray", 0.0f, 0, 0.1f) + "}";
    }
    // The beam's length as drawn: from the tail to the head.
    float DrawnLength() {
        std::vector<engine::GameObject*> tail = Live("BeamTail");
        std::vector<engine::GameObject*> head = Live("BeamHead");
        // More than one tail or head would mean that parts of an earlier beam were left behind.
        // The -1 also fails every length check made with it.
        if (tail.size() != 1 || head.size() != 1) {
            ADD_FAILURE() << tail.size() << " tails, " << head.size() << " heads";
            return -1.0f;
        }
        return glm::length(head[0]->transform()->Position() - tail[0]->transform()->Position());
    }
};

TEST_F(BeamTest, GrowsBySpeedAndIsCutBackToTheEnemyItStrikes) {
    Character* shooter = Shooter();
    Cast(shooter, Beam(0.0f, 2.5f));
    Step(1);  // the move's first step makes the beam
    ASSERT_EQ(shooter->BeamCount(), 1u);
    // The beam starts with no length on the step that makes it, so the 50 steps that follow give
    // exactly 50 x 0.2 = 10.
    Step(50);  // one second of growth
    EXPECT_NEAR(DrawnLength(), 10.0f, 1e-3f);
    const std::vector<engine::GameObject*> body = Live("BeamBody");
    ASSERT_EQ(body.size(), 1u);
    // The body is stretched along z, its scale being the beam's length.
    EXPECT_NEAR(body[0]->transform()->LocalScale().z, 10.0f, 1e-3f);

    // An enemy whose capsule's front is 4 ahead of the origin.
    Character* enemy = Target({0, 0, 4.5f});
    // The enemy appears inside a beam already 10 long, so this tests cutting back and not merely
    // growth that stops.
    Step(5);
    EXPECT_NEAR(DrawnLength(), 4.0f, 0.05f);
    const float hurt = 100.0f - HealthOf(enemy);
    EXPECT_GT(hurt, 0.0f);
    Step(25);  // it stays cut while the enemy waits out its cooldowns, and hits again after them
    EXPECT_NEAR(DrawnLength(), 4.0f, 0.05f);
    // 25 steps are 0.5 s, room for five hits 0.1 s apart. Four are asked for, because rounding may
    // stretch a wait from 5 steps to 6, which still fits four times.
    EXPECT_GE(100.0f - HealthOf(enemy), hurt + 5.0f * 4.0f);
}

TEST_F(BeamTest, EndsOnTheFirstStepAfterItsWindowWhileTheMoveRuns) {
    Character* shooter = Shooter();
    Cast(shooter, Beam(0.0f, 0.5f));
    Step(1);
    ASSERT_EQ(shooter->BeamCount(), 1u);
    while (shooter->MoveInstance().Lifetime() <= 0.5f) Step(1);
    // The loop stops on the first step whose lifetime is past 0.5, and the beam is still there on
    // it. It goes on the step after, so code that counts beams must allow for that one step.
    EXPECT_EQ(shooter->BeamCount(), 1u);
    Step(1);
    EXPECT_EQ(shooter->BeamCount(), 0u);
    // The move runs for 3 s, so it was the window that ended the beam.
    EXPECT_TRUE(shooter->MoveInstance().Executing());
    EXPECT_TRUE(Live("BeamHead").empty());
    EXPECT_TRUE(Live("BeamBody").empty());
    EXPECT_TRUE(Live("BeamTail").empty());
}

TEST_F(BeamTest, ALaterBeamOfTheSameMoveFiresAfterTheFirstEnded) {
    Character* shooter = Shooter();
    // The checks fall at 0.42, 0.6 and 0.9 s, away from the edges of both windows, because a beam
    // outlives its window by a step.
    Cast(shooter, Beam(0.0f, 0.3f) + ", " + Beam(0.5f, 0.8f));
    Step(1);
    EXPECT_EQ(shooter->BeamCount(), 1u);
    while (shooter->MoveInstance().Lifetime() < 0.42f) Step(1);
    EXPECT_EQ(shooter->BeamCount(), 0u);
    while (shooter->MoveInstance().Lifetime() < 0.6f) Step(1);
    EXPECT_EQ(shooter->BeamCount(), 1u);
    // DrawnLength also fails unless there is exactly one tail and one head, so this shows that the
    // first beam's parts are gone.
    EXPECT_GT(DrawnLength(), 0.0f);
    while (shooter->MoveInstance().Lifetime() < 0.9f) Step(1);
    EXPECT_EQ(shooter->BeamCount(), 0u);
}

TEST_F(BeamTest, CancellingTheMoveEndsTheBeam) {
    Character* shooter = Shooter();
    Cast(shooter, Beam(0.0f, 2.5f));
    Step(5);
    ASSERT_EQ(shooter->BeamCount(), 1u);
    shooter->MoveInstance().Cancel();
    // The window is open until 2.5 s, so only the cancel can end the beam. It is given one step to
    // do so.
    Step(1);
    EXPECT_EQ(shooter->BeamCount(), 0u);
    EXPECT_TRUE(Live("BeamHead").empty());
}

}  // namespace
