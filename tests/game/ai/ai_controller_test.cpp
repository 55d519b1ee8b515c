// AiController: its decisions (distance bands, facing, fallback, revenge, followers, combos), its
// use of the navigation agent, its events, and a chase across a baked floor. Decision tests call
// the controller's physics step directly, so the attack input it chose is still there to read (the
// frame update would hand it to the character and clear it).
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "game/ai/ai_controller.h"
#include "game/ai/ai_controller_data.h"
#include "game/fight/hit_data.h"
#include "game/fight/move.h"
#include "game/progression/player_stats.h"
#include "tests/game/characters/character_test_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

using character_test::CharacterFixture;
using Tolvern::FightSystem::HitData;
using Tolvern::FightSystem::Move;
using Input = Tolvern::FightSystem::inputType;
using State = AiController::aiState;

// Moves by ideal distance: near 1 (squared 1), mid 2 (squared 4), huge 100 (squared 10000, never
// chosen), guard 1 but shield-only. "near" chains into "mid" with AttackB during its first 0.5 s.
const char* kNear = R"({"_id": "Near", "_animation": "clips/test_c.json", "_idealDistance": 1.0,
  "_chainMoves": [{"_minTime": 0.0, "_maxTime": 0.5, "_input": "AttackB", "_move": "moves/ai_mid.json"}]})";
const char* kMid = R"({"_id": "Mid", "_animation": "clips/test_c.json", "_idealDistance": 2.0})";
const char* kHuge = R"({"_id": "Huge", "_animation": "clips/test_c.json", "_idealDistance": 100.0})";
const char* kGuard =
    R"({"_id": "Guard", "_animation": "clips/test_c.json", "_idealDistance": 1.0, "_shieldOnly": true})";

std::string FighterData(const std::string& attacks) {
    return R"({"_stats": {"_health": 10, "_damage": 1, "_forwardSpeed": 4, "_rotationSpeed": 10, "_movementDrag": 5},
      "_healthType": "Generic", "_defaultTeam": {"_index": 1}, "_experience": 7,
      "_idleAnimation": {"_animation": "clips/test_a.json"}, "_walkAnimation": {"_animation": "clips/test_b.json"},
      "_hurtAnimation": {"_animation": "clips/test_c.json"}, )" +
           attacks + "}";
}

class AiControllerTest : public CharacterFixture {
protected:
    void SetUp() override {
        engine::NavMesh::RemoveAllNavMeshData();
        CharacterFixture::SetUp();
        Content().AddMemoryFile("moves/ai_near.json", kNear);
        Content().AddMemoryFile("moves/ai_mid.json", kMid);
        Content().AddMemoryFile("moves/ai_huge.json", kHuge);
        Content().AddMemoryFile("moves/ai_guard.json", kGuard);
        Content().AddMemoryFile(
            "characters/ai_fighter.json",
            FighterData(R"("_attack1": "moves/ai_near.json", "_attack2": "moves/ai_mid.json",
                                               "_attack3": "moves/ai_huge.json", "_attack4": "moves/ai_guard.json")"));
        Content().AddMemoryFile("characters/ai_fifth.json",
                                FighterData(R"("_attack5": "moves/ai_mid.json")"));
        Content().AddMemoryFile("characters/ai_leader.json",
                                R"({"_stats": {"_health": 10, "_forwardSpeed": 4, "_rotationSpeed": 10},
                                    "_defaultTeam": {"_index": 0}, "_idleAnimation": {"_animation": "clips/test_a.json"}})");
    }

    void TearDown() override {
        CharacterFixture::TearDown();
        engine::NavMesh::RemoveAllNavMeshData();
    }

    // A fighter (or `data`) driven by an AiController with the tuning `aiJson`, started.
    AiController* SpawnAi(const std::string& aiJson, const glm::vec3& at,
                          const std::string& data = "characters/ai_fighter.json") {
        const std::string n = std::to_string(_spawned++);
        Content().AddMemoryFile("ai/test_" + n + ".json", aiJson);
        std::string tmpl = character_test::CharacterJson(data, "templates/test/model.json");
        const std::string tail = R"("_stepHeight": 0.3}}])";
        tmpl.replace(tmpl.find(tail), tail.size(),
                     R"("_stepHeight": 0.3}}, {"type": "AiController", "_defaultAiData": "ai/test_)" + n +
                         R"(.json"}])");
        Content().AddMemoryFile("templates/test/ai_" + n + ".json", tmpl);
        Character* c = Spawn("templates/test/ai_" + n + ".json", at);
        return c ? c->gameObject()->GetComponent<AiController>() : nullptr;
    }

    // A plain character on the player's team (the AI's target).
    Character* SpawnTarget(const glm::vec3& at) {
        Character* c = Spawn("templates/test/walker.json", at);
        c->SetTeam(0);
        return c;
    }

    // Bakes the navigation mesh of the floor and of whatever was put under it.
    engine::NavMeshSurface* Bake() {
        auto* surface = floor->gameObject()->AddComponent<engine::NavMeshSurface>();
        surface->SetLayerMask(1u << character_test::kTerrain | 1u << character_test::kWalls);
        surface->BuildNavMesh();
        return surface;
    }

    static void Place(Character* c, const glm::vec3& at) { c->TeleportBody(at); }
    static void Provoke(AiController* ai, Character* attacker) { ai->ReactDamage(attacker, HitData()); }
    const Move* LoadMove(const std::string& path) { return Content().Load<Move>(path); }

    static float GroundDistance(const glm::vec3& a, const glm::vec3& b) {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }

private:
    int _spawned = 0;
};

const char* kFighterAi = R"({"_attackDistance": 3.0, "_attackRate": 0.0, "_revengeChance": 1.0})";

// ---- the data asset ----

TEST_F(AiControllerTest, DataKeepsDistancesSquaredAndDrawsDelaysInTheirRange) {
    Content().AddMemoryFile("ai/squares.json", R"({"_attackDistance": 3.0, "_leaderDistance": 1.5,
        "_thinkRate": 0.8, "_attackRate": 2.0, "_comboSpeed": 0.4})");
    const AiControllerData* data = Content().Load<AiControllerData>("ai/squares.json");
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->AttackDistance(), 9.0f);
    EXPECT_FLOAT_EQ(data->LeaderDistance(), 2.25f);
    EXPECT_FLOAT_EQ(AiControllerData().LeaderDistance(), 4.0f);  // a new asset's default
    for (int i = 0; i < 50; ++i) {
        const float think = data->GenerateThinkRate();
        const float attack = data->GenerateAttackRate();
        const float combo = data->GenerateComboRate();
        EXPECT_TRUE(think >= 0.4f && think <= 0.8f) << think;
        EXPECT_TRUE(attack >= 1.0f && attack <= 2.0f) << attack;
        EXPECT_TRUE(combo >= 0.2f && combo <= 0.4f) << combo;
    }
}

TEST_F(AiControllerTest, BrokenDataIsRefusedNamingFileAndField) {
    const struct {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"_comboEfficiency": 1.5})", "_comboEfficiency"},
        {R"({"_revengeChance": -0.1})", "_revengeChance"},
        {R"({"_fallbackFactor": 2})", "_fallbackFactor"},
        {R"({"_thinkRate": -1})", "_thinkRate"},
        {R"({"_attackDistance": -2})", "_attackDistance"},
        {R"({"_neutral": "yes"})", "_neutral"},
        {R"({"_detectionRange": 5, "_atackRate": 1})", "_atackRate"},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string path = "ai/broken_" + std::to_string(i++) + ".json";
        Content().AddMemoryFile(path, c.json);
        Content().ClearProblems();
        EXPECT_EQ(Content().Load<AiControllerData>(path), nullptr) << c.json;
        bool named = false;
        for (const auto& p : Content().Problems())
            named = named ||
                    (p.file.find(path) != std::string::npos && p.pointer.find(c.field) != std::string::npos);
        EXPECT_TRUE(named) << c.json;
    }
}

TEST_F(AiControllerTest, ShippedAiCharactersCarryAControllerWithTheirData) {
    for (const char* path : {"templates/characters/grunt.json", "templates/characters/heavy.json",
                             "templates/characters/archer.json", "templates/characters/ally_grunt.json"}) {
        const engine::Template* t = Load(path);
        ASSERT_NE(t, nullptr) << path;
        engine::GameObject* o = engine::Instantiate(Scene(), *t, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        const AiController* ai = o->GetComponent<AiController>();
        ASSERT_NE(ai, nullptr) << path;
        EXPECT_NE(ai->DefaultAiData().Get(), nullptr) << path;
        EXPECT_NE(ai->Agent(), nullptr) << path;  // added when the template has none
    }
}

// ---- choosing a move by distance ----

TEST_F(AiControllerTest, DistanceBandsChooseAMoveWhoseIdealDistanceSuitsOrChase) {
    Bake();
    AiController* ai = SpawnAi(kFighterAi, {0, 0, 0});
    Character* target = SpawnTarget({5, 0, 0});
    ASSERT_NE(ai, nullptr);
    // d = distance^2 - 0.25 (the target's capsule radius squared) against attack distance 9 and
    // the ideal distances 1 (AttackA), 4 (AttackB) and 10000 (AttackC, never usable); the
    // shield-only AttackD is out while the fighter has no shield.
    const struct {
        float distance;
        State state;
        std::set<Input> inputs;
    } cases[] = {
        {0.8f, State::Attack, {Input::AttackA, Input::AttackB}},  // d 0.39: both near moves
        {1.5f, State::Attack, {Input::AttackB}},                  // d 2.0
        {2.05f, State::Attack, {Input::AttackB}},                 // d 3.95: only with the radius taken off
        {2.5f, State::Chase, {}},                                 // d 6.0: in range, but no move suits
        {3.4f, State::Chase, {}},                                 // d 11.3: out of range
    };
    for (const auto& c : cases) {
        target->transform()->SetPosition({c.distance, 0, 0});
        std::set<Input> seen;
        for (int i = 0; i < 30; ++i) {
            Provoke(ai, target);
            ai->ManagedFixedUpdate();
            EXPECT_EQ(ai->State(), c.state) << c.distance;
            seen.insert(ai->MoveType());
            // Hand the input over (clearing it); a move it starts would hold later decisions.
            ai->ManagedUpdate();
            ai->GetCharacter()->MoveInstance().Cancel();
        }
        if (c.state == State::Chase) {
            EXPECT_EQ(seen, std::set<Input>{Input::None}) << c.distance;
            EXPECT_TRUE(ai->HaveDestination()) << c.distance;
            EXPECT_LT(GroundDistance(ai->Agent()->Destination(), target->transform()->Position()), 0.6f);
        } else {
            EXPECT_EQ(seen, c.inputs) << c.distance;
            EXPECT_EQ(ai->MoveInput(), glm::vec2(0.0f)) << c.distance;
        }
    }
}

TEST_F(AiControllerTest, AnAttackerTurnsToFaceItsEnemy) {
    Bake();
    // A long attack rate: it stands in the attack state, facing its enemy, without striking.
    AiController* ai =
        SpawnAi(R"({"_attackDistance": 3.0, "_attackRate": 100.0, "_revengeChance": 1.0})", {0, 0, 0});
    Character* target = SpawnTarget({1.5f, 0, 0});
    Character* self = ai->GetCharacter();
    Provoke(ai, target);
    // The fighter starts facing +z; each place is away from where it looked before.
    const glm::vec3 places[] = {{1.5f, 0, 0}, {-1.5f, 0, 0}, {0, 0, -1.5f}, {1.0f, 0, -1.1f}};
    for (const glm::vec3& at : places) {
        SCOPED_TRACE(at.x);
        SCOPED_TRACE(at.z);
        Place(target, at);
        RunSeconds(1.0f);
        ASSERT_EQ(ai->State(), State::Attack);
        const glm::vec3 toEnemy = target->transform()->Position() - self->transform()->Position();
        const glm::vec3 flat = glm::normalize(glm::vec3(toEnemy.x, 0.0f, toEnemy.z));
        EXPECT_GT(glm::dot(self->Forward(), flat), 0.99f);
    }
}

TEST_F(AiControllerTest, MovesOnCooldownAreSkippedAndTheFifthAttackAnswersWithAttackE) {
    Bake();
    AiController* ai = SpawnAi(kFighterAi, {0, 0, 0});
    AiController* fifth = SpawnAi(kFighterAi, {0, 0, 3}, "characters/ai_fifth.json");
    Character* target = SpawnTarget({0.8f, 0, 0});
    ai->GetCharacter()->StartMoveCooldown(LoadMove("moves/ai_near.json"), 5.0f);
    for (int i = 0; i < 20; ++i) {
        Provoke(ai, target);
        ai->ManagedFixedUpdate();
        EXPECT_EQ(ai->MoveType(), Input::AttackB);
        ai->ManagedUpdate();
        ai->GetCharacter()->MoveInstance().Cancel();
    }
    Place(target, {0.8f, 0, 3});
    Provoke(fifth, target);
    fifth->ManagedFixedUpdate();
    EXPECT_EQ(fifth->State(), State::Attack);
    EXPECT_EQ(fifth->MoveType(), Input::AttackE);
}

TEST_F(AiControllerTest, AttackRateHoldsBackTheNextAttackWithoutLeavingAttack) {
    Bake();
    AiController* ai =
        SpawnAi(R"({"_attackDistance": 3.0, "_attackRate": 1.0, "_revengeChance": 1.0})", {0, 0, 0});
    Character* target = SpawnTarget({1.5f, 0, 0});
    Provoke(ai, target);
    int attacks = 0;
    for (int i = 0; i < 20; ++i) {  // 0.4 s, shorter than the shortest drawn delay (0.5 s)
        ai->ManagedFixedUpdate();
        EXPECT_EQ(ai->State(), State::Attack);
        attacks += ai->MoveType() != Input::None ? 1 : 0;
        ai->ManagedUpdate();  // hands the input over and clears it
    }
    // The attack timer starts with a drawn delay too, so at most one attack in that time.
    EXPECT_LE(attacks, 1);
}

// ---- falling back ----

TEST_F(AiControllerTest, TooCloseFallsBackToTheAttackDistanceOnlyOncePerRate) {
    Bake();
    AiController* ai = SpawnAi(R"({"_attackDistance": 3.0, "_attackRate": 0.0, "_revengeChance": 1.0,
        "_fallback": true, "_fallbackFactor": 0.5, "_fallbackRate": 1.0})",
                               {0, 0, 0});
    Character* target = SpawnTarget({1, 0, 0});  // d = 0.75 < 9 x 0.5
    Provoke(ai, target);
    ai->ManagedFixedUpdate();
    ASSERT_EQ(ai->State(), State::Fallback);
    ASSERT_TRUE(ai->HaveDestination());
    EXPECT_NEAR(GroundDistance(ai->Agent()->Destination(), target->transform()->Position()), 3.0f, 0.3f);
    EXPECT_EQ(ai->MoveType(), Input::None);

    // Still on the way: it keeps falling back.
    ai->ManagedFixedUpdate();
    EXPECT_EQ(ai->State(), State::Fallback);

    // Arrived (the agent stands at the end of its path) within the rate: the fallback is over, a
    // second one is refused, and the near move is used instead.
    ai->Agent()->Warp(ai->Agent()->Destination());
    ai->ManagedFixedUpdate();
    EXPECT_EQ(ai->State(), State::Attack);
    EXPECT_NE(ai->MoveType(), Input::None);
}

// ---- revenge, neutrality ----

TEST_F(AiControllerTest, RevengeTurnsOnTheAttackerByChance) {
    Bake();
    const struct {
        const char* ai;
        bool revenge;
    } cases[] = {
        {R"({"_revengeChance": 1.0, "_attackDistance": 3.0})", true},
        {R"({"_revengeChance": 0.0, "_attackDistance": 3.0})", false},
        {R"({"_revengeChance": 1.0, "_attackDistance": 3.0, "_neutral": true})", true},
        {R"({"_revengeChance": 0.0, "_attackDistance": 3.0, "_neutral": true})", false},
    };
    float z = 0.0f;
    for (const auto& c : cases) {
        AiController* ai = SpawnAi(c.ai, {0, 0, z});
        Character* first = SpawnTarget({6, 0, z});
        Character* second = SpawnTarget({-6, 0, z});
        z += 6.0f;
        // Through the character's damage event, as the combat code raises it.
        ai->GetCharacter()->OnDamage.Raise(first, HitData());
        // An idle controller turns on its attacker at once.
        EXPECT_EQ(ai->State(), c.revenge ? State::Attack : State::Idle) << c.ai;
        for (int i = 0; i < 10; ++i) ai->ManagedFixedUpdate();
        if (!c.revenge) {
            EXPECT_EQ(ai->Enemy(), nullptr) << c.ai;
            EXPECT_EQ(ai->State(), State::Idle) << c.ai;
            EXPECT_FALSE(ai->HaveDestination()) << c.ai;
            continue;
        }
        EXPECT_EQ(ai->Enemy(), first) << c.ai;
        EXPECT_EQ(ai->State(), State::Chase) << c.ai;
        // A new attacker takes the old one's place; the path target is dropped until the next
        // decision, and a chase stays a chase until then.
        ai->GetCharacter()->OnDamage.Raise(second, HitData());
        EXPECT_EQ(ai->Enemy(), second) << c.ai;
        EXPECT_FALSE(ai->HaveDestination()) << c.ai;
        EXPECT_EQ(ai->State(), State::Chase) << c.ai;
        // Without an attacker nothing happens.
        ai->GetCharacter()->OnDamage.Raise(nullptr, HitData());
        EXPECT_EQ(ai->Enemy(), second) << c.ai;
    }
}

TEST_F(AiControllerTest, ADeadEnemyIsDroppedAndTheControllerGoesIdle) {
    Bake();
    AiController* ai = SpawnAi(kFighterAi, {0, 0, 0});
    Character* target = SpawnTarget({1.5f, 0, 0});
    Provoke(ai, target);
    ai->ManagedFixedUpdate();
    ASSERT_EQ(ai->State(), State::Attack);
    target->Health()->Die();
    ai->ManagedFixedUpdate();
    EXPECT_EQ(ai->State(), State::Idle);
    EXPECT_EQ(ai->Enemy(), nullptr);
    EXPECT_EQ(ai->MoveInput(), glm::vec2(0.0f));
}

// ---- combos ----

TEST_F(AiControllerTest, CombosAreOfferedOnlyInsideAnOpenChainWindow) {
    Bake();
    const struct {
        const char* ai;
        float clock;  // the running move's clock when the step runs
        Input expected;
    } cases[] = {
        {R"({"_comboEfficiency": 1.0, "_comboSpeed": 0.0, "_revengeChance": 1.0, "_attackDistance": 3.0})",
         0.1f, Input::AttackB},
        {R"({"_comboEfficiency": 1.0, "_comboSpeed": 0.0, "_revengeChance": 1.0, "_attackDistance": 3.0})",
         0.7f, Input::None},  // window closed at 0.5 s
        {R"({"_comboEfficiency": 0.0, "_comboSpeed": 0.0, "_revengeChance": 1.0, "_attackDistance": 3.0})",
         0.1f, Input::None},  // never tries
    };
    float z = 0.0f;
    for (const auto& c : cases) {
        AiController* ai = SpawnAi(c.ai, {0, 0, z});
        Character* target = SpawnTarget({0.8f, 0, z});
        z += 4.0f;
        Provoke(ai, target);
        // Every step while the window is open offers the chain input (combo speed 0). The move is
        // started again each time: the handed-over input may chain into the next one.
        for (int i = 0; i < 3; ++i) {
            ai->GetCharacter()->MoveInstance().SetMove(*LoadMove("moves/ai_near.json"));
            ai->GetCharacter()->MoveInstance().Tick(c.clock);
            ai->ManagedFixedUpdate();
            EXPECT_EQ(ai->MoveType(), c.expected) << c.ai << " at " << c.clock;
            EXPECT_EQ(ai->State(), State::Attack);
            ai->ManagedUpdate();
        }
    }
}

// ---- followers ----

TEST_F(AiControllerTest, FollowerDetectsEnemiesAroundItsLeaderOnly) {
    Bake();
    Character* leader = Spawn("templates/test/units.json", {0, 0, 0});
    AiController* ally =
        SpawnAi(R"({"_detectionRange": 5.0, "_detectionRate": 0.0, "_followRate": 10.0})", {1, 0, 0});
    ally->GetCharacter()->SetLeader(leader);
    ASSERT_EQ(ally->GetCharacter()->Team(), 0);                        // the leader's team
    Character* far = Spawn("templates/test/walker.json", {12, 0, 0});  // enemy team, out of range
    for (int i = 0; i < 5; ++i) ally->ManagedFixedUpdate();
    EXPECT_EQ(ally->Enemy(), nullptr);  // neither itself nor its leader, nor the far enemy

    Character* near = Spawn("templates/test/walker.json", {-3, 0, 0});
    for (int i = 0; i < 3; ++i) ally->ManagedFixedUpdate();
    EXPECT_EQ(ally->Enemy(), near);
    EXPECT_NE(ally->State(), State::Idle);
    (void)far;
}

TEST_F(AiControllerTest, FollowerWalksBackToItsLeaderAndJoinsItOnRoomEntry) {
    Bake();
    Character* leader = Spawn("templates/test/units.json", {0, 0, 0});
    AiController* ally =
        SpawnAi(R"({"_leaderDistance": 2.0, "_followRate": 0.2, "_thinkRate": 0.2})", {10, 0, 0});
    ally->GetCharacter()->SetLeader(leader);
    RunSeconds(5.0f);
    EXPECT_LT(GroundDistance(ally->GetCharacter()->transform()->Position(), leader->transform()->Position()),
              3.0f);

    // Room entry: next to the living leader, at its height, 2.5 ahead give or take one unit.
    Place(ally->GetCharacter(), {20, 0, 20});
    ally->OnEnterRoom(nullptr);
    const glm::vec3 at = ally->GetCharacter()->transform()->Position();
    const glm::vec3 ahead = leader->transform()->Position() + leader->Forward() * 2.5f;
    EXPECT_LE(GroundDistance(at, ahead), 1.01f);
    EXPECT_FLOAT_EQ(at.y, leader->transform()->Position().y);
    EXPECT_LT(GroundDistance(ally->Agent()->NextPosition(), at), 0.5f);  // the agent came along

    // A dead leader is not joined.
    leader->Health()->Die();
    Place(ally->GetCharacter(), {20, 0, 20});
    ally->OnEnterRoom(nullptr);
    EXPECT_EQ(ally->GetCharacter()->transform()->Position(), glm::vec3(20, 0, 20));
}

// ---- the navigation agent ----

TEST_F(AiControllerTest, APathTargetOffTheMeshReadsAsFailed) {
    // The fighter stands on the mesh with a path; then the mesh goes away under it, or it never
    // had one.
    const struct {
        const char* name;
        bool bakeFirst;
    } cases[] = {{"mesh removed under a held path", true}, {"no mesh at all", false}};
    float z = 0.0f;
    for (const auto& c : cases) {
        engine::NavMeshSurface* surface = c.bakeFirst ? Bake() : nullptr;
        AiController* ai = SpawnAi(kFighterAi, {0, 0, z});
        Character* target = SpawnTarget({6, 0, z});
        z += 4.0f;
        Provoke(ai, target);
        ai->ManagedFixedUpdate();
        EXPECT_EQ(ai->State(), State::Chase) << c.name;
        EXPECT_EQ(ai->HaveDestination(), c.bakeFirst) << c.name;
        if (surface) surface->RemoveData();
        for (int i = 0; i < 3; ++i) ai->ManagedFixedUpdate();
        EXPECT_FALSE(ai->HaveDestination()) << c.name;
        EXPECT_EQ(ai->MoveInput(), glm::vec2(0.0f)) << c.name;
        if (surface) Scene().DestroyImmediate(surface);
    }
}

TEST_F(AiControllerTest, AgentOnlyPlansAndTakesItsSizeAndSpeedFromTheCharacter) {
    Bake();
    AiController* ai = SpawnAi(kFighterAi, {0, 0, 0});
    const engine::NavMeshAgent* agent = ai->Agent();
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(agent->UpdatePosition());
    EXPECT_FALSE(agent->UpdateRotation());
    EXPECT_FLOAT_EQ(agent->Radius(), ai->GetCharacter()->CollisionSetting().Radius());
    EXPECT_FLOAT_EQ(ai->OriginalNavSpeed(), 4.0f);
}

// ---- events and lifetime ----

TEST_F(AiControllerTest, DeathsGiveThePlayerExperienceUnlessOnItsTeam) {
    Bake();
    PlayerStats* record = GameManager::PlayerData();
    ASSERT_NE(record, nullptr);
    const struct {
        int team;
        int gained;
    } cases[] = {{1, 7}, {0, 0}};
    for (const auto& c : cases) {
        AiController* ai = SpawnAi(kFighterAi, {0, 0, 0});
        Character* self = ai->GetCharacter();
        self->SetTeam(c.team);
        const int before = record->Experience();
        self->Health()->Die();
        self->OnDie.Raise(self);
        EXPECT_EQ(record->Experience() - before, c.gained) << c.team;
        EXPECT_FALSE(manager->HasUpdateable(ai));
        // Back to life: the spawn event puts it back in the loop.
        self->Respawn();
        EXPECT_TRUE(manager->HasUpdateable(ai));
    }
}

TEST_F(AiControllerTest, DestroyingTheControllerLeavesNoSubscriptionOnItsCharacter) {
    Character* plain = Spawn("templates/test/walker.json", {0, 0, 3});
    const std::size_t damage = plain->OnDamage.SubscriberCount();
    const std::size_t spawn = plain->OnSpawn.SubscriberCount();
    const std::size_t die = plain->OnDie.SubscriberCount();
    AiController* ai = SpawnAi(kFighterAi, {0, 0, 0});
    Character* self = ai->GetCharacter();
    EXPECT_GT(self->OnDamage.SubscriberCount(), damage);
    Scene().DestroyImmediate(ai);
    EXPECT_EQ(self->OnDamage.SubscriberCount(), damage);
    EXPECT_EQ(self->OnSpawn.SubscriberCount(), spawn);
    EXPECT_EQ(self->OnDie.SubscriberCount(), die);
    EXPECT_EQ(self->OnSetStance.SubscriberCount(), plain->OnSetStance.SubscriberCount());
    EXPECT_EQ(self->OnSetAttackMove.SubscriberCount(), plain->OnSetAttackMove.SubscriberCount());
    self->OnDamage.Raise(plain, HitData());  // nothing left to call
}

// ---- in the scene ----

TEST_F(AiControllerTest, ChasesAroundAWallAcrossTheFloorAndStopsAtAttackDistance) {
    // A wall between the two, under the floor's object so that it is baked as an obstacle.
    engine::GameObject* wall = Create("Wall", floor->gameObject());
    wall->SetLayer(character_test::kWalls);
    wall->transform()->SetPosition({0, 1, 0});
    wall->AddComponent<engine::BoxCollider>()->SetSize({1, 2, 12});
    Bake();
    AiController* ai = SpawnAi(R"({"_thinkRate": 0.2, "_attackDistance": 2.0, "_attackRate": 0.5,
        "_revengeChance": 1.0})",
                               {-8, 0, 0});
    Character* target = SpawnTarget({8, 0, 0});
    Provoke(ai, target);
    Character* self = ai->GetCharacter();
    float detour = 0.0f;  // how far it strayed from the straight line, which the wall blocks
    for (int i = 0; i < 20; ++i) {
        RunSeconds(0.5f);
        detour = std::max(detour, std::abs(self->transform()->Position().z));
    }
    EXPECT_GT(detour, 5.0f);
    const float d = GroundDistance(self->transform()->Position(), target->transform()->Position());
    EXPECT_LE(d * d - 0.25f, 4.0f) << d;  // within the attack distance (2, squared 4) ...
    EXPECT_GT(d, 0.8f);                   // ... without walking into the target
    EXPECT_EQ(ai->State(), State::Attack);
    EXPECT_EQ(self->MoveInput(), glm::vec2(0.0f));
}

TEST_F(AiControllerTest, AWarmChaseStepAllocatesNothing) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    Bake();
    AiController* ai =
        SpawnAi(R"({"_thinkRate": 0.1, "_attackDistance": 2.0, "_revengeChance": 1.0})", {-10, 0, 0});
    Character* target = SpawnTarget({10, 0, 8});
    Provoke(ai, target);
    RunSeconds(0.5f);
    AllocationScope scope;
    RunSeconds(0.5f);
    EXPECT_EQ(scope.Count(), 0);
    EXPECT_EQ(ai->State(), State::Chase);
}

}  // namespace
