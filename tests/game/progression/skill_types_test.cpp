// What every kind of skill does to its holder and the characters around it, with numbers in and
// the effect out. The holder is the fighter of the skill fixture (health 10, team Player); enemies
// are targets (health 10, team Enemy) or prey (the same, worth 15 experience), standing on a floor.
// The fighter's damage stat is 2: its hits take twice their damage.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/characters/health.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/projectile_instance.h"
#include "game/progression/experience_kill_reward_skill.h"
#include "game/progression/heal_kill_reward_skill.h"
#include "game/progression/move_skill.h"
#include "game/progression/orb_skill.h"
#include "game/progression/resurrection_skill.h"
#include "game/progression/strike_skill.h"
#include "tests/game/progression/skill_fixture.h"

namespace {

using skill_test::SkillFixture;
using Tolvern::FightSystem::DeathTypeReference;
using Tolvern::FightSystem::inputType;

// The player, the manager and a fresh record are built anew for each test by MakeRun(), so a test
// may spend health or experience freely. Tests that loop over cases share that one run, which is
// why their loops take the skill off and restore the health before the next case.
class SkillTypesTest : public SkillFixture {
protected:
    void SetUp() override {
        SkillFixture::SetUp();
        // An ASSERT leaves just the function it fails in, so a failed base SetUp would still
        // return here. Without this check MakeRun() would go on with a half-built scene.
        if (HasFatalFailure()) return;
        MakeRun();
    }
    // A blow no one survives, from `attacker` (null: nobody's).
    void Kill(Character& victim, Character* attacker) {
        // The attacker decides who is credited: kill rewards and resurrection below depend on it,
        // and passing null shows that they stay quiet.
        victim.Damage(attacker, Hit(R"({"_damage": 1000})"), DeathTypeReference(0), 0.0f);
    }
    // The blow has no attacker, so the fighter's doubled damage plays no part: a wound of 6 takes
    // a life of 10 to exactly 4, the start value the expectations below build on. It also moves
    // time on by 0.6 s (30 steps of 0.02 s), which counts for skills that run on a timer.
    void Wound(Character& victim, float damage) {
        victim.Damage(nullptr, Hit(R"({"_damage": )" + std::to_string(damage) + "}"), DeathTypeReference(0), 0.0f);
        Step(30);  // past the invincibility the hit started
    }
    float Life(const Character& c) { return c.Health()->CurrentHealth(); }
};

TEST_F(SkillTypesTest, StatsBoostAddsItsBlockWhileHeldAndHealsOnlyWhenAsked) {
    struct Case {
        const char* name;
        float health;
        bool heal;
        float lifeWhileHeld;  // after a wound of 6 and then the skill
    };
    // The wound leaves 4 of 10. Without the heal the maximum grows to 15 and the life stays at 4;
    // with it the life rises by the same amount as the maximum: 4 + 5 = 9, or 4 + 20 = 24 of 30.
    const Case cases[] = {
        {"boost", 5, false, 4},
        {"boost_heal", 5, true, 9},
        {"big_heal", 20, true, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the skill's file name, so it has to be unique within a test or
        // two cases would share one path.
        AddSkill(c.name, R"("type": "StatsBoostSkill", "_stats": {"_health": )" + std::to_string(c.health) +
                             R"(}, "_heal": )" + (c.heal ? "true" : "false"));
        const Skill* skill = LoadSkill(c.name);
        Wound(*player, 6);
        player->AddSkill(skill, 0.0f);
        EXPECT_FLOAT_EQ(player->Health()->MaxHealth(), 10 + c.health);
        EXPECT_FLOAT_EQ(Life(*player), c.lifeWhileHeld);
        player->RemoveSkill(skill);
        EXPECT_FLOAT_EQ(player->Health()->MaxHealth(), 10);
        // Back to full health, or the next case's wound would not start from 10.
        player->Health()->RestoreStats();
    }
}

TEST_F(SkillTypesTest, ShieldRecoverAddsToTheRefillRateWhileHeld) {
    for (float multiplier : {0.5f, 2.0f}) {
        SCOPED_TRACE(multiplier);
        // Scaled to a whole number to keep the decimal point out of the file name: 0.5 gives
        // "shield_5" and 2.0 gives "shield_20".
        const std::string name = "shield_" + std::to_string(static_cast<int>(multiplier * 10));
        AddSkill(name, R"("type": "ShieldRecoverSkill", "_multiplier": )" + std::to_string(multiplier));
        const Skill* skill = LoadSkill(name);
        player->AddSkill(skill, 0.0f);
        // The skill's value is added to the base rate of 1 and does not replace it: 0.5 gives 1.5.
        // Taking the skill off has to bring back exactly 1, which also lets the second pass start
        // clean.
        EXPECT_FLOAT_EQ(player->Health()->ShieldRecoverMultiplier, 1.0f + multiplier);
        player->RemoveSkill(skill);
        EXPECT_FLOAT_EQ(player->Health()->ShieldRecoverMultiplier, 1.0f);
    }
}

TEST_F(SkillTypesTest, KillRewardsHealTheKillerOrGiveExperience) {
    struct Case {
        const char* name;
        const char* type;
        const char* method;
        float amount;
        float chances;
        float healed;    // health back after a wound of 6 and one kill
        int experience;  // extra experience for one kill of a prey worth 15
    };
    // A percent heal is a share of the maximum health: 0.5 of 10 gives 5, where half of the
    // remaining 4 would give 2. Percent experience is a share of the prey's 15, rounded down: 7.5
    // gives 7 and 3.75 gives 3. A chance of 0 stops the heal, while the experience rows expect
    // their reward in spite of it.
    const Case cases[] = {
        {"heal_fixed", "HealKillRewardSkill", "Fixed", 3, 1, 3, 0},
        {"heal_percent", "HealKillRewardSkill", "Percent", 0.5f, 0.99f, 5, 0},
        {"heal_never", "HealKillRewardSkill", "Fixed", 3, 0, 0, 0},
        {"xp_fixed", "ExperienceKillRewardSkill", "Fixed", 4, 0, 0, 4},
        {"xp_half", "ExperienceKillRewardSkill", "Percent", 0.5f, 0, 0, 7},
        {"xp_quarter", "ExperienceKillRewardSkill", "Percent", 0.25f, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddSkill(c.name, std::string(R"("type": ")") + c.type + R"(", "_method": ")" + c.method +
                             R"(", "_amount": )" + std::to_string(c.amount) + R"(, "_chances": )" +
                             std::to_string(c.chances));
        const Skill* skill = LoadSkill(c.name);
        player->AddSkill(skill, 0.0f);
        Wound(*player, 6);
        Character* prey = Settled("templates/test/prey.json", {0, 0, 3});
        // The record is not reset between cases, so the reward is measured as a difference. Only
        // the skill's share shows up in it: the prey's own 15 is not in the record at this point.
        const int before = record->Experience();
        Kill(*prey, player);
        EXPECT_FLOAT_EQ(Life(*player), 4 + c.healed);
        EXPECT_EQ(record->Experience() - before, c.experience);
        // Another's kill rewards nobody.
        Character* other = Settled("templates/test/prey.json", {0, 0, -3});
        // A death nearby without the player as attacker must change neither health nor experience,
        // which tells a reward for the killer from one for any death.
        Kill(*other, nullptr);
        EXPECT_FLOAT_EQ(Life(*player), 4 + c.healed);
        EXPECT_EQ(record->Experience() - before, c.experience);
        player->RemoveSkill(skill);
        player->Health()->RestoreStats();
    }
}

TEST_F(SkillTypesTest, LevelUpRestoreHealsThePlayerOnEveryLevelGained) {
    struct Case {
        const char* name;
        const char* method;
        float amount;
        int experience;  // added to a record at 0
        float life;      // after a wound of 6
    };
    // The curve's first levels are at 100 and 210. Reaching 100 heals 0.4 of the maximum 10, so 4
    // + 4 = 8. Adding 250 at once passes both levels but heals a single time, 4 + 2 = 6, so the
    // heal goes with the gain of experience and not with the number of levels. 99 falls one short
    // and leaves 4.
    const Case cases[] = {
        {"full", "Full", 0, 100, 10},
        {"percent", "Percent", 0.4f, 100, 8},
        {"fixed", "Fixed", 2, 250, 6},  // two levels, one heal
        {"no_level", "Full", 0, 99, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddSkill(c.name, std::string(R"("type": "LevelUpRestore", "_restoreMethod": ")") + c.method +
                             R"(", "_amount": )" + std::to_string(c.amount));
        const Skill* skill = LoadSkill(c.name);
        player->AddSkill(skill, 0.0f);
        // The previous case ends with over 1000 experience. Back at 0, the same thresholds apply
        // again; this comes before the wound, so it cannot disturb the life measured below.
        record->SetExperience(0);
        Wound(*player, 6);
        record->AddExperience(c.experience);
        EXPECT_FLOAT_EQ(Life(*player), c.life);
        player->RemoveSkill(skill);
        // From at most 250 this passes at least one more level in each case, so a skill still
        // listening would heal here and change the life.
        record->AddExperience(1000);
        EXPECT_FLOAT_EQ(Life(*player), c.life) << "no heal once the skill is gone";
        player->Health()->RestoreStats();
    }
}

TEST_F(SkillTypesTest, AMoveSkillGivesTheMoveOfTheHoldersKindToItsFirstFreeSlot) {
    // The cast gives access to MoveFor(). It also yields null when the load failed, so the one
    // assertion below covers both a missing file and a wrong type.
    const auto* skill = dynamic_cast<const MoveSkill*>(LoadSkill("test_other"));
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->SkillType(), Skill::skillType::Active);
    const CharacterData* fighter = player->Data();
    Character* target = Target({0, 0, 3});
    EXPECT_EQ(skill->MoveFor(fighter), nullptr) << "no move for the fighter's kind";
    // Usability follows from the move: a hero for whom MoveFor() finds nothing cannot use the
    // skill. "test_other" lists a move for the target's data and has no default to fall back on.
    EXPECT_FALSE(skill->CanBeUsedBy(fighter));
    EXPECT_TRUE(skill->CanBeUsedBy(target->Data()));
    // The target's slots three and four are empty: the first of them receives the move.
    ASSERT_EQ(target->Attack3(), nullptr);
    target->AddSkill(skill, 0.0f);
    EXPECT_EQ(target->Attack3(), LoadMove("test_other"));
    EXPECT_EQ(target->Attack4(), nullptr);

    const auto* plain = dynamic_cast<const MoveSkill*>(LoadSkill("test_a"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->MoveFor(fighter), LoadMove("test_skill_a")) << "the default move for every kind";
    player->AddSkill(plain, 0.0f);
    // The fighter's fourth slot already holds a move, and adding a skill must not push it out.
    EXPECT_EQ(player->Attack4(), LoadMove("test_noclip")) << "a full set of slots takes nothing";
}

TEST_F(SkillTypesTest, MoveProjectilesFireOneShotAtEveryEnemyInRangeOnTheAllowedMoves) {
    struct Case {
        const char* name;
        const char* allowed;
        int shots;
    };
    // Enemies at 2 m, 4 m and 9 m; the range is 5 m.
    const Case cases[] = {
        {"slash_only", R"(["moves/test_slash.json"])", 2},
        {"other_move", R"(["moves/test_heavy.json"])", 0},
        {"none", "[]", 0},
    };
    std::vector<Character*> enemies = {Target({0, 0, 2}), Target({0, 0, -4}), Target({9, 0, 0})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddSkill(c.name, std::string(R"("type": "MoveProjectilesSkill", "_detectionRange": 5, "_allowedMoves": )") +
                             c.allowed + R"(, "_projectile": {"_projectile": {"_speed": 1, "_lifeTime": 5}})");
        const Skill* skill = LoadSkill(c.name);
        // The heavy row separates two things: the skill is usable by this hero although the attack
        // made below fires nothing. With an empty list it is not usable at all.
        EXPECT_EQ(skill->CanBeUsedBy(player->Data()), c.shots > 0 || std::string(c.name) == "other_move");
        player->AddSkill(skill, 0.0f);
        // Shots of an earlier case may still be in flight, so only the growth of the list counts.
        // No step runs between the two readings, so nothing can expire in between.
        const std::size_t before = player->Projectiles().size();
        player->Attack(inputType::AttackA);
        EXPECT_EQ(player->Projectiles().size() - before, static_cast<std::size_t>(c.shots));
        for (std::size_t i = before; i < player->Projectiles().size(); ++i) {
            // The two near enemies stand on the z axis, one on each side, so a shot at either has
            // a z of 1 or -1. A shot at the far one, on the x axis, would have a z near 0.
            const glm::vec3 direction = player->Projectiles()[i]->Direction();
            EXPECT_NEAR(std::fabs(direction.z), 1.0f, 1e-3f) << "aimed at one of the two near enemies";
        }
        player->RemoveSkill(skill);
        // 1.2 s for the attack to run out before the next case attacks again.
        Step(60);
    }
}

TEST_F(SkillTypesTest, AnOrbCirclesItsHolderAndShootsAtMostItsTargetsEveryInterval) {
    struct Case {
        const char* name;
        int maxTargets;
        float range;
        int shotsAfterOneInterval;
    };
    // Enemies at 2, 3 and 4 m, and one at 12 m.
    const Case cases[] = {
        {"orb_two", 2, 10, 2},
        {"orb_one", 1, 10, 1},
        {"orb_all", 5, 10, 3},
        {"orb_short", 5, 2.5f, 1},
    };
    for (const glm::vec3& at : {glm::vec3(2, 0, 0), glm::vec3(0, 0, 3), glm::vec3(-4, 0, 0), glm::vec3(12, 0, 0)})
        Target(at);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "_shootRate" is the time between volleys in seconds. The shots move at 0.1 for 0.1 s,
        // far too short a way to reach an enemy, so all targets survive for the following cases.
        // The orbit curve has a single key of value 1, which makes the x offset constant.
        AddSkill(c.name, R"("type": "OrbSkill", "_shootRate": 0.5, "_maxTargets": )" + std::to_string(c.maxTargets) +
                             R"(, "_detectionRange": )" + std::to_string(c.range) +
                             R"(, "_orbitX": {"keys": [[0, 1]]}, "_projectile": {"_projectile": {"_speed": 0.1, "_lifeTime": 0.1}})");
        const Skill* skill = LoadSkill(c.name);
        player->AddSkill(skill, 0.0f);
        // The counters live in the running copy on the holder, not in the loaded skill. The
        // pointer is read only until the skill is removed.
        auto* orb = Held<OrbSkill>(*player, skill);
        ASSERT_NE(orb, nullptr);
        Step(20);  // 0.4 s: not yet
        EXPECT_EQ(orb->ShotsFired(), 0);
        // 25 steps make 0.5 s, the first volley; the 25 further down complete 1.0 s and the
        // second.
        Step(5);
        EXPECT_EQ(orb->ShotsFired(), c.shotsAfterOneInterval);
        EXPECT_NEAR(orb->OrbPosition().x - player->BodyCenter()->Position().x, 1.0f, 1e-4f) << "the orbit's offset";
        Step(25);
        EXPECT_EQ(orb->ShotsFired(), 2 * c.shotsAfterOneInterval);
        player->RemoveSkill(skill);
    }
}

TEST_F(SkillTypesTest, InvulnerabilityEndsInAnExplosionAroundTheHolder) {
    AddSkill("burst", R"("type": "ExplosionInvulnerabilitySkill",
        "_explosionHitData": {"_hitData": {"_castFromCenter": true, "_damage": 2, "_radius": 3}})");
    const Skill* skill = LoadSkill("burst");
    EXPECT_FALSE(skill->CanBeUnlocked());
    Character* near = Target({0, 0, 2});
    Character* far = Target({0, 0, 6});
    // The second argument is how long the skill is held, in seconds; the tests that pass 0 keep
    // theirs until it is removed. The wound below uses up 0.6 s of this one second, so it still
    // lands under protection.
    player->AddSkill(skill, 1.0f);
    EXPECT_TRUE(player->DamageProtection());
    Wound(*player, 6);
    EXPECT_FLOAT_EQ(Life(*player), 10) << "nothing hurts the holder";
    Step(40);  // past the one second
    EXPECT_FALSE(player->HaveSkill(skill));
    EXPECT_FALSE(player->DamageProtection());
    // The blast counts as the fighter's hit: 2 doubled is 4, so 10 falls to 6. The other enemy, at
    // 6 m, is outside the radius of 3.
    EXPECT_FLOAT_EQ(Life(*near), 6);
    EXPECT_FLOAT_EQ(Life(*far), 10);
    // The same wound now takes its full 6, so the protection is really gone and not just its flag.
    Wound(*player, 6);
    EXPECT_FLOAT_EQ(Life(*player), 4);
}

TEST_F(SkillTypesTest, AStrikeHitsEveryCharacterInRangeOnceAsItArrives) {
    AddSkill("strike", R"("type": "StrikeSkill", "_range": 3, "_hitData": {"_hitData": {"_damage": 1.5}})");
    const Skill* skill = LoadSkill("strike");
    EXPECT_FALSE(skill->CanBeUnlocked());
    Character* near = Target({0, 0, 2});
    Character* side = Target({-2.5f, 0, 0});
    Character* far = Target({0, 0, 6});
    player->AddSkill(skill, 0.5f);
    auto* strike = Held<StrikeSkill>(*player, skill);
    ASSERT_NE(strike, nullptr);
    // No step has run since AddSkill(), so the strike lands within that call. The hit of 1.5 is
    // doubled to 3, which leaves 7, and the holder at the centre is spared.
    EXPECT_EQ(strike->Struck(), 2);
    EXPECT_FLOAT_EQ(Life(*near), 7);
    EXPECT_FLOAT_EQ(Life(*side), 7);
    EXPECT_FLOAT_EQ(Life(*far), 10);
    EXPECT_FLOAT_EQ(Life(*player), 10);
    // 0.8 s goes past the 0.5 s the skill is held, so neither its stay nor its end may strike
    // again.
    Step(40);
    EXPECT_FLOAT_EQ(Life(*near), 7) << "once only";
}

// Puts a resurrection skill on the player with a chance of 1, so a kill starts it without luck
// involved. The body rises after 0.5 s with half its health.
class ResurrectionTest : public SkillTypesTest {
protected:
    void SetUp() override {
        SkillTypesTest::SetUp();
        if (HasFatalFailure()) return;
        AddSkill("raise", R"("type": "ResurrectionSkill", "_chances": 1, "_healthRestoration": 0.5, "_resurrectionDelay": 0.5)");
        skill = LoadSkill("raise");
        player->AddSkill(skill, 0.0f);
        raise = Held<ResurrectionSkill>(*player, skill);
        ASSERT_NE(raise, nullptr);
    }
    const Skill* skill = nullptr;
    // The running copy on the player, owned by the player; it stays valid because these tests do
    // not remove the skill.
    ResurrectionSkill* raise = nullptr;
};

TEST_F(ResurrectionTest, ASlainEnemyRisesAsTheHoldersFollowerUnlessItsBodyIsGoneOrReused) {
    struct Case {
        const char* name;
        // What happens to the body right after the kill, before the delay is over.
        enum { Nothing, BackToPool, BackInPlay, Destroyed } body;
        bool rises;
    };
    const Case cases[] = {
        {"left lying", Case::Nothing, true},
        {"returned to its pool", Case::BackToPool, false},
        {"spawned again by its pool", Case::BackInPlay, false},
        {"destroyed", Case::Destroyed, false},
    };
    const int playerTeam = player->Team();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* enemy = Target({0, 0, 2});
        // Read before the kill, since rising changes the team.
        const int enemyTeam = enemy->Team();
        // A handle becomes null once its object is destroyed, whereas `enemy` would dangle. After
        // the switch the body is reached through the handle alone.
        engine::Handle<Character> body = enemy;
        Kill(*enemy, player);
        ASSERT_TRUE(raise->Resurrecting());
        switch (c.body) {
            case Case::Nothing: break;
            case Case::BackToPool: enemy->gameObject()->SetActive(false); break;
            case Case::BackInPlay: enemy->Respawn(); break;
            case Case::Destroyed: Scene().Destroy(enemy->gameObject()); break;
        }
        // Just past the delay of 0.5 s, so the skill has made its decision by now, whatever became
        // of the body.
        Step(30);  // 0.6 s
        EXPECT_FALSE(raise->Resurrecting());
        if (c.rises) {
            ASSERT_TRUE(body);
            EXPECT_FALSE(body->IsDead());
            EXPECT_EQ(body->Team(), playerTeam);
            EXPECT_EQ(body->Leader(), player);
            EXPECT_FLOAT_EQ(Life(*body.Get()), 5);
            EXPECT_EQ(raise->ResurrectedCharacter(), body.Get());
            // While a follower lives the skill ignores further kills, so without this the next
            // case would fail at its first assertion.
            Kill(*body.Get(), nullptr);  // the follower falls: the skill is free again
        } else {
            if (Character* left = body.Get()) {
                EXPECT_NE(left->Team(), playerTeam) << "a body that is no longer the slain one is left alone";
                EXPECT_EQ(left->Team(), enemyTeam);
                EXPECT_FALSE(left->HaveLeader());
            }
            EXPECT_EQ(raise->ResurrectedCharacter(), nullptr);
        }
        // Clears the spot for the next case's enemy; the step lets the destruction take effect.
        if (Character* left = body.Get()) Scene().Destroy(left->gameObject());
        Step(1);
    }
    // After every case the skill raises the next kill again.
    Character* next = Target({0, 0, 2});
    Kill(*next, player);
    EXPECT_TRUE(raise->Resurrecting());
}

TEST_F(ResurrectionTest, OneFollowerAtATimeAndTheBossRoomsEndTakesIt) {
    Character* first = Target({0, 0, 2});
    Kill(*first, player);
    Step(30);
    ASSERT_EQ(raise->ResurrectedCharacter(), first);
    Character* second = Target({0, 0, -2});
    Kill(*second, player);
    // The kill must not be queued either: the second body is still dead after a full delay.
    EXPECT_FALSE(raise->Resurrecting()) << "the first follower still lives";
    Step(30);
    EXPECT_TRUE(second->IsDead());
    engine::Handle<Character> follower = first;
    raise->BossFinished();
    Step(1);
    EXPECT_FALSE(follower) << "killed and destroyed";
    // A resurrection under way when the boss room ends is cancelled.
    Character* third = Target({2, 0, 0});
    Kill(*third, player);
    // That this kill counts also shows that BossFinished() freed the skill along with taking the
    // first follower.
    ASSERT_TRUE(raise->Resurrecting());
    raise->BossFinished();
    // Longer than the delay, so a resurrection that was not cancelled would have raised the body
    // by now.
    Step(30);
    EXPECT_TRUE(third->IsDead());
}

}  // namespace
