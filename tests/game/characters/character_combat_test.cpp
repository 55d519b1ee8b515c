// Character combat: the attack entry (chains, buffered presses, refusals, cooldown, auto-target),
// the damage entry (armour, invulnerability, Block shields), the stun state machine, the death
// flow, and a real hit from one character's move to another through the scene.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/anim/clip_player.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/random.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/health.h"
#include "game/core/effects/effects_service.h"
#include "game/core/effects/spell_indicator.h"
#include "game/fight/death_type_reference.h"
#include "tests/game/characters/combat_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

using combat_test::CombatFixture;
using Tolvern::FightSystem::DeathTypeReference;
using Tolvern::FightSystem::HitData;
using Tolvern::FightSystem::inputType;
using glm::vec3;

// These strings are turned into HitData by the fixture's Hit(). A hit without "_hitType" is
// expected to react as an ordinary hurt. The damage of 3 is scaled by the attacker's damage stat:
// it stays 3 without an origin and becomes 6 from the fighter, whose stat is 2.
const char* kPlainHit = R"({"_damage": 3, "_stunTime": 0.5})";
const char* kKnockback = R"({"_damage": 3, "_stunTime": 0.5, "_hitType": "Knockback"})";
const char* kKnockup = R"({"_damage": 3, "_stunTime": 0.5, "_hitType": "Knockup"})";
// A stun of 0.1 s ends between the 5th and 6th step of 0.02 s at the latest, so tests can look at
// 4 steps (0.08 s) and again at 6 (0.12 s).
const char* kShortHit = R"({"_damage": 1, "_stunTime": 0.1})";
const char* kShortKnockback = R"({"_damage": 1, "_stunTime": 0.1, "_hitType": "Knockback"})";
// Twice the target's 10 health, so it kills even without an attacker's damage stat.
const char* kKillingHit = R"({"_damage": 20, "_stunTime": 0.5})";

// The empty string stands for "no move is running", which lets the tables write "" for refused or
// finished moves. A move that is held but no longer executing also counts as none.
std::string Running(const Character& c) {
    const auto* move = c.MoveInstance().CurrentMove();
    return c.MoveInstance().Executing() && move ? move->Id() : std::string();
}

std::string Clip(const Character& c) { return std::string(c.ClipPlayer()->CurrentClipName()); }

// Dereferences the current clip, so call it only while the character has one. The value is a
// fraction of the clip, not seconds.
float ClipTime(Character& c) { return c.ClipPlayer()->CurrentClip()->NormalizedTime(); }

class CharacterCombat : public CombatFixture {};

// ---- the attack entry ----

TEST_F(CharacterCombat, PressesDuringASlashChainBufferOrDrop) {
    // The slash lasts 50 steps; it chains into Slash2 on AttackA between 0.5 and 0.7 s, and the
    // setup buffers presses made with at most 20 % of the move left.
    struct Case {
        const char* name;
        // Must not exceed 49, because the test later steps the remaining 49 - stepsBeforePress
        // steps.
        int stepsBeforePress;
        inputType press;
        const char* runningAfterPress;
        // Whether the press is held for later; a press that chains at once or is dropped leaves
        // nothing held.
        bool buffered;
        // Empty when nothing follows the slash.
        const char* runningAfterSlashEnds;
    };
    // With steps of 0.02 s, a press after 30 steps falls at 0.6 s, inside the chain window. After
    // 43 steps (0.86 s) 14 % of the move is left, so the press is buffered; after 35 steps (0.7 s)
    // 30 % is left, so it is dropped.
    const std::vector<Case> cases = {
        {"chain window", 30, inputType::AttackA, "Slash2", false, "Slash2"},
        {"late press of another move", 43, inputType::AttackB, "Slash", true, "Heavy"},
        {"early press of another move", 35, inputType::AttackB, "Slash", false, ""},
        {"late press of the running move", 43, inputType::AttackA, "Slash", true, "Slash"},
        {"early press of the running move", 10, inputType::AttackA, "Slash", false, ""},
        {"no press", 43, inputType::None, "Slash", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own fighter, so no buffered press or running move carries over from
        // the case before.
        Character* fighter = Fighter();
        ASSERT_NE(fighter, nullptr);
        fighter->Attack(inputType::AttackA);
        ASSERT_EQ(Running(*fighter), "Slash");
        Step(c.stepsBeforePress);
        // Taken right before the press. No step runs between this and the check below, so the two
        // lifetimes can be compared exactly.
        const float clock = fighter->MoveInstance().Lifetime();

        fighter->Attack(c.press);
        EXPECT_EQ(Running(*fighter), c.runningAfterPress);
        EXPECT_EQ(fighter->HaveLeniency(), c.buffered);
        // The name alone can't tell a slash that goes on from one that was restarted; an unchanged
        // lifetime can.
        if (std::string(c.runningAfterPress) == "Slash") {
            EXPECT_EQ(fighter->MoveInstance().Lifetime(), clock);
        }

        // The buffered press waits for the end of the slash, and fires in the step that ends it.
        Step(49 - c.stepsBeforePress);
        // This is step 49 of the slash, one before its end, so a buffered move must not have
        // started yet. In the chain case Slash2 is only 19 steps old here and still runs.
        EXPECT_EQ(Running(*fighter), c.runningAfterPress);
        // Step 50 completes the slash at 1 s. The buffered move has to be running after this same
        // step, without an idle step in between.
        Step(1);
        EXPECT_EQ(Running(*fighter), c.runningAfterSlashEnds);
        EXPECT_FALSE(fighter->HaveLeniency());
        // Here the name "Slash" must belong to a second slash. The first would be about 1 s old,
        // while a fresh one is still under 0.05 s.
        if (std::string(c.runningAfterSlashEnds) == "Slash") {
            EXPECT_LT(fighter->MoveInstance().Lifetime(), 0.05f);
        }
        Scene().DestroyImmediate(fighter->gameObject());
    }
}

TEST_F(CharacterCombat, RefusedMovesDoNotStart) {
    struct Case {
        const char* name;
        const char* templ;
        inputType input;
        bool stunFirst;
        // The id of the move that should run, or "" when the press is refused; it also decides how
        // many attack events are expected.
        const char* started;
    };
    // Each row but the second gives one reason for a refusal. The second uses the same input as
    // the first on a character that has a shield, which shows that the shield makes the
    // difference.
    const std::vector<Case> cases = {
        {"shield-only move without a shield", "templates/test/fighter.json", inputType::AttackC, false, ""},
        {"shield-only move with a shield", "templates/test/blocker.json", inputType::AttackC, false, "Guard"},
        {"move without a clip", "templates/test/fighter.json", inputType::AttackD, false, ""},
        {"stunned", "templates/test/fighter.json", inputType::AttackA, true, ""},
        {"a free slot", "templates/test/fighter.json", inputType::AttackE, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* character = Spawn(c.templ);
        ASSERT_NE(character, nullptr);
        int attacks = 0;
        // The handler refers to a counter local to this round, so the character has to be
        // destroyed before the round ends, as it is below.
        character->OnAttack.Subscribe([&](const Tolvern::FightSystem::Move*) { ++attacks; });
        // The hit stuns for 0.5 s and no step runs before the attack, so the character is still
        // fully stunned when the press arrives.
        if (c.stunFirst) character->Damage(nullptr, Hit(kPlainHit), DeathTypeReference(0), 0.0f);
        character->Attack(c.input);
        EXPECT_EQ(Running(*character), c.started);
        // OnAttack fires once for a move that starts and stays silent for a refused press.
        EXPECT_EQ(attacks, std::string(c.started).empty() ? 0 : 1);
        Scene().DestroyImmediate(character->gameObject());
    }
}

TEST_F(CharacterCombat, CooldownHoldsTheMoveForItsTime) {
    Character* fighter = Fighter();
    ASSERT_NE(fighter, nullptr);
    // Attack2() is the slot that AttackB fires, so this is the move whose cooldown record the rest
    // of the test follows.
    const Tolvern::FightSystem::Move* heavy = fighter->Attack2();
    ASSERT_NE(heavy, nullptr);
    EXPECT_TRUE(fighter->MoveIsReady(heavy));

    fighter->Attack(inputType::AttackB);
    ASSERT_EQ(Running(*fighter), "Heavy");
    // The cooldown record exists as soon as the move starts, so the 2 s count from the start of
    // the move and not from its end.
    ASSERT_NE(fighter->GetMoveCooldown(heavy), nullptr);
    EXPECT_FLOAT_EQ(fighter->GetMoveCooldown(heavy)->TotalTime(), 2.0f);
    EXPECT_FALSE(fighter->MoveIsReady(heavy));

    Step(50);  // the move is over after 1 s, the cooldown is not
    ASSERT_EQ(Running(*fighter), "");
    // Nothing is running any more, so only the cooldown can refuse this press.
    fighter->Attack(inputType::AttackB);
    EXPECT_EQ(Running(*fighter), "");
    // 50 + 45 steps make 95 x 0.02 = 1.9 s, just short of the 2 s.
    Step(45);  // 1.9 s
    fighter->Attack(inputType::AttackB);
    EXPECT_EQ(Running(*fighter), "");
    EXPECT_FALSE(fighter->MoveIsReady(heavy));

    // 105 steps in all. The refused presses in between must not have extended the cooldown, or the
    // move would not be ready here.
    Step(10);  // 2.1 s
    EXPECT_TRUE(fighter->MoveIsReady(heavy));
    fighter->Attack(inputType::AttackB);
    EXPECT_EQ(Running(*fighter), "Heavy");
    EXPECT_FALSE(fighter->MoveIsReady(heavy));  // a fresh record
}

TEST_F(CharacterCombat, AMoveAttackedAgainAfterItsCooldownAllocatesNothing) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    Character* fighter = Fighter();
    ASSERT_NE(fighter, nullptr);
    // 105 steps are 2.1 s, so the cooldown has run out when the lambda returns and the next call
    // is not refused. The lambda also runs inside the counted scope, so anything added to it that
    // allocates would fail the test.
    const auto attackAfterCooldown = [&] {
        fighter->Attack(inputType::AttackB);
        EXPECT_EQ(Running(*fighter), "Heavy");
        Step(105);  // the move (1 s) and its cooldown (2 s) are over
    };
    attackAfterCooldown();  // warm: the move's first record and its clip
    attackAfterCooldown();
    // Opened only after the warm rounds, because first-time allocations are allowed; from here on
    // the move has to reuse what it already has.
    AllocationScope scope;
    attackAfterCooldown();
    EXPECT_EQ(scope.Count(), 0);
}

TEST_F(CharacterCombat, AutoTargetTurnsTowardTheTargetOnlyWhenNotSteering) {
    struct Case {
        const char* name;
        bool autoTarget;
        glm::vec2 steer;
        // When false, the fighter must keep the direction it was spawned with, +z.
        bool turns;
    };
    const std::vector<Case> cases = {
        {"auto-target on, standing", true, {0, 0}, true},
        {"auto-target off", false, {0, 0}, false},
        {"steering", true, {0, 1}, false},
    };
    // One target serves all cases. It stands to the side of the fighter's starting direction, so a
    // turn toward it can be told from no turn.
    Character* target = Target({2, 0, 1});
    ASSERT_NE(target, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* fighter = Fighter();
        ASSERT_NE(fighter, nullptr);
        fighter->SetAutoTarget(c.autoTarget);
        // The steering has to be set before the attack, because the attack looks at it to decide
        // on the turn and then clears it.
        fighter->Move(c.steer);
        fighter->Attack(inputType::AttackA);
        ASSERT_EQ(Running(*fighter), "Slash");
        // A turn toward (2, 0, 1) gives a forward of about (0.894, 0, 0.447). The steering case
        // pushes along +z, the direction the fighter already faces, so its expected forward is the
        // same as without auto-target.
        const vec3 expected = c.turns ? glm::normalize(vec3(2, 0, 1)) : vec3(0, 0, 1);
        EXPECT_NEAR(glm::distance(fighter->Forward(), expected), 0.0f, 1e-4f);
        EXPECT_EQ(fighter->MoveInput(), glm::vec2(0.0f));  // an attack stops the walk
        Scene().DestroyImmediate(fighter->gameObject());
    }
}

// ---- the damage entry ----

TEST_F(CharacterCombat, DamageThroughArmourInvulnerabilityAndShields) {
    // What protects the target when the hit lands: one of its own moves, started just before, or
    // the damage protection switch.
    enum class Guard { None, ArmoredMove, InvulnerableMove, Protection };
    struct Case {
        const char* name;
        bool blocker;
        Guard guard;
        const char* hit;
        bool fromFighter;  // damage stat 2
        // Health left after the hit, out of 10: the fighter's plain hit does 3 x 2 = 6 and leaves
        // 4, and the same hit without origin leaves 7.
        float health;
        // Shield left after the hit. The blocker starts with 5, so a hit of 3 leaves 2 and its
        // health stays at 10.
        float shield;
        // Not compared in the rows where the target dies.
        Character::state state;
        const char* clip;  // "" = unchanged
        // Stun in seconds right after the hit; 0 means the hit did not interrupt the target.
        float stun;
        // The move still running after the hit. Armour keeps it going although health is lost,
        // while a killing hit ends it.
        const char* running;
        bool dead;
    };
    using S = Character::state;
    const std::vector<Case> cases = {
        {"plain hit from a fighter", false, Guard::None, kPlainHit, true, 4, 0, S::Hurt, "Hurt", 0.5f, "", false},
        {"plain hit without origin", false, Guard::None, kPlainHit, false, 7, 0, S::Hurt, "Hurt", 0.5f, "", false},
        {"knock-back", false, Guard::None, kKnockback, false, 7, 0, S::Knockback, "Knockback", 0.5f, "", false},
        {"knock-up", false, Guard::None, kKnockup, false, 7, 0, S::Knockup, "Knockup", 0.5f, "", false},
        // 0.9 x (1-s shield clip at speed 2); never knocked while the shield holds.
        {"knock-up on a Block shield", true, Guard::None, kKnockup, false, 10, 2, S::Hurt, "Shield", 0.45f, "", false},
        // 6 breaks the shield of 5 (the rest is lost): no longer blocking, the hit reacts as usual.
        {"shield broken by the hit", true, Guard::None, kKnockback, true, 10, 0, S::Knockback, "Knockback", 0.5f, "", false},
        {"armoured move", false, Guard::ArmoredMove, kKnockup, false, 7, 0, S::Idle, "Armored", 0, "Armored", false},
        {"armoured and invulnerable move", false, Guard::InvulnerableMove, kKnockup, true, 10, 0, S::Idle, "Fortress", 0,
         "Fortress", false},
        {"damage protection", false, Guard::Protection, kPlainHit, true, 10, 0, S::Idle, "", 0, "", false},
        {"killing hit on an armoured move", false, Guard::ArmoredMove, kKillingHit, false, 0, 0, S::Hurt, "DeathFall", 0.5f,
         "", true},
    };
    // Lives through all cases and serves only as the origin of hits. It stands 5 units aside and
    // never attacks by itself.
    Character* fighter = Fighter({5, 0, 0});
    ASSERT_NE(fighter, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* target = c.blocker ? Blocker() : Target();
        ASSERT_NE(target, nullptr);
        // Read before a guard move starts, so an empty clip in the table means the clip of the
        // undisturbed target. The rows with a guard move name their clip instead.
        const std::string clipBefore = Clip(*target);
        if (c.guard == Guard::ArmoredMove) target->Attack(inputType::AttackA);
        if (c.guard == Guard::InvulnerableMove) target->Attack(inputType::AttackB);
        if (c.guard == Guard::Protection) target->SetDamageProtection(true);

        std::vector<Character*> origins;
        // Records the origin of each notice, null included, so one vector shows both how often
        // OnDamage fired and for whom.
        target->OnDamage.Subscribe([&](Character* origin, const HitData&) { origins.push_back(origin); });
        Character* origin = c.fromFighter ? fighter : nullptr;
        target->Damage(origin, Hit(c.hit), DeathTypeReference(0), 0.0f);

        EXPECT_FLOAT_EQ(target->Health()->CurrentHealth(), c.health);
        EXPECT_FLOAT_EQ(target->Health()->Shield(), c.shield);
        EXPECT_EQ(target->IsDead(), c.dead);
        // A dead target's reaction is judged by its clip, stun and running move below, not by its
        // state.
        if (!c.dead) {
            EXPECT_EQ(target->State(), c.state);
        }
        EXPECT_EQ(Clip(*target), std::string(c.clip).empty() ? clipBefore : c.clip);
        EXPECT_FLOAT_EQ(target->StunTime(), c.stun);
        EXPECT_EQ(Running(*target), c.running);
        // Exactly one notice per hit, even when invulnerability, a shield or damage protection
        // keeps the health at 10.
        EXPECT_EQ(origins, std::vector<Character*>{origin});
        Scene().DestroyImmediate(target->gameObject());
    }
}

TEST_F(CharacterCombat, HitsOnInvincibleOrDeadCharactersAreIgnored) {
    // The walker is invincible for 0.35 s after a hit.
    Character* walker = Spawn();
    ASSERT_NE(walker, nullptr);
    int damages = 0;
    walker->OnDamage.Subscribe([&](Character*, const HitData&) { ++damages; });
    const HitData& hit = Hit(kShortHit);
    walker->Damage(nullptr, hit, DeathTypeReference(0), 0.0f);
    // Same instant as the first hit, so it falls into the invincible time: no event and no second
    // loss of health.
    walker->Damage(nullptr, hit, DeathTypeReference(0), 0.0f);
    EXPECT_EQ(damages, 1);
    EXPECT_FLOAT_EQ(walker->Health()->CurrentHealth(), 9.0f);
    // 0.4 s is past the 0.35 s of invincibility, so the next hit must count again.
    RunSeconds(0.4f);
    walker->Damage(nullptr, hit, DeathTypeReference(0), 0.0f);
    EXPECT_EQ(damages, 2);

    Character* target = Target();
    ASSERT_NE(target, nullptr);
    target->Damage(nullptr, Hit(kKillingHit), DeathTypeReference(0), 0.0f);
    ASSERT_TRUE(target->IsDead());
    // Subscribed after the killing hit, so that hit is not counted and any notice here would come
    // from hitting the dead body.
    int afterDeath = 0;
    target->OnDamage.Subscribe([&](Character*, const HitData&) { ++afterDeath; });
    target->Damage(nullptr, hit, DeathTypeReference(0), 0.0f);
    EXPECT_EQ(afterDeath, 0);
}

// ---- the stun state machine ----

TEST_F(CharacterCombat, HurtAndKnockbackEndWithTheirStun) {
    for (const char* hit : {kShortHit, kShortKnockback}) {
        SCOPED_TRACE(hit);
        Character* target = Target();
        ASSERT_NE(target, nullptr);
        target->Damage(nullptr, Hit(hit), DeathTypeReference(0), 0.0f);
        // Remembered rather than named, because the two hits lead to different states and the test
        // only needs the state to hold until the stun ends.
        const Character::state stunned = target->State();
        EXPECT_TRUE(target->Stunned());
        Step(4);  // 0.08 of 0.1 s
        EXPECT_EQ(target->State(), stunned);
        // 6 steps are 0.12 s, past the stun. Neither state has a recovery phase, so the character
        // goes straight back to idle.
        Step(2);
        EXPECT_EQ(target->State(), Character::state::Idle);
        Scene().DestroyImmediate(target->gameObject());
    }
}

TEST_F(CharacterCombat, AKnockUpResistantCharacterTakesAKnockUpAsAKnockBack) {
    std::string resistant = combat_test::kTarget;
    // Adds the field right after the opening brace of the target's data. The trailing comma joins
    // it to the fields that follow, so the copy differs from the normal target only in this one
    // value.
    resistant.insert(resistant.find('{') + 1, R"( "_knockedupResistant": true,)");
    Content().AddMemoryFile("characters/test_resistant.json", resistant);
    Content().AddMemoryFile(
        "templates/test/resistant.json",
        character_test::CharacterJson("characters/test_resistant.json", "templates/test/model.json"));
    struct Case {
        const char* templ;
        Character::state reaction;
        const char* clip;
        Character::state afterStun;  // 0.6 s later (stun 0.5 s)
    } cases[] = {
        {"templates/test/target.json", Character::state::Knockup, "Knockup", Character::state::Down},
        {"templates/test/resistant.json", Character::state::Knockback, "Knockback", Character::state::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        Character* target = Settled(c.templ, {0, 0, 1.2f});
        ASSERT_NE(target, nullptr);
        target->Damage(nullptr, Hit(kKnockup), DeathTypeReference(0), 0.0f);
        EXPECT_EQ(target->State(), c.reaction);
        EXPECT_EQ(Clip(*target), c.clip);
        // 30 steps are 0.6 s, past the stun. A real knock-up still has to lie and stand up, while
        // the resistant character's knock-back is already over.
        Step(30);
        EXPECT_EQ(target->State(), c.afterStun);
        Scene().DestroyImmediate(target->gameObject());
    }
}

TEST_F(CharacterCombat, KnockedUpOnTheGroundLiesDownThenStandsUp) {
    Character* target = Target();
    ASSERT_NE(target, nullptr);
    target->Damage(nullptr, Hit(kKnockup), DeathTypeReference(0), 0.0f);
    Step(1);  // nothing lifted it: it lands at once
    EXPECT_EQ(target->State(), Character::state::Down);
    EXPECT_EQ(Clip(*target), "Down");
    // Being invulnerable here does not stop hits from affecting the state: a lying character can
    // still be knocked up again, as HitsOnALyingCharacter shows.
    EXPECT_TRUE(target->Invulnerable());

    // The recovery (1 s) runs only once the stun (0.5 s) is over.
    Step(70);
    // 71 steps after the hit are 1.42 s. Stun and recovery run one after the other and need 0.5 +
    // 1 = 1.5 s; if they ran side by side the target would be up by now.
    EXPECT_EQ(target->State(), Character::state::Down);
    EXPECT_GT(target->DownRecovery(), 0.0f);
    // 81 steps, or 1.62 s, so the 1.5 s are over and the stand-up has begun.
    Step(10);
    EXPECT_EQ(target->State(), Character::state::Standing);
    EXPECT_EQ(Clip(*target), "Standing");
    EXPECT_TRUE(target->Invulnerable());

    // Up when the 1-s stand-up clip reaches its end (it started some 75 steps after the hit).
    Step(35);
    // 116 steps after the hit, some 41 of the clip's 50 steps.
    EXPECT_EQ(target->State(), Character::state::Standing);
    // 131 steps after the hit, past the clip's end at about step 125.
    Step(15);
    EXPECT_EQ(target->State(), Character::state::Idle);
}

TEST_F(CharacterCombat, AHitInTheAirJugglesAndRestartsTheRecovery) {
    Character* target = Target();
    ASSERT_NE(target, nullptr);
    target->TeleportBody({0, 4, 1.2f});
    // A few steps let the grounded flag catch up with the teleport before the hit relies on it.
    Step(3);
    ASSERT_FALSE(target->IsGrounded());
    target->Damage(nullptr, Hit(kKnockup), DeathTypeReference(0), 0.0f);
    Step(3);
    EXPECT_EQ(target->State(), Character::state::Knockup);
    EXPECT_EQ(Clip(*target), "Fall");
    // Still the full second: the target is in the air and stunned, so the recovery has not begun
    // to run.
    EXPECT_FLOAT_EQ(target->DownRecovery(), 1.0f);

    // A plain hit on a knocked-up body counts as another knock-up.
    target->Damage(nullptr, Hit(kPlainHit), DeathTypeReference(0), 0.0f);
    EXPECT_EQ(target->State(), Character::state::Knockup);
    EXPECT_EQ(Clip(*target), "Knockup");
    // The second hit leaves a full recovery and a full stun, so nothing of the first knock-up's
    // time counts toward getting up.
    EXPECT_FLOAT_EQ(target->DownRecovery(), 1.0f);
    EXPECT_FLOAT_EQ(target->StunTime(), 0.5f);

    // The limit of 100 steps (2 s) makes a body that never lands fail the check below instead of
    // looping forever.
    for (int i = 0; i < 100 && !target->IsGrounded(); ++i) Step(1);
    // One more step gives the state machine a chance to react to the ground.
    Step(1);
    EXPECT_EQ(target->State(), Character::state::Down);
}

TEST_F(CharacterCombat, HitsOnALyingCharacter) {
    struct Case {
        const char* hit;
        Character::state state;
        const char* clip;
        // True when the same clip must start over, which its name alone could not show.
        bool clipRestarted;
    };
    const std::vector<Case> cases = {
        {kPlainHit, Character::state::Down, "Down", true},
        {kKnockup, Character::state::Knockup, "Knockup", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        Character* target = Target();
        ASSERT_NE(target, nullptr);
        target->Damage(nullptr, Hit(kKnockup), DeathTypeReference(0), 0.0f);
        // 20 steps are 0.4 s: the target has landed and lies, and the 0.5-s stun still holds it
        // down.
        Step(20);
        ASSERT_EQ(target->State(), Character::state::Down);
        // The clip must be well under way, or the restart checked below could not be told from a
        // clip that simply went on.
        ASSERT_GT(ClipTime(*target), 0.2f);

        target->Damage(nullptr, Hit(c.hit), DeathTypeReference(0), 0.0f);
        EXPECT_EQ(target->State(), c.state);
        EXPECT_EQ(Clip(*target), c.clip);
        EXPECT_FLOAT_EQ(target->DownRecovery(), 1.0f);
        if (c.clipRestarted) {
            // Exactly zero, because no step runs between the hit and this check.
            EXPECT_EQ(ClipTime(*target), 0.0f);
        }
        Scene().DestroyImmediate(target->gameObject());
    }
}

// ---- death ----

TEST_F(CharacterCombat, DeathIsAnnouncedOnceAndBeforeTheRegistryForgetsTheBody) {
    Character* fighter = Fighter({5, 0, 0});
    Character* target = Target();
    ASSERT_NE(fighter, nullptr);
    ASSERT_NE(target, nullptr);
    // Kept for the lookups below, because the registry finds characters by their collider.
    engine::CapsuleCollider* collider = target->CharacterCollider();
    std::vector<bool> registeredAtDeath;
    // Each death adds one entry, so the size counts the announcements and the value tells whether
    // the registry still knew the body at that moment.
    target->OnDie.Subscribe([&](Character*) { registeredAtDeath.push_back(manager->GetCharacter(collider) == target); });
    int relayed = 0;
    manager->OnCharacterDie.Subscribe([&](Character*) { ++relayed; });
    std::vector<Character*> confirmed;
    // The kill is confirmed to the character named as the origin of the damage.
    fighter->OnKillConfirm.Subscribe([&](Character* killed) { confirmed.push_back(killed); });

    target->Damage(fighter, Hit(kKillingHit), DeathTypeReference(0), 0.0f);
    EXPECT_TRUE(target->IsDead());
    EXPECT_EQ(registeredAtDeath, std::vector<bool>{true});
    // By the time Damage() returns the body is out of the registry, so only OnDie listeners could
    // still look it up.
    EXPECT_EQ(manager->GetCharacter(collider), nullptr);
    EXPECT_EQ(relayed, 1);
    EXPECT_EQ(confirmed, std::vector<Character*>{target});

    // A second death of the same body announces nothing.
    target->Die(DeathTypeReference(0), 0.0f);
    // Die() and Kill() are separate ways to the same death, and neither may announce it twice.
    target->Kill();
    EXPECT_EQ(registeredAtDeath.size(), 1u);
    EXPECT_EQ(relayed, 1);

    // A new life dies again.
    target->Respawn();
    // Respawn() makes the character able to die again, so the count goes up by one.
    target->Kill();
    EXPECT_EQ(registeredAtDeath.size(), 2u);
}

TEST_F(CharacterCombat, DeathTypeAndSlicingChoice) {
    struct Case {
        const char* name;
        // The index into the setup's death types; -1, used further down, asks for a random one.
        int index;
        float sliceChance;
        bool airborne;
        int finalType;
        bool sliced;
        const char* clip;  // "" = unchanged
    };
    const std::vector<Case> cases = {
        {"fall", 0, 1.0f, false, 0, false, "DeathFall"},
        // (The slicing death type has no clip.)
        {"slice, certain", 1, 1.0f, false, 1, true, ""},
        {"slice, no chance", 1, 0.0f, false, 1, false, ""},
        // Beyond the setup's list: no clip, no slicing.
        {"unknown death type", 7, 1.0f, false, 7, false, ""},
        // In the air the type of the last death stays (0 for a first death).
        {"in the air", 1, 1.0f, true, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* target = Target();
        ASSERT_NE(target, nullptr);
        // Leaves the ground before dying, which is the only difference from the "slice, certain"
        // case, yet the requested type and chance must be ignored.
        if (c.airborne) {
            target->TeleportBody({0, 4, 1.2f});
            Step(3);
            ASSERT_FALSE(target->IsGrounded());
        }
        // Read after the teleport and its steps, since being in the air may itself change the
        // clip, and only a change made by the death matters.
        const std::string clipBefore = Clip(*target);
        // Dies directly instead of through Damage(), so no hurt reaction can change the clip
        // first.
        target->Die(DeathTypeReference(c.index), c.sliceChance);
        EXPECT_EQ(target->FinalDeathType(), c.finalType);
        EXPECT_EQ(target->Sliced(), c.sliced);
        EXPECT_EQ(Clip(*target), std::string(c.clip).empty() ? clipBefore : c.clip);
        Step(5);  // the dead body keeps being updated without trouble
        Scene().DestroyImmediate(target->gameObject());
    }

    // A random death type slices for certain whenever the drawn type slices, whatever the chance.
    int slicing = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        // Seeded before the spawn, so each round draws the same numbers on every run, whatever is
        // drawn in between.
        engine::Random::Seed(seed);
        Character* target = Target();
        ASSERT_NE(target, nullptr);
        // The chance of 0 would prevent slicing for a named type, as in "slice, no chance"; with a
        // random type it must not matter.
        target->Die(DeathTypeReference(-1), 0.0f);
        ASSERT_TRUE(target->FinalDeathType() == 0 || target->FinalDeathType() == 1);
        EXPECT_EQ(target->Sliced(), target->FinalDeathType() == 1);
        // The type is 0 or 1 here, so the sum counts the rounds that drew the slicing type.
        slicing += target->FinalDeathType();
        Scene().DestroyImmediate(target->gameObject());
    }
    // Both bounds are strict, so each of the two types has to come up at least once in the 12
    // rounds.
    EXPECT_GT(slicing, 0);
    EXPECT_LT(slicing, 12);
}

TEST_F(CharacterCombat, ADeadBodyComesToRestThenDespawns) {
    Character* target = Target();
    ASSERT_NE(target, nullptr);
    target->Damage(nullptr, Hit(kKillingHit), DeathTypeReference(0), 0.0f);
    ASSERT_TRUE(target->IsDead());
    Step(20);  // 0.4 of the 0.5 s it must lie still
    EXPECT_FALSE(target->DeadStatic());
    // Until the body has come to rest it keeps its collider.
    EXPECT_TRUE(target->CharacterCollider()->Enabled());
    // 30 steps are 0.6 s, past the 0.5 s of lying still, so the body leaves the physics: no
    // collider and no collision detection.
    Step(10);
    EXPECT_TRUE(target->DeadStatic());
    EXPECT_FALSE(target->CharacterCollider()->Enabled());
    EXPECT_FALSE(target->Body()->DetectCollisions());

    // The despawn timer (10 s, running since the spawn) deactivates the body.
    for (int i = 0; i < 600 && target->gameObject()->ActiveSelf(); ++i) Step(1);
    // The loop gives up after 600 steps (12 s), which is more than the 10-s timer needs, so a body
    // that never despawns fails here.
    EXPECT_FALSE(target->gameObject()->ActiveSelf());
}

TEST_F(CharacterCombat, ASlicedDeathReplacesTheBodyAfterTheDelay) {
    engine::AssetDatabase& main = engine::AssetDatabase::Main();
    main.SetRoot(QUILLO_TEST_CONTENT);
    // The sliced body is a template, so the main database needs the template types before it can
    // load one.
    engine::RegisterTemplateTypes(main);
    main.AddMemoryFile("templates/test/sliced.json", R"({"name": "SlicedBody"})");

    // The target's data has a sliced body for death type 1; the fighter's has none (it keeps its body).
    struct Case {
        const char* templ;
        bool replaced;
    };
    for (const Case& c : {Case{"templates/test/target.json", true}, Case{"templates/test/fighter.json", false}}) {
        SCOPED_TRACE(c.templ);
        Character* body = Settled(c.templ, {3, 0, 3});
        ASSERT_NE(body, nullptr);
        // Death type 1 is the slicing one, and a chance of 1 makes it certain.
        body->Damage(nullptr, Hit(kKillingHit), DeathTypeReference(1), 1.0f);
        ASSERT_TRUE(body->Sliced());
        Step(4);  // 0.08 of the 0.1-s slice delay
        EXPECT_FALSE(body->SliceComplete());
        // 6 steps are 0.12 s, past the slice delay.
        Step(2);
        EXPECT_TRUE(body->SliceComplete());
        // The replaced body is hidden by scaling its model to zero. The scale sits on the clip
        // player's transform.
        const vec3 scale = body->ClipPlayer()->transform()->LocalScale();
        EXPECT_EQ(scale, c.replaced ? vec3(0.0f) : vec3(1.0f));
        engine::GameObject* sliced = Scene().Find("SlicedBody");
        EXPECT_EQ(sliced != nullptr, c.replaced);
        if (sliced) {
            EXPECT_NEAR(glm::distance(sliced->transform()->Position(), body->Position()), 0.0f, 1e-4f);
            // Turned by the override's offset (90° about y): its forward is +x.
            EXPECT_NEAR(glm::distance(sliced->transform()->Forward(), vec3(1, 0, 0)), 0.0f, 1e-4f);
            // Removed before the next case, which expects Find() to come back empty.
            Scene().DestroyImmediate(sliced);
        }
        Scene().DestroyImmediate(body->gameObject());
    }
}

// ---- the whole path ----

TEST_F(CharacterCombat, ASlashHitsTheEnemyInReachAndSparesTheTeammate) {
    Character* fighter = Fighter();
    Character* enemy = Target({0, 0, 1.2f});
    // As far away as the enemy but behind the fighter, and made from the fighter's own template.
    Character* teammate = Fighter({0, 0, -1.2f});
    ASSERT_NE(fighter, nullptr);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(teammate, nullptr);
    std::vector<Character*> origins;
    enemy->OnDamage.Subscribe([&](Character* origin, const HitData&) { origins.push_back(origin); });

    fighter->Attack(inputType::AttackA);
    // 9 steps are 0.18 s, just before the window opens.
    Step(9);  // the window opens at 0.2 s
    EXPECT_TRUE(origins.empty());
    Step(16);  // through the window: one hit per target
    // A single entry, although the enemy stays in reach over many steps of the window.
    EXPECT_EQ(origins, std::vector<Character*>{fighter});
    EXPECT_FLOAT_EQ(enemy->Health()->CurrentHealth(), 10.0f - 3.0f * 2.0f);
    EXPECT_EQ(enemy->State(), Character::state::Hurt);
    EXPECT_FLOAT_EQ(teammate->Health()->CurrentHealth(), 10.0f);
    EXPECT_EQ(Running(*fighter), "Slash");
}

TEST_F(CharacterCombat, ACharacterDestroyedMidMoveReturnsItsSpellIndicator) {
    Create("Effects")->AddComponent<EffectsService>();
    Content().AddMemoryFile("templates/test/indicator.json",
                            R"({"name": "Indicator", "components": [{"type": "SpellIndicator"}]})");
    // The text is the inside of the move's JSON object, without its braces. The indicator's range
    // runs from 0.2 to 0.6 s of the move.
    AddMove("test_cast", R"("_id": "Cast", "_animation": "clips/test_c.json",
        "_spellIndicator": {"_start": 0.2, "_end": 0.6, "_haveIndicator": true, "_indicator": "templates/test/indicator.json"})");
    Character* fighter = Fighter({1, 0, 1});
    ASSERT_NE(fighter, nullptr);
    // Slot 0 here is the one that AttackB fires, as the next two lines show.
    fighter->SetAttackMove(LoadMove("test_cast"), 0);
    fighter->Attack(inputType::AttackB);
    ASSERT_EQ(Running(*fighter), "Cast");

    // The indicator is already in the scene right after the attack, although it is shown only once
    // its range begins.
    auto* indicator = Scene().FindObjectOfType<SpellIndicator>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(manager->IsSpawned(indicator->transform()));
    // 5 steps are 0.1 s, before the range starts at 0.2 s.
    Step(5);
    EXPECT_FALSE(indicator->Shown());
    Step(15);  // 0.4 s: half way through its range, shown under the caster
    EXPECT_TRUE(indicator->Shown());
    // After 20 steps the move is at 0.4 s: (0.4 - 0.2) / (0.6 - 0.2) = 0.5.
    EXPECT_NEAR(indicator->Progress(), 0.5f, 1e-3f);
    EXPECT_NEAR(glm::distance(indicator->transform()->Position(), fighter->Position()), 0.0f, 1e-4f);

    // Unlike DestroyImmediate(), this takes effect later, so frames have to run before the result
    // can be checked.
    engine::Destroy(fighter->gameObject());
    RunFrames(2);
    // The indicator is handed back rather than destroyed with its caster, so its transform can
    // still be asked about here.
    EXPECT_FALSE(manager->IsSpawned(indicator->transform()));
}

}  // namespace
