// The player's skills in a run: the record's skill states through unlocking and owning, the offer
// the hero gets, taking, equipping and unequipping skills, the binding of the active slots to the
// attack buttons, the screen's slot changes, the HUD's button view and restoring a saved run.
// The run is the skill fixture's (tests/game/progression/skill_fixture.h): the fighter (attacks
// Slash, Heavy, Guard, NoClip) with skills 0 A, 1 B, 2 Other (not for the fighter), 3 boost
// (passive), 4 shield (passive), 5 D, 6 heal (passive); the mandatory skill plays Signature.
#include <array>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/progression/move_skill.h"
#include "tests/game/progression/skill_fixture.h"

namespace {

using skill_test::SkillFixture;
using State = PlayerStats::skillState;
using Tolvern::FightSystem::inputType;

// The base fixture builds the database and the run. This class adds counters on three of the
// record's events and a view of which move each attack button plays. Tests then act either on the
// record directly or through `skills`, and compare states, points, events and bound moves.
class PlayerSkillsTest : public SkillFixture {
protected:
    // A fatal assertion in the base SetUp returns from that function alone, so HasFatalFailure is
    // asked before anything is built on a fixture that failed. The subscriptions come after
    // MakeRun because they go through the record, and so events raised while the run is made are
    // not counted.
    void SetUp() override {
        SkillFixture::SetUp();
        if (HasFatalFailure()) return;
        MakeRun();
        record->OnUnlockSkill.Subscribe([this] { ++unlocks; });
        record->OnOwnSkill.Subscribe([this] { ++owns; });
        record->OnSkillPointsChange.Subscribe([this] { ++pointChanges; });
    }
    // The slot is the button number, 1 to 4; any other value would index outside the array.
    // Equipped slot 0 shows on button 3, slot 1 on button 4 and the last slot, which holds the
    // mandatory skill, on button 2.
    const Tolvern::FightSystem::Move* Attack(int slot) {
        const Tolvern::FightSystem::Move* moves[] = {player->Attack1(), player->Attack2(), player->Attack3(),
                                                     player->Attack4()};
        return moves[slot - 1];
    }
    std::vector<State> States() { return record->SkillStates(); }

    // Running totals over the whole test. A test that checks the count of one operation sets them
    // to zero just before it.
    int unlocks = 0, owns = 0, pointChanges = 0;
};

// Works on the record alone. Unlocking needs a point in hand but leaves it there, while owning
// spends one and may go from Locked to Owned directly, without an unlock event.
TEST_F(PlayerSkillsTest, TheRecordsSkillStatesThroughUnlockingAndOwning) {
    struct Case {
        const char* name;
        int points;          // before the operation
        State before;        // the skill's state before
        bool own;            // OwnSkill (else UnlockSkill)
        int id;
        State after;
        int pointsAfter;
        int unlockEvents, ownEvents, pointEvents;
        bool returned;       // OwnSkill's answer
    };
    // Two rows are easy to misread. Unlocking a skill that is already Unlocked raises the unlock
    // event again, whereas unlocking an Owned one raises nothing and leaves it Owned.
    const Case cases[] = {
        {"unlock needs a point but spends none", 1, State::Locked, false, 0, State::Unlocked, 1, 1, 0, 0, false},
        {"unlock without a point", 0, State::Locked, false, 0, State::Locked, 0, 0, 0, 0, false},
        {"unlock of an owned skill", 1, State::Owned, false, 0, State::Owned, 1, 0, 0, 0, false},
        {"unlock again", 1, State::Unlocked, false, 1, State::Unlocked, 1, 1, 0, 0, false},
        {"own a locked skill", 1, State::Locked, true, 1, State::Owned, 0, 0, 1, 1, true},
        {"own an unlocked skill", 2, State::Unlocked, true, 1, State::Owned, 1, 0, 1, 1, true},
        {"own without a point", 0, State::Unlocked, true, 1, State::Unlocked, 0, 0, 0, 0, false},
        {"own an owned skill", 1, State::Owned, true, 1, State::Owned, 1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One entry per skill in the database, ids 0 to 6, as saved numbers: 0 is Locked, 1
        // Unlocked, 2 Owned.
        std::vector<int> states(7, 0);
        states[static_cast<std::size_t>(c.id)] = static_cast<int>(c.before);
        record->SetSkillStates(states);
        record->SetSkillPoints(c.points);
        // Setting the points raises the points event too, so the counters are cleared after the
        // set-up and before the operation.
        unlocks = owns = pointChanges = 0;
        engine::LogCapture log;
        bool returned = false;
        if (c.own)
            returned = record->OwnSkill(c.id);
        else
            record->UnlockSkill(c.id);
        EXPECT_EQ(record->GetSkillState(c.id), c.after);
        EXPECT_EQ(record->SkillPoints(), c.pointsAfter);
        EXPECT_EQ(unlocks, c.unlockEvents);
        EXPECT_EQ(owns, c.ownEvents);
        EXPECT_EQ(pointChanges, c.pointEvents);
        EXPECT_EQ(returned, c.returned);
        // An owned skill counts as unlocked as well, so this answer is false for Locked alone.
        EXPECT_EQ(record->SkillIsUnlocked(c.id), c.after != State::Locked);
        EXPECT_EQ(record->SkillIsOwned(c.id), c.after == State::Owned);
        if (c.own && c.points == 0) EXPECT_TRUE(log.Contains("Not enough skill points"));
        // The first row is the one case that goes from Locked to Unlocked, which is why the
        // expected text can name skill 0 outright.
        if (!c.own && c.after == State::Unlocked && c.before == State::Locked)
            EXPECT_TRUE(log.Contains("Unlocking skill No. 0: test_a"));
    }
    // Ids outside the database are refused.
    record->SetSkillPoints(5);
    // With seven skills the last id is 6, so 7 is the first one past the end. The points are set
    // to 5 beforehand, so a refusal here cannot come from a lack of points.
    for (int id : {-1, 7, 100}) {
        SCOPED_TRACE(id);
        record->UnlockSkill(id);
        EXPECT_FALSE(record->OwnSkill(id));
        EXPECT_FALSE(record->SkillIsUnlocked(id));
    }
    EXPECT_EQ(record->SkillPoints(), 5);
}

// Unlocking is the step that puts a passive skill on the hero; the record's OwnSkill changes the
// state and the points and leaves the hero alone.
TEST_F(PlayerSkillsTest, AnUnlockedPassiveSkillGoesOntoTheHeroAndOwningOneDoesNot) {
    const Skill* boost = Database().GetSkill(3);
    const Skill* shield = Database().GetSkill(4);
    // Three points cover the whole test: owning 4 and owning 3 take one each, and the one left is
    // what lets skill 0 be unlocked at the end. Without it that unlock would be refused and the
    // last check would prove nothing.
    record->SetSkillPoints(3);
    record->OwnSkill(4);
    EXPECT_FALSE(player->HaveSkill(shield)) << "owning does not put it on";
    record->UnlockSkill(3);
    EXPECT_TRUE(player->HaveSkill(boost));
    EXPECT_FLOAT_EQ(player->Health()->MaxHealth(), 15);
    // Owned, then lost by the hero: unlocking puts it back without a state change or an event.
    record->OwnSkill(3);
    // Takes the skill off the hero while the record still has it as Owned, so that the two
    // disagree.
    player->RemoveSkill(boost);
    unlocks = 0;
    record->UnlockSkill(3);
    EXPECT_TRUE(player->HaveSkill(boost));
    EXPECT_EQ(record->GetSkillState(3), State::Owned);
    EXPECT_EQ(unlocks, 0);
    // An active skill unlocked goes nowhere.
    record->UnlockSkill(0);
    EXPECT_FALSE(player->HaveSkill(Database().GetSkill(0)));
}

TEST_F(PlayerSkillsTest, UnlockedListsByTypeAndTheResetAndRestoredStates) {
    // Owned and Unlocked both count as unlocked here. Ids 0 (2) and 5 (1) are the active ones, 3
    // (1) and 6 (2) the passive ones, which gives two of each type and four in all.
    record->SetSkillStates(std::vector<int>{2, 0, 0, 1, 0, 1, 2});
    EXPECT_EQ(record->GetUnlockedSkillsByType(Skill::skillType::Active), 2);
    EXPECT_EQ(record->GetAllUnlockedSkillsByType(Skill::skillType::Active), (std::vector<int>{0, 5}));
    EXPECT_EQ(record->GetAllUnlockedSkillsByType(Skill::skillType::Passive), (std::vector<int>{3, 6}));
    EXPECT_EQ(record->UnlockedSkillCount(), 4);
    // Saved states are fitted to the database: short arrays end Locked, long ones are cut, values
    // that are no state read as Locked.
    record->SetSkillStates(std::vector<int>{1, 2, 7, -1});
    // Four values are given for seven skills: 1 and 2 are states, 7 and -1 are not and become
    // Locked, and the three skills without a value are Locked too.
    EXPECT_EQ(States(), (std::vector<State>{State::Unlocked, State::Owned, State::Locked, State::Locked,
                                            State::Locked, State::Locked, State::Locked}));
    record->SetSkillStates(std::vector<int>(20, 1));
    EXPECT_EQ(States().size(), 7u);
    record->Reset();
    EXPECT_EQ(States(), std::vector<State>(7, State::Locked));
}

TEST_F(PlayerSkillsTest, TheOfferHoldsOnlySkillsTheHeroCanUseAndHasNotUnlocked) {
    EXPECT_FALSE(skills->CanOffer(2)) << "Other has no move for the fighter";
    EXPECT_TRUE(skills->CanOffer(0));
    record->SetSkillPoints(1);
    record->UnlockSkill(3);
    // A single draw could satisfy the rules by luck, so they are checked over forty.
    for (int draw = 0; draw < 40; ++draw) {
        skills->RerollSkills();
        std::set<int> seen;
        for (int id : skills->Offer()) {
            EXPECT_NE(id, 2);
            // The insert reports false in `second` when the id is already in the set, which is how
            // a repeated skill in one offer shows.
            EXPECT_TRUE(seen.insert(id).second) << "no skill twice";
        }
        EXPECT_EQ(skills->SelectedSkill(), skills->Offer()[0]) << "a draw selects the first slot";
        EXPECT_EQ(skills->Offer().size(), 3u);
    }
    // A level-up redraws the offer.
    int offers = 0;
    // Subscribed after the forty draws, so the count of 1 below belongs to the level-up alone.
    skills->OnOfferChanged.Subscribe([&offers] { ++offers; });
    record->AddExperience(100);
    EXPECT_EQ(offers, 1);
}

// Taking a skill through `skills` is more than the record's UnlockSkill: it ends in Owned and
// costs a point, where the record's call stops at Unlocked and spends nothing.
TEST_F(PlayerSkillsTest, TakingASkillCostsOnePointAndNothingWithoutOne) {
    record->SetSkillPoints(1);
    EXPECT_TRUE(skills->UnlockSkill(3));
    EXPECT_EQ(record->GetSkillState(3), State::Owned);
    EXPECT_EQ(record->SkillPoints(), 0);
    EXPECT_TRUE(player->HaveSkill(Database().GetSkill(3))) << "a passive skill acts at once";
    EXPECT_FALSE(skills->UnlockSkill(4)) << "no point left";
    EXPECT_EQ(record->GetSkillState(4), State::Locked);
    // A point is given back first, so that the refusal of skill 3 must come from its being owned
    // already and not from an empty purse.
    record->SetSkillPoints(1);
    EXPECT_FALSE(skills->UnlockSkill(3)) << "taken already";
    EXPECT_EQ(record->SkillPoints(), 1);
    // The calls without an id act on the selected skill. With -1 nothing is selected, and both
    // have to refuse although a point is still there.
    skills->SelectSkill(-1);
    engine::LogCapture log;
    EXPECT_FALSE(skills->UnlockSkill());
    EXPECT_FALSE(skills->OwnSkill());
    EXPECT_TRUE(log.Contains("No skill selected"));
}

// The expected moves are compared by address, so a button must hold the very move object that
// LoadMove returns for that name.
TEST_F(PlayerSkillsTest, EquippingFillsTheFreeSlotsBindsThemToTheButtonsAndSpendsNothingWhenItCannot) {
    const auto* slash = LoadMove("test_slash");
    const auto* guard = LoadMove("test_guard");
    const auto* noclip = LoadMove("test_noclip");
    const auto* signature = LoadMove("test_signature");
    const auto* a = LoadMove("test_skill_a");
    const auto* b = LoadMove("test_skill_b");
    const auto* d = LoadMove("test_skill_d");
    // In `slots` a skill id marks a filled slot, -1 a free one and -2 the mandatory skill, which
    // stays in the last place. A free slot gives its button back to the hero's own move: Guard on
    // the third button, NoClip on the fourth.
    struct Step {
        const char* name;
        bool equip;  // else unequip
        int id;
        bool done;
        std::array<int, 3> slots;
        int pointsAfter;  // from 2
        std::array<const Tolvern::FightSystem::Move*, 3> buttons;  // Fire2..Fire4
    };
    record->SetSkillStates(std::vector<int>{2, 2, 0, 0, 0, 0, 0});  // A and B owned
    record->SetSkillPoints(2);
    // The rows run in order on one run, and each expects what the row before left, so they cannot
    // be reordered. Taking A out leaves a gap at slot 0 and B stays in slot 1; D then fills that
    // gap. D is owned for a point there, 2 to 1, while the earlier try with both slots full was
    // refused before any point went.
    const Step steps[] = {
        {"A into slot 0", true, 0, true, {0, -1, -2}, 2, {signature, a, noclip}},
        {"A again: nothing", true, 0, false, {0, -1, -2}, 2, {signature, a, noclip}},
        {"a passive skill: nothing", true, 3, false, {0, -1, -2}, 2, {signature, a, noclip}},
        {"B into slot 1", true, 1, true, {0, 1, -2}, 2, {signature, a, b}},
        {"D, no free slot: no point spent", true, 5, false, {0, 1, -2}, 2, {signature, a, b}},
        {"A out", false, 0, true, {-1, 1, -2}, 2, {signature, guard, b}},
        {"A out again: nothing", false, 0, false, {-1, 1, -2}, 2, {signature, guard, b}},
        {"D, not owned: owned for a point", true, 5, true, {5, 1, -2}, 1, {signature, d, b}},
        {"B out, D out", false, 1, true, {5, -1, -2}, 1, {signature, d, noclip}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const bool done = s.equip ? skills->EquipSkill(s.id) : skills->UnequipSkill(s.id);
        EXPECT_EQ(done, s.done);
        EXPECT_EQ(skills->EquippedSkills(), s.slots);
        EXPECT_EQ(record->SkillPoints(), s.pointsAfter);
        EXPECT_EQ(Attack(1), slash) << "the first button keeps the hero's chain";
        EXPECT_EQ(Attack(2), s.buttons[0]);
        EXPECT_EQ(Attack(3), s.buttons[1]);
        EXPECT_EQ(Attack(4), s.buttons[2]);
    }
    EXPECT_EQ(record->GetSkillState(5), State::Owned);
}

// The skill selected on the screen and the skill passed to EquipSkill differ on purpose: the point
// and the Owned state must go to the one passed.
TEST_F(PlayerSkillsTest, EquippingOwnsTheSkillEquippedNotTheSelectedOne) {
    record->SetSkillPoints(1);
    skills->SelectSkill(3);  // the screen shows another skill
    EXPECT_TRUE(skills->EquipSkill(1));
    EXPECT_EQ(record->GetSkillState(1), State::Owned);
    EXPECT_EQ(record->GetSkillState(3), State::Locked);
    EXPECT_EQ(record->SkillPoints(), 0);
    // Without a point a skill not owned is not equipped.
    EXPECT_FALSE(skills->EquipSkill(0));
    // Skill 1 took slot 0, so slot 1 was free; the refusal of skill 0 comes from the missing point
    // and not from a lack of room.
    EXPECT_EQ(skills->ActiveSkill(1), -1);
    EXPECT_EQ(record->GetSkillState(0), State::Locked);
}

// While the screen is open, slot changes move ids in the slots but leave the buttons as they were.
// Closing it binds the slots and raises the event once, and only when something changed.
TEST_F(PlayerSkillsTest, TheScreensSlotChangesAreBoundWhenItCloses) {
    record->SetSkillStates(std::vector<int>{2, 2, 0, 0, 0, 0, 0});
    skills->EquipSkill(0);
    skills->EquipSkill(1);
    std::vector<std::array<int, 3>> raised;
    // Subscribed after the two equips, so what they raise is not collected. The handler gets the
    // mandatory slot first and then slots 0 and 1: the slots {1, 0, -2} arrive as -2, 1, 0.
    skills->OnSetActiveSkills.Subscribe([&raised](int s2, int s0, int s1) { raised.push_back({s2, s0, s1}); });
    skills->SetScreenOpen(true);
    EXPECT_FALSE(skills->ActiveSkillsChanged());
    skills->SwapActiveSkills(0, 1);  // dragged
    EXPECT_EQ(skills->EquippedSkills(), (std::array<int, 3>{1, 0, -2}));
    EXPECT_EQ(Attack(3), LoadMove("test_skill_a")) << "not bound while the screen is open";
    EXPECT_TRUE(raised.empty());
    skills->SetScreenOpen(false);
    EXPECT_EQ(Attack(3), LoadMove("test_skill_b"));
    EXPECT_EQ(Attack(4), LoadMove("test_skill_a"));
    EXPECT_EQ(raised, (std::vector<std::array<int, 3>>{{-2, 1, 0}}));
    // Opening and closing without a change binds nothing.
    skills->SetScreenOpen(true);
    skills->SetScreenOpen(false);
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(PlayerSkillsTest, TheSkillButtonsShowTheirSkillAndTheBoundMovesCooldown) {
    record->SetSkillStates(std::vector<int>{2, 0, 0, 0, 0, 0, 0});
    // AttackB shows the mandatory skill even though nothing has been equipped, with -2 as its id,
    // the same mark it has in the slots.
    PlayerSkills::SkillButton first = skills->Button(inputType::AttackB);
    EXPECT_EQ(first.skill, static_cast<const Skill*>(Database().MandatorySkill()));
    EXPECT_EQ(first.skillId, -2);
    EXPECT_EQ(skills->Button(inputType::AttackC).skill, nullptr) << "an empty slot shows nothing";
    // The first button plays the hero's own chain and is tied to no slot, so it never has a skill
    // to show.
    EXPECT_EQ(skills->Button(inputType::AttackA).skill, nullptr);
    skills->EquipSkill(0);
    EXPECT_EQ(skills->Button(inputType::AttackC).skill, Database().GetSkill(0));
    EXPECT_EQ(skills->Button(inputType::AttackC).cooldownFill, 0.0f);
    int used = -1;
    skills->OnUseSkill.Subscribe([&used](int id) { used = id; });
    player->Attack(inputType::AttackC);  // skill A's move, cooldown 2 s
    EXPECT_EQ(used, 0);
    EXPECT_EQ(skills->SkillUses(), 1);
    Step(40);  // 0.8 s of it
    const PlayerSkills::SkillButton button = skills->Button(inputType::AttackC);
    // Forty steps make 0.8 s, so one step is 0.02 s. Of the 2 s cooldown 1.2 s remain, and 1.2 / 2
    // = 0.6. The tolerance of 0.02 stands for 0.04 s, two steps either way.
    EXPECT_NEAR(button.cooldownFill, 0.6f, 0.02f);
    EXPECT_EQ(button.cooldownSeconds, 2) << "1.2 s left shows 2";
    player->Attack(inputType::AttackB);  // the hero's own move: no skill use
    EXPECT_EQ(skills->SkillUses(), 1);
}

TEST_F(PlayerSkillsTest, ARestoredRunKeepsEveryOwnedSkillAndOwnsTheEquippedOnes) {
    // Saved: A owned, B unlocked, boost owned (passive), heal unlocked; B in slot 0; 3 points.
    skills->SelectSkill(6);
    // The arguments are the saved states, the equipped slots and the points. Skill 1 was saved as
    // Unlocked but sits in slot 0, so it comes back as Owned, and the three points stay three.
    // Skill 6 is selected beforehand and must remain Unlocked: the equipped skill is the one to
    // own, not the selected one.
    skills->RestoreSkills(std::vector<int>{2, 1, 0, 2, 0, 0, 1}, std::vector<int>{1, -1, -2}, 3);
    EXPECT_EQ(States(), (std::vector<State>{State::Owned, State::Owned, State::Locked, State::Owned, State::Locked,
                                            State::Locked, State::Unlocked}));
    EXPECT_EQ(skills->EquippedSkills(), (std::array<int, 3>{1, -1, -2}));
    EXPECT_EQ(Attack(3), LoadMove("test_skill_b"));
    EXPECT_EQ(record->SkillPoints(), 3);
    EXPECT_TRUE(player->HaveSkill(Database().GetSkill(3)));
    // A passive skill that is merely Unlocked goes onto the hero again too, just like the owned
    // one above.
    EXPECT_TRUE(player->HaveSkill(Database().GetSkill(6)));
    // Equipped entries that are no active skill are not equipped.
    skills->RestoreSkills(std::vector<int>{2}, std::vector<int>{3, 0, 99}, 0);
    // Skill 3 is passive and 99 is outside the database, so neither is equipped. Skill 0 keeps its
    // saved place in slot 1 instead of moving up, and the last slot holds the mandatory skill
    // whatever the save says.
    EXPECT_EQ(skills->EquippedSkills(), (std::array<int, 3>{-1, 0, -2}));
}

}  // namespace
