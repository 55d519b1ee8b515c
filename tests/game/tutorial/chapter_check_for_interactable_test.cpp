// The chest step's logic: while its chapter runs, the interact button is framed exactly while the
// hero can use something and runs no move, and the message after opening comes once the chest
// is no longer closed. A hero with a player controller stands one unit before a chest.
#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "game/characters/player_controller.h"
#include "game/core/game_manager.h"
#include "game/tutorial/chapter_logic.h"
#include "game/tutorial/highlight_manager.h"
#include "game/world/chest.h"
#include "tests/game/world/world_items_fixture.h"

namespace {

using world_items_test::WorldItemsFixture;

// Builds a small tutorial course from in-memory templates and follows one chapter from start to
// end. SetUp swaps the base fixture's manager and hero for ones that know an interactable layer,
// then places the chest and the course. The test switches the "Step" object on to enter the
// chapter, opens the chest, and switches "Step" off to leave it. At each stage it compares the
// step's state with what the HighlightManager frames.
class ChapterCheckForInteractableTest : public WorldItemsFixture {
protected:
    void SetUp() override {
        WorldItemsFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below could use a manager or hero that was never made.
        if (HasFatalFailure()) return;
        // A manager whose setup has an interactable layer (the chests' 5), and a hero made after it.
        Scene().DestroyImmediate(heroObject);
        Scene().DestroyImmediate(manager->gameObject());
        GameManager::ClearPlayerData();
        std::string setup = character_test::kSetup;
        // Inserted straight after the opening brace; the trailing comma joins the new keys to
        // those already in the setup, which therefore must not be empty. The range of 1.5 covers
        // the chest one unit away.
        setup.insert(setup.find('{') + 1,
                     R"( "_interactableLayer": {"_layerIndex": 5}, "_interactableInteractiongRange": 1.5,)");
        Content().AddMemoryFile("setup_interact.json", setup);
        Content().AddMemoryFile("templates/test/interact_manager.json",
                                R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup_interact.json"}]})");
        manager = engine::Instantiate(Scene(), *Load("templates/test/interact_manager.json"))->GetComponent<GameManager>();
        ASSERT_TRUE(manager && manager->HasSetup()) << World().Problems();
        heroObject = Place("templates/test/hero.json");
        ASSERT_NE(heroObject, nullptr);
        RunFrames(1);
        hero = heroObject->GetComponent<Character>();
        // Layer 5 matches the setup above; on another layer the hero would not find the chest. The
        // two short delays add up to 0.3 s, while the despawn at 5 s lies beyond the end of the
        // test.
        Content().AddMemoryFile("templates/test/chest.json", R"({"name": "Test chest", "layer": 5,
            "components": [{"type": "Chest", "_openAnimationDelay": 0.1, "_lootDelay": 0.2, "_despawnDelay": 5,
                            "_ads": false, "_showMessage": false},
                           {"type": "BoxCollider", "size": [1, 0.8, 0.7], "center": [0, 0.4, 0]}]})");
        // "Step" starts inactive because enabling it is what enters the chapter. The check refers
        // to the chest by its object name, "Test chest", and to the button to frame by its path
        // from "Course".
        Content().AddMemoryFile("templates/test/course.json", R"({"name": "Course", "components": [
            {"type": "TutorialManager", "chapters": [
              {"name": "Chest", "enterOnEnable": "Course/Step", "additionalLogic": "Course/Check"}]},
            {"type": "HighlightManager", "UIHighlight": "#Canvas/Frame"}],
           "children": [
            {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
              {"name": "Frame", "active": false, "components": [{"type": "RectTransform"}]},
              {"name": "Interact", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]}]}]},
            {"name": "Step", "active": false},
            {"name": "Check", "components": [{"type": "ChapterCheckForInteractable", "interactable": "Test chest",
               "interactHighlight": "Course/Canvas/Interact", "popupAfterOpen": {"type": "tutorial", "text": "Opened"}}]}]})");
        // The chest goes in before the course, so the name the course refers to already belongs to
        // an object.
        chestObject = World().Place("templates/test/chest.json", {0, 0, 1});
        ASSERT_NE(chestObject, nullptr) << World().Problems();
        course = Place("templates/test/course.json");
        ASSERT_NE(course, nullptr) << World().Problems();
        check = course->transform()->Find("Check")->gameObject()->GetComponent<ChapterCheckForInteractable>();
        highlights = HighlightManager::Instance();
        RunFrames(1);
    }
    // Looks the highlight up afresh by the step's current id, so it follows changes between
    // frames. Null means that no such highlight exists or that its target is gone.
    const engine::GameObject* Framed() const {
        const auto* data = highlights->Find(check->HighlightID());
        return data ? data->followTarget.Get() : nullptr;
    }

    // Plain pointers into the scene, filled by SetUp and not deleted here.
    engine::GameObject* chestObject = nullptr;
    engine::GameObject* course = nullptr;
    ChapterCheckForInteractable* check = nullptr;
    HighlightManager* highlights = nullptr;
};

TEST_F(ChapterCheckForInteractableTest, FramesTheInteractButtonWhileTheHeroCanUseTheChest) {
    RunSeconds(0.5f);
    // The hero can already use the chest, so the -1 below is due to the chapter not running and
    // not to the chest being out of reach.
    ASSERT_TRUE(heroObject->GetComponent<PlayerController>()->CanInteract()) << "the set-up puts the chest in reach";
    EXPECT_FALSE(check->Checking());
    EXPECT_EQ(check->HighlightID(), -1) << "nothing is framed before the chapter runs";

    course->transform()->Find("Step")->gameObject()->SetActive(true);
    RunFrames(2);
    ASSERT_TRUE(check->Checking());
    EXPECT_EQ(Framed(), course->transform()->Find("Canvas/Interact")->gameObject());
    EXPECT_FALSE(check->ShowedMessage());

    chestObject->GetComponent<Chest>()->Interact(hero);  // opens at once: no question
    // Half a second outlasts the 0.3 s of opening and loot delays but not the 5 s despawn, so the
    // message comes from a chest that is open and still there.
    RunSeconds(0.5f);
    EXPECT_TRUE(check->ShowedMessage());
    EXPECT_FALSE(heroObject->GetComponent<PlayerController>()->CanInteract());
    // The chapter is still running at this point; the frame goes because there is nothing left to
    // use.
    EXPECT_EQ(check->HighlightID(), -1);

    // Disabling the same object that entered the chapter ends it, and no highlight may stay
    // behind.
    course->transform()->Find("Step")->gameObject()->SetActive(false);
    RunFrames(1);
    EXPECT_FALSE(check->Checking());
    EXPECT_TRUE(highlights->ActiveHighlights().empty());
}

}  // namespace
