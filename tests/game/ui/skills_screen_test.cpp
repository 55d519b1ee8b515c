// The skills screen on the shipped HUD template, over the skill fixture's run (the fighter with
// skills 0 A, 1 B, 3 boost (passive), ...; tests/game/progression/skill_fixture.h): opening it,
// taking a skill from the offer, putting skills into the slots by pointer and by keyboard,
// rerolling, and the binding of the slots when it closes.
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/progression/move_skill.h"
#include "game/ui/skills_ui.h"
#include "game/ui/ui_content.h"
#include "game/ui/ui_panel.h"
#include "tests/game/progression/skill_fixture.h"

namespace {

// Plays through the skills screen as a user would, with mouse events, scripted buttons and focus,
// and compares what it shows with the skill manager, the player record and the fighter's bound
// moves. SetUp needs a run before the HUD is instantiated, since the screen shows that run's
// skills. Widgets are reached by slash-separated path from the HUD root, and the input helpers
// advance a frame after what they send so that the interface can react before the next step.
// Opening the screen pauses the game, and closing it binds the chosen slots to the fighter's
// attacks.
engine::GameObject* Find(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root->transform();
    std::size_t start = 0;
    while (t) {
        // For "Skills/Screen" the first pass takes "Skills" and moves start to 7; the second finds
        // no slash and takes the rest.
        const std::size_t end = path.find('/', start);
        const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        engine::Transform* next = nullptr;
        // Only direct children are compared, and the loop runs on after a match, so the last of
        // several children with the same name wins.
        for (engine::Transform* child : t->Children())
            if (child->gameObject()->Name() == name) next = child;
        t = next;
        // Must come before the step below: npos + 1 wraps to 0 and would start the path over.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return t ? t->gameObject() : nullptr;
}

class SkillsScreenTest : public skill_test::SkillFixture {
protected:
    void SetUp() override {
        SkillFixture::SetUp();
        if (HasFatalFailure()) return;
        RegisterUiGameComponents();
        input.AttachTo(Engine());
        MakeRun();
        // MakeRun can fail fatally too, and its assertions return only from the function they
        // stand in.
        if (HasFatalFailure()) return;
        const engine::Template* hud = Load("templates/ui/hud.json");
        ASSERT_NE(hud, nullptr);
        // The local template pointer hides the member of the same name, hence this->.
        this->hud = engine::Instantiate(Scene(), *hud);
        screen = SkillsUI::Instance();
        ASSERT_NE(screen, nullptr);
        // Input and canvas must agree on the screen size, or the pixel positions sent by Mouse
        // would miss the widgets.
        input.SetScreenSize(engine::Canvas::ScreenSize());
        RunFrames(2);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        SkillFixture::TearDown();
        GameManager::ClearPlayerData();
    }

    engine::GameObject* Part(const std::string& path) { return Find(hud, path); }
    // Presses the button component directly, without pointer or focus. A missing object ends only
    // this helper; the calling test goes on with the failure recorded.
    void PressButton(const std::string& path) {
        engine::GameObject* o = Part(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<engine::Button>()->Press();
        RunFrames(1);
    }
    void OpenScreen() {
        screen->Open();
        RunFrames(2);
        ASSERT_TRUE(screen->IsOpen());
    }
    // Expects that no skill is being carried, because Back would then only let go of it and leave
    // the screen open.
    void CloseScreen() {
        input.Script().Tap("Back");
        RunFrames(2);
        ASSERT_FALSE(screen->IsOpen());
    }
    // The middle of a widget, in screen pixels.
    static glm::vec2 Centre(engine::GameObject* o) {
        const engine::UiRect r = o->GetComponent<engine::RectTransform>()->ScreenRect();
        return r.min + r.size * 0.5f;
    }
    void Mouse(Uint32 type, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(at.x);
        // Canvas positions count up from the bottom and SDL's count down from the top, so y is
        // flipped: on a screen 720 high, 100 becomes 620.
        const int y = static_cast<int>(engine::Canvas::ScreenSize().y - at.y);
        // Motion and button data are different members of the SDL_Event union, so the position
        // goes into the one that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        input.HandleEvent(e);
        RunFrames(1);
    }
    // A pointer drag from one widget to another, in steps.
    void Drag(engine::GameObject* from, engine::GameObject* to) {
        // Both ends are measured before the press, so the path stays fixed even if widgets move
        // during the drag.
        const glm::vec2 a = Centre(from), b = Centre(to);
        Mouse(SDL_MOUSEMOTION, a);
        Mouse(SDL_MOUSEBUTTONDOWN, a);
        // Six equal steps, one frame each. The cast avoids integer division, and the last step,
        // 6/6, lands exactly on the target before the button is released there.
        for (int i = 1; i <= 6; ++i) Mouse(SDL_MOUSEMOTION, a + (b - a) * (static_cast<float>(i) / 6.0f));
        Mouse(SDL_MOUSEBUTTONUP, b);
    }
    // Confirm (Submit) on a widget that has the focus.
    void Confirm(engine::GameObject* o) {
        // Submit goes to the selected widget, so the focus is set first.
        engine::EventSystem::Current()->SetSelected(o);
        input.Script().Tap("Submit");
        RunFrames(1);
    }
    engine::GameObject* SlotObject(int i) { return screen->Slot(i)->gameObject(); }
    // Empty when no move is executing, so a comparison with a move id then fails instead of
    // reading a null move.
    static std::string Running(const Character& c) {
        const auto& instance = c.MoveInstance();
        return instance.Executing() && instance.CurrentMove() ? instance.CurrentMove()->Id() : "";
    }

    engine::Input input;
    engine::GameObject* hud = nullptr;
    SkillsUI* screen = nullptr;
};

TEST_F(SkillsScreenTest, OpensFromTheSkillPointButtonAndThePauseMenuPausingUntilBackClosesIt) {
    const struct {
        const char* name;
        bool fromMenu;
    } cases[] = {{"the HUD's skill-point button, clicked", false}, {"the pause menu's Skills button", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fromMenu) {
            input.Script().Tap("Back");
            RunFrames(2);
            ASSERT_TRUE(Part("Pause Overlay")->GetComponent<UIPanel>()->Open());
            PressButton("Pause Overlay/Window/Skills");
        } else {
            // Uses real pointer events, so the button must also be reachable under the cursor and
            // not just respond to Press.
            const glm::vec2 at = Centre(Part("Skills/Open Button/Button"));
            Mouse(SDL_MOUSEMOTION, at);
            Mouse(SDL_MOUSEBUTTONDOWN, at);
            Mouse(SDL_MOUSEBUTTONUP, at);
        }
        RunFrames(1);
        EXPECT_TRUE(screen->IsOpen());
        EXPECT_TRUE(skills->ScreenOpen());
        EXPECT_TRUE(manager->GamePaused());
        EXPECT_EQ(screen->OfferSlots(), skills->Offer().size());
        CloseScreen();
        EXPECT_FALSE(skills->ScreenOpen());
        // From the menu, one Back closes only the skills screen. The game stays paused under the
        // menu until a second Back closes that as well.
        if (c.fromMenu) {
            EXPECT_TRUE(Part("Pause Overlay")->GetComponent<UIPanel>()->Open()) << "back to the menu";
            input.Script().Tap("Back");
            RunFrames(2);
        }
        EXPECT_FALSE(manager->GamePaused());
    }
}

TEST_F(SkillsScreenTest, UnlockingTheSelectedOfferSpendsAPointAndTheScreenShowsTheSkillTaken) {
    const struct {
        const char* name;
        int offerSlot;  // of the fixed offer A, boost, D
        int id;
        bool active;
    } cases[] = {{"an active skill", 0, 0, true}, {"a passive skill", 1, 3, false}};
    // Skills 0, 3 and 5 fill offer slots 0, 1 and 2, which ties the offerSlot and id columns
    // together.
    const Skill* offer[] = {Database().GetSkill(0), Database().GetSkill(3), Database().GetSkill(5)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears all seven skills and grants one point, so the skill bought in the first case
        // cannot show up in the second one's lists.
        record->SetSkillStates(std::vector<int>(7, 0));
        record->SetSkillPoints(1);
        skills->RerollSkills(offer);
        OpenScreen();
        SkillUISlot* slot = screen->OfferSlot(static_cast<std::size_t>(c.offerSlot));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->Id(), c.id);
        slot->gameObject()->GetComponent<engine::Button>()->Press();
        RunFrames(1);
        EXPECT_EQ(skills->SelectedSkill(), c.id);
        EXPECT_EQ(screen->ShownSkill(), c.id);
        // Selecting a skill does not buy it: the lock stays until Unlock is pressed.
        EXPECT_TRUE(Find(slot->gameObject(), "Lock")->ActiveSelf());
        PressButton("Skills/Screen/Window/Unlock");
        EXPECT_EQ(record->SkillPoints(), 0);
        EXPECT_TRUE(record->SkillIsOwned(c.id));
        EXPECT_FALSE(Find(slot->gameObject(), "Lock")->ActiveSelf());
        EXPECT_TRUE(Find(slot->gameObject(), "Purchased")->ActiveSelf());
        EXPECT_EQ(Part("Skills/Screen/Window/Points")->GetComponent<engine::Text>()->String(), "Skill points: 0");
        // Active and passive skills have separate lists, and the flag picks which one is read. The
        // reset above makes the new skill the only entry.
        ASSERT_EQ(screen->ListEntries(c.active), 1u);
        EXPECT_EQ(screen->ListEntry(c.active, 0)->Skill(), c.id);
        EXPECT_TRUE(screen->ListEntry(c.active, 0)->gameObject()->ActiveInHierarchy());
        // Without a point nothing more is taken.
        const SkillUISlot* other = screen->OfferSlot(2);
        other->gameObject()->GetComponent<engine::Button>()->Press();
        PressButton("Skills/Screen/Window/Unlock");
        EXPECT_FALSE(record->SkillIsUnlocked(5));
        CloseScreen();
    }
}

TEST_F(SkillsScreenTest, AListedSkillGoesIntoEachSlotByDragOrByPickUpAndPutDownAndClosingBindsIt) {
    const struct {
        const char* name;
        bool drag;
        int slot;
        Tolvern::FightSystem::inputType input;  // the attack the slot binds (Fire3, Fire4)
    } cases[] = {
        {"dragged onto the first slot", true, 0, Tolvern::FightSystem::inputType::AttackC},
        {"dragged onto the second slot", true, 1, Tolvern::FightSystem::inputType::AttackD},
        {"picked up and put down on the first slot", false, 0, Tolvern::FightSystem::inputType::AttackC},
        {"picked up and put down on the second slot", false, 1, Tolvern::FightSystem::inputType::AttackD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the previous case. The skill leaves its slot and the attack moves are cleared, so
        // the move that runs at the end can only have been bound by closing the screen in this
        // case.
        skills->UnequipSkill(0);
        record->SetSkillStates(std::vector<int>{2, 0, 0, 0, 0, 0, 0});  // A owned
        player->SetAttackMoves(nullptr, nullptr, nullptr);
        OpenScreen();
        ASSERT_EQ(screen->ListEntries(true), 1u);
        engine::GameObject* entry = screen->ListEntry(true, 0)->gameObject();
        if (c.drag) {
            Drag(entry, SlotObject(c.slot));
        } else {
            // The first Submit picks the skill up from the list and the second puts it down on the
            // slot. In between, the screen reports it as carried.
            Confirm(entry);
            EXPECT_TRUE(screen->Carrying());
            EXPECT_EQ(screen->CarriedSkill(), 0);
            Confirm(SlotObject(c.slot));
        }
        EXPECT_FALSE(screen->Carrying());
        EXPECT_EQ(skills->ActiveSkill(c.slot), 0);
        EXPECT_EQ(screen->Slot(c.slot)->Skill(), 0);
        CloseScreen();
        RunFrames(30);
        // Tests the binding by attacking with the slot's own input and checking which move starts.
        player->Attack(c.input);
        RunFrames(1);
        EXPECT_EQ(Running(*player), "skill_a");
        RunFrames(120);
    }
}

TEST_F(SkillsScreenTest, SlotsSwapByDragOrByKeysBackLetsGoAndTheMandatorySlotTakesNothing) {
    record->SetSkillStates(std::vector<int>{2, 2, 0, 0, 0, 0, 0});  // A and B owned
    skills->SetActiveSkill(0, 0);
    skills->SetActiveSkill(1, 1);
    skills->SetPlayerSkill();
    OpenScreen();

    // Dropping onto an occupied slot swaps the two: A and B become B and A.
    Drag(SlotObject(0), SlotObject(1));
    EXPECT_EQ(skills->ActiveSkill(0), 1);
    EXPECT_EQ(skills->ActiveSkill(1), 0);

    Confirm(SlotObject(1));  // picks A up
    EXPECT_EQ(screen->CarriedSkill(), 0);
    input.Script().Tap("Back");
    RunFrames(1);
    EXPECT_FALSE(screen->Carrying());
    EXPECT_TRUE(screen->IsOpen()) << "Back let go of the skill and left the screen open";

    // Slot 1 still holds A after the cancelled pick-up, so carrying it to slot 0 swaps back to A
    // and B.
    Confirm(SlotObject(1));
    Confirm(SlotObject(0));
    EXPECT_EQ(skills->ActiveSkill(0), 0);
    EXPECT_EQ(skills->ActiveSkill(1), 1);

    // The last slot holds the mandatory skill: nothing is put down there.
    Drag(SlotObject(0), SlotObject(2));
    // The second list entry is tried as well, so the mandatory slot refuses skills from the list
    // and from other slots.
    Drag(screen->ListEntry(true, 1)->gameObject(), SlotObject(2));
    EXPECT_EQ(skills->ActiveSkill(0), 0);
    EXPECT_EQ(skills->ActiveSkill(1), 1);
    EXPECT_EQ(screen->Slot(2)->Skill(), GameDatabase::kMandatorySkillId);

    // Swapped once more before closing, so the moves bound on closing must be B then A, the
    // reverse of what SetPlayerSkill bound at the start.
    Drag(SlotObject(0), SlotObject(1));
    CloseScreen();
    EXPECT_EQ(player->Attack3(), LoadMove("test_skill_b"));
    EXPECT_EQ(player->Attack4(), LoadMove("test_skill_a"));
}

TEST_F(SkillsScreenTest, RerollDrawsANewOfferThatTheSlotsShow) {
    OpenScreen();
    int offers = 0;
    skills->OnOfferChanged.Subscribe([&offers] { ++offers; });
    for (int draw = 0; draw < 5; ++draw) {
        SCOPED_TRACE(draw);
        PressButton("Skills/Screen/Window/Reroll");
        // Each press announces the change exactly once.
        EXPECT_EQ(offers, draw + 1);
        // Fatal on a mismatch, because the loop below indexes the screen's slots by the offer's
        // size.
        ASSERT_EQ(screen->OfferSlots(), skills->Offer().size());
        for (std::size_t i = 0; i < skills->Offer().size(); ++i) EXPECT_EQ(screen->OfferSlot(i)->Id(), skills->Offer()[i]);
        // After a reroll the details show the first skill of the new offer, with no click needed.
        EXPECT_EQ(screen->ShownSkill(), skills->Offer()[0]);
    }
}

}  // namespace
