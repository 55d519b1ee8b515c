// Character: creation, respawn and revive, teams, stats, the update orders, blink, freeze and
// skills, with real characters driven by the GameManager's managed loop.
#include "game/characters/character.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/anim/clip_player.h"
#include "engine/assets/instantiate.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "game/characters/generic_health.h"
#include "game/characters/unit_health.h"
#include "game/progression/skill.h"
#include "game/progression/skill_instance.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using character_test::CharacterFixture;
using glm::vec3;

class CharacterLife : public CharacterFixture {};

struct CountingSkill : Skill {
    std::unique_ptr<Skill> Clone() const override { return std::make_unique<CountingSkill>(*this); }
    void Activate(Character* caster) override {
        Skill::Activate(caster);
        ++*activations;
    }
    void Deactivate() override {
        Skill::Deactivate();
        ++*deactivations;
    }
    void Tick() override { ++*ticks; }
    std::shared_ptr<int> activations = std::make_shared<int>(0);
    std::shared_ptr<int> deactivations = std::make_shared<int>(0);
    std::shared_ptr<int> ticks = std::make_shared<int>(0);
};


engine::Transform* Child(const Character& c, const char* name) {
    for (engine::Transform* t : c.transform()->Children())
        if (t->gameObject()->Name() == name) return t;
    return nullptr;
}

TEST_F(CharacterLife, CreationMakesItsPointsHealthAndRegistration) {
    Character* c = Spawn("templates/test/walker.json", {2, 0, 3});
    ASSERT_NE(c, nullptr);
    // (It has settled onto the floor, 0.001 into it, in its first step.)
    const vec3 o = c->transform()->Position();
    EXPECT_NEAR(o.y, -0.001f, 1e-6f);

    // Child points: the collider's centre and bottom, the push-out capsule, the capsule's spheres.
    ASSERT_NE(c->BodyCenter(), nullptr);
    EXPECT_EQ(c->BodyCenter()->Position(), o + vec3(0, 1, 0));
    EXPECT_EQ(c->BodyBottom()->Position(), o);
    ASSERT_NE(Child(*c, "CollisionTop"), nullptr);
    EXPECT_EQ(Child(*c, "CollisionTop")->Position(), o + vec3(0, 1.5f, 0));
    EXPECT_EQ(Child(*c, "CollisionBottom")->Position(), o + vec3(0, 0.5f, 0));
    EXPECT_FLOAT_EQ(c->CollisionSetting().Height(), 1.5f);
    engine::CapsuleCollider* push = c->PhysicsCollider();
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->gameObject()->Name(), "PhysicsCollider");
    EXPECT_FLOAT_EQ(push->Radius(), 0.55f);
    EXPECT_FLOAT_EQ(push->Height(), 2.0f);
    EXPECT_EQ(push->Center(), vec3(0, 0.1f, 0));
    EXPECT_NEAR(push->transform()->Position().y - o.y, 1.0f - 0.3f * 0.25f, 1e-5f);
    EXPECT_EQ(push->gameObject()->Layer(), 0);

    // Health by the data's type; stats handed over and restored.
    ASSERT_NE(dynamic_cast<GenericHealth*>(c->Health()), nullptr);
    EXPECT_FLOAT_EQ(c->Health()->MaxHealth(), 10.0f);
    EXPECT_FLOAT_EQ(c->Health()->CurrentHealth(), 10.0f);
    EXPECT_FLOAT_EQ(c->OverallStats().ForwardSpeed(), 5.0f);

    // Registered under its collider and in the managed loop; the team's layer on its own object.
    EXPECT_EQ(manager->GetCharacter(c->CharacterCollider()), c);
    EXPECT_TRUE(manager->HasUpdateable(c));
    EXPECT_EQ(c->Team(), 1);
    EXPECT_EQ(c->gameObject()->Layer(), 7);
    EXPECT_EQ(c->HitsLayer(), (1u << 6) | (1u << 8));
    EXPECT_EQ(c->BodyCenter()->gameObject()->Layer(), 0);
    EXPECT_EQ(c->GroundLayer(), 1u << 3);
    EXPECT_EQ(c->CollisionLayer(), (1u << 4) | (1u << 6) | (1u << 7) | (1u << 8));
    EXPECT_EQ(c->State(), Character::state::Idle);
}

TEST_F(CharacterLife, HealthComponentFollowsTheData) {
    Character* units = Spawn("templates/test/units.json");
    ASSERT_NE(units, nullptr);
    auto* health = dynamic_cast<UnitHealth*>(units->Health());
    ASSERT_NE(health, nullptr);
    EXPECT_TRUE(health->ShieldInUnits());
    EXPECT_FLOAT_EQ(health->MaxHealth(), 3.0f);
    EXPECT_FLOAT_EQ(health->Shield(), 2.0f);
    EXPECT_EQ(units->Team(), 0);
    EXPECT_EQ(units->gameObject()->Layer(), 6);
}

TEST_F(CharacterLife, WalksTurnsAndAnimatesThroughTheManagedLoop) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    RunFrames(3);  // the clip player comes back from its refresh
    engine::ClipPlayer* player = c->ClipPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->CurrentClipName(), "Idle");

    // A controller hands its input over every frame; each hand-over turns the character a little.
    for (int i = 0; i < 50; ++i) {
        c->Move({0.5f, 0.0f});
        Step(1);
    }
    const vec3 p = c->transform()->Position();
    EXPECT_NEAR(p.x, 0.5f * 5.0f, 0.02f);
    EXPECT_NEAR(p.y, -0.001f, 1e-4f);
    EXPECT_TRUE(c->IsGrounded());
    // Turned toward +x by slerping 10 x step per step; walking at half input plays "Walk" at half speed.
    EXPECT_GT(glm::dot(c->transform()->Forward(), vec3(1, 0, 0)), 0.99f);
    EXPECT_EQ(player->CurrentClipName(), "Walk");
    EXPECT_FLOAT_EQ(player->Speed(), 0.5f);

    c->Move({0.05f, 0.0f});
    Step(1);
    EXPECT_FLOAT_EQ(player->Speed(), 0.15f);  // a slow walk is not slower than 0.15

    c->Move({0.0f, 0.0f});
    Step(1);
    EXPECT_EQ(player->CurrentClipName(), "Idle");
    EXPECT_FLOAT_EQ(player->Speed(), 1.0f);
    const vec3 stopped = c->transform()->Position();
    Step(5);
    EXPECT_NEAR(glm::length(c->transform()->Position() - stopped), 0.0f, 1e-5f);
}

TEST_F(CharacterLife, NothingRunsWhilePaused) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    RunFrames(3);
    CountingSkill skill;
    c->AddSkill(&skill, 0.0f);
    c->FreezePhysics(0.1f);
    manager->Pause(true);
    // Physics steps may run during a pause (a freeze that ends under the pause menu restores the
    // time scale); the characters skip every part of their update anyway.
    engine::Time::SetTimeScale(1.0f);
    c->Move({1.0f, 0.0f});
    const vec3 before = c->transform()->Position();
    Step(10);
    EXPECT_EQ(c->transform()->Position(), before);
    EXPECT_TRUE(c->PhysicsFreezed());
    EXPECT_EQ(*skill.ticks, 0);
    EXPECT_EQ(c->ClipPlayer()->CurrentClipName(), "Idle");  // the frame part did not start "Walk"

    manager->Pause(false);
    Step(6);
    EXPECT_EQ(*skill.ticks, 6);
    EXPECT_FALSE(c->PhysicsFreezed());
    EXPECT_EQ(c->ClipPlayer()->CurrentClipName(), "Walk");
    EXPECT_GT(c->transform()->Position().x, before.x);
}

TEST_F(CharacterLife, FreezeHoldsTheCharacterAndItsClip) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    RunFrames(3);
    c->Move({1.0f, 0.0f});
    c->FreezePhysics(0.2f);
    EXPECT_FLOAT_EQ(c->ClipPlayer()->Speed(), 0.0f);
    Step(9);
    EXPECT_TRUE(c->PhysicsFreezed());
    EXPECT_NEAR(c->transform()->Position().x, 0.0f, 1e-6f);
    Step(2);
    EXPECT_FALSE(c->PhysicsFreezed());
    EXPECT_GT(c->transform()->Position().x, 0.0f);
}

TEST_F(CharacterLife, TeleportSkipsTheNextStep) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    c->Move({1.0f, 0.0f});
    c->TeleportBody({5, 3, 5});
    Step(1);
    EXPECT_EQ(c->transform()->Position(), vec3(5, 3, 5));
    Step(1);
    EXPECT_GT(c->transform()->Position().x, 5.0f);
    EXPECT_LT(c->transform()->Position().y, 3.0f);
}

TEST_F(CharacterLife, RespawnAndReviveRestoreALivingUnit) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    int spawns = 0;
    c->OnSpawn.Subscribe([&] { ++spawns; });
    c->Health()->Damage(4.0f);
    c->AddForces({0.5f, 0, 0});
    c->ActivateGravity(false);

    c->Respawn();
    EXPECT_EQ(spawns, 1);
    EXPECT_FLOAT_EQ(c->Health()->CurrentHealth(), 10.0f);
    EXPECT_EQ(c->ExtraForce(), vec3(0.0f));
    EXPECT_TRUE(c->Motion().gravityEnabled);

    // Revive: no OnSpawn; a character whose object was deactivated meanwhile comes back active,
    // registered and updated.
    c->Health()->Damage(10.0f);
    manager->RemoveCharacter(c, c->CharacterCollider());
    c->gameObject()->SetActive(false);
    EXPECT_FALSE(manager->HasUpdateable(c));
    c->Revive();
    EXPECT_EQ(spawns, 1);
    EXPECT_TRUE(c->gameObject()->ActiveInHierarchy());
    EXPECT_TRUE(manager->HasUpdateable(c));
    EXPECT_EQ(manager->GetCharacter(c->CharacterCollider()), c);
    EXPECT_FALSE(c->IsDead());
    EXPECT_FLOAT_EQ(c->Health()->CurrentHealth(), 10.0f);
}

TEST_F(CharacterLife, StatsCombineDataAndExtras) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    int updates = 0;
    c->OnStatsUpdated.Subscribe([&] { ++updates; });
    const CharacterStats bonus(5, 0, 0, 0, 1, 0, 0, 0, 0.5f);
    c->AddStats(bonus, true);
    EXPECT_FLOAT_EQ(c->OverallStats().Health(), 15.0f);
    EXPECT_FLOAT_EQ(c->OverallStats().ForwardSpeed(), 6.0f);
    EXPECT_FLOAT_EQ(c->OverallStats().Damage(), 1.5f);
    EXPECT_FLOAT_EQ(c->Health()->MaxHealth(), 15.0f);
    EXPECT_FLOAT_EQ(c->Health()->CurrentHealth(), 15.0f);  // healed by the bonus
    c->RemoveStats(bonus);
    EXPECT_EQ(c->OverallStats(), CharacterStats(10, 0, 0, 0, 5, 10, 5, 1, 1));
    c->SetStats(bonus);
    c->SetStats(bonus);  // replaces, does not add
    EXPECT_FLOAT_EQ(c->OverallStats().Health(), 15.0f);
    EXPECT_EQ(updates, 4);
}

TEST_F(CharacterLife, SetTeamPutsOnlyItsOwnObjectOnTheLayer) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    c->SetTeam(2);
    EXPECT_EQ(c->Team(), 2);
    EXPECT_EQ(c->gameObject()->Layer(), 8);
    EXPECT_EQ(c->HitsLayer(), 1u << 7);
    EXPECT_EQ(c->ClipPlayer()->gameObject()->Layer(), 0);
    c->SetTeam(9);  // no such team: nothing changes
    EXPECT_EQ(c->Team(), 2);

    Character* follower = Spawn("templates/test/walker.json", {3, 0, 0});
    Character* leader = Spawn("templates/test/units.json", {-3, 0, 0});
    follower->SetLeader(leader);
    EXPECT_TRUE(follower->HaveLeader());
    EXPECT_EQ(follower->Leader(), leader);
    EXPECT_EQ(follower->Team(), 0);  // the leader's data's default team
    follower->SetLeader(nullptr);
    EXPECT_FALSE(follower->HaveLeader());
    EXPECT_EQ(follower->Team(), 1);
}

TEST_F(CharacterLife, BlinksWhileInvincibleAndShowsTheModelAtTheEnd) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    CharacterModel* skin = c->Skin();
    ASSERT_NE(skin, nullptr);
    EXPECT_GT(skin->RendererCount(), 10u);
    c->RestartInvincibility();  // 0.35 s in the data
    ASSERT_TRUE(c->Invincibility());
    // The flasher (0.1 s) toggles the model each time it runs out, on frame time.
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        RunSeconds(0.1f);
        seen.push_back(skin->Visible());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    EXPECT_FALSE(c->Invincibility());
    RunSeconds(0.2f);
    EXPECT_TRUE(skin->Visible());
}

TEST_F(CharacterLife, SkillsAreHeldOnceTickAndRunOut) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    CountingSkill lasting, brief;
    c->AddSkill(&lasting, 0.0f);
    c->AddSkill(&lasting, 5.0f);  // already held: kept as it is (permanent)
    EXPECT_EQ(c->Skills().size(), 1u);
    EXPECT_TRUE(c->HaveSkill(&lasting));
    EXPECT_FALSE(c->Skills()[0]->HaveLifeTime());
    EXPECT_EQ(*lasting.activations, 1);
    EXPECT_NE(c->Skills()[0]->Instance(), &lasting);  // a private copy runs
    EXPECT_EQ(c->Skills()[0]->Instance()->Caster(), c);

    c->AddSkill(&brief, 0.1f);
    Step(4);
    EXPECT_TRUE(c->HaveSkill(&brief));
    Step(1);  // 5 steps of 0.02 s: gone, deactivated
    EXPECT_FALSE(c->HaveSkill(&brief));
    EXPECT_EQ(*brief.deactivations, 1);
    EXPECT_EQ(*lasting.ticks, 5);

    c->RemoveSkill(&lasting);
    EXPECT_FALSE(c->HaveSkill(&lasting));
    EXPECT_EQ(*lasting.deactivations, 1);
    c->RemoveSkill(&lasting);  // not held: nothing
    EXPECT_EQ(*lasting.deactivations, 1);
}

TEST_F(CharacterLife, FootstepsSoundOncePerFramePerClipCycle) {
    Character* c = Spawn();
    ASSERT_NE(c, nullptr);
    RunFrames(3);
    // The walk clip is 1 s long and loops; the data's footsteps are at 0 and 0.5 s.
    std::vector<int> played;
    for (int i = 0; i < 125; ++i) {
        c->Move({1.0f, 0.0f});
        Step(1);
        if (c->ClipPlayer()->CurrentClipName() != "Walk") continue;
        if (played.empty() || played.back() != c->LastFootStep()) played.push_back(c->LastFootStep());
    }
    // Two and a half cycles: each frame once per cycle, again after the clip looped.
    EXPECT_EQ(played, (std::vector<int>{0, 1, 0, 1, 0}));
    c->Move({0.0f, 0.0f});
    Step(1);
    EXPECT_EQ(c->LastFootStep(), -1);  // no input: the frames are armed again
}

TEST_F(CharacterLife, RegistriesResolveCollidersToCharacters) {
    Character* a = Spawn("templates/test/walker.json", {0, 0, 0});
    Character* b = Spawn("templates/test/walker.json", {3, 0, 0});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(manager->GetCharacter(a->CharacterCollider()), a);
    EXPECT_EQ(manager->GetCharacter(b->CharacterCollider()), b);
    EXPECT_EQ(manager->GetCharacter(a->PhysicsCollider()), nullptr);  // only the character collider is a key
    manager->RemoveCharacter(a, a->CharacterCollider());
    EXPECT_EQ(manager->GetCharacter(a->CharacterCollider()), nullptr);
    a->Respawn();  // a respawn registers it again
    EXPECT_EQ(manager->GetCharacter(a->CharacterCollider()), a);
}

TEST_F(CharacterLife, AnEnemyRegisteredTwiceIsReportedOncePerDeath) {
    Character* a = Spawn("templates/test/walker.json", {0, 0, 0});
    ASSERT_NE(a, nullptr);
    std::vector<Character*> died;
    manager->OnCharacterDie.Subscribe([&](Character* c) { died.push_back(c); });
    manager->AddCharacter(a, a->CharacterCollider());  // registered twice: still one subscription
    a->Respawn();                                        // and once more through a respawn
    a->OnDie.Raise(a);
    EXPECT_EQ(died, (std::vector<Character*>{a}));
    manager->RemoveCharacter(a, a->CharacterCollider());
    a->OnDie.Raise(a);  // unregistered: no longer relayed
    EXPECT_EQ(died.size(), 1u);
}

TEST_F(CharacterLife, PickupLastsAsLongAsItsClip) {
    Character* units = Spawn("templates/test/units.json", {0, 0, 0});
    Character* walker = Spawn("templates/test/walker.json", {3, 0, 0});
    ASSERT_TRUE(units && walker);
    RunFrames(3);
    units->SetPickState();
    EXPECT_EQ(units->State(), Character::state::Pickingup);
    units->Move({1, 0});  // ignored while picking up
    EXPECT_EQ(units->MoveInput(), glm::vec2(0.0f));
    RunSeconds(0.9f);
    EXPECT_EQ(units->State(), Character::state::Pickingup);
    RunSeconds(0.2f);  // the 1-s clip has ended
    EXPECT_EQ(units->State(), Character::state::Idle);

    walker->SetPickState();  // no pickup clip: nothing to wait for
    EXPECT_EQ(walker->State(), Character::state::Idle);
}

TEST_F(CharacterLife, ACopyOfALiveCharacterIsOneCharacter) {
    Character* original = Spawn();
    ASSERT_NE(original, nullptr);
    engine::GameObject* copy = engine::Instantiate(Scene(), *original->gameObject(), vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    RunFrames(1);
    Character* c = copy->GetComponent<Character>();
    ASSERT_NE(c, nullptr);
    // The points and the health component the original made are taken over, not made twice.
    int points = 0;
    for (engine::Transform* t : copy->transform()->Children())
        points += t->gameObject()->Name() == "BodyCenter" || t->gameObject()->Name() == "PhysicsCollider" ? 1 : 0;
    EXPECT_EQ(points, 2);
    EXPECT_EQ(copy->GetComponents<::Health>().size(), 1u);
    EXPECT_EQ(c->Health()->GetCharacter(), c);
    EXPECT_EQ(original->Health()->GetCharacter(), original);
    // Its references point into the copy.
    EXPECT_TRUE(c->WeaponHolder()->IsChildOf(copy->transform()));
    EXPECT_TRUE(c->Skin()->transform()->IsChildOf(copy->transform()));
    EXPECT_TRUE(c->GetBodyPart(0)->IsChildOf(copy->transform()));
    EXPECT_EQ(manager->GetCharacter(c->CharacterCollider()), c);
    EXPECT_EQ(manager->GetCharacter(original->CharacterCollider()), original);
}

TEST_F(CharacterLife, WithCharacterCollisionOffItPassesCharactersButNotWalls) {
    Character* mover = Spawn("templates/test/walker.json", {0, 0, 0});
    Character* other = Spawn("templates/test/walker.json", {2, 0, 0});
    AddBox("Wall", {5, 1, 0}, {1, 2, 4}, character_test::kWalls);
    ASSERT_TRUE(mover && other);
    mover->gameObject()->SetActive(false);  // this test steps it by hand

    struct Row {
        bool disabled;
        float stopsAt;  // where the mover's centre ends (give or take the push-out's give)
    };
    // Both capsules are 0.5 wide and the other stands at x = 2; the wall's face is at x = 4.5.
    for (const Row& row : {Row{false, 1.0f}, Row{true, 4.0f}}) {
        SCOPED_TRACE(row.disabled ? "character collision off" : "character collision on");
        std::array<engine::RaycastHit, 4> hits{};
        std::array<engine::Collider*, 3> overlaps{};
        CharacterMovementWorld world;
        world.world = &engine::PhysicsWorld::Of(Scene());
        world.groundLayer = mover->GroundLayer();
        world.collisionLayer = mover->CollisionLayer();
        world.ownCollider = mover->CharacterCollider();
        world.physicsCollider = mover->PhysicsCollider();
        world.disableCharacterCollision = row.disabled;
        world.characters = manager;
        world.hits = hits;
        world.overlaps = overlaps;
        CharacterMovementTuning tuning;
        tuning.gravityMultiplier = 2.0f;
        tuning.forwardSpeed = 5.0f;
        CharacterMotion motion;
        motion.moveInput = {1, 0};
        motion.previousPlaformedPoint = {0, 0, 0};
        mover->transform()->SetPosition({0, 0, 0});
        for (int i = 0; i < 60; ++i) {
            glm::vec3 final(0.0f);
            CharacterMovement::Step(motion, mover->CollisionSetting(), mover->transform()->Position(), tuning, world, final);
            mover->transform()->SetPosition(final);
        }
        EXPECT_NEAR(mover->transform()->Position().x, row.stopsAt, 0.1f);
    }
    EXPECT_EQ(other->transform()->Position().x, 2.0f);
}

}  // namespace
