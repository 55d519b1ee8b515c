// Chapters entered and left by their trigger objects and buttons, subchapters inside their main
// chapter, and what entry and exit switch and highlight (the set-up: tutorial_fixture.h).
#include <gtest/gtest.h>

#include "tests/game/tutorial/tutorial_fixture.h"

namespace {

using TutorialManagerTest = TutorialFixture;

TEST_F(TutorialManagerTest, AChapterFollowsItsTriggerObjectOnceAndSwitchesAndMarksWhileActive) {
    // Chapter 2 awaits as well, though the set-up gives it no trigger object or button of its own:
    // a chapter is listed here until it is entered.
    EXPECT_EQ(tutorial->ChaptersAwaitingAction(), (std::vector<int>{0, 1, 2}));
    RunFrames(2);
    EXPECT_EQ(StateOf(Chapter(0)), "waiting");

    Part("Move Trigger")->SetActive(true);
    // Trigger objects are checked as frames run, so the tests run one after switching a trigger on
    // or off before they look at the state.
    RunFrames(1);
    EXPECT_EQ(StateOf(Chapter(0)), "active");
    EXPECT_EQ(tutorial->ChaptersAwaitingAction(), (std::vector<int>{1, 2}));
    EXPECT_EQ(tutorial->ChaptersInAction(), (std::vector<int>{0}));
    EXPECT_FALSE(Part("Wall")->ActiveSelf());
    EXPECT_TRUE(Part("Door")->ActiveSelf());
    // The chapter keeps the ids of its highlights, one for each target: Chest on the scene side,
    // Go on the interface side. Leaving the chapter ends them both.
    ASSERT_EQ(Chapter(0).objectsHightlightIDs.size(), 1u);
    ASSERT_EQ(Chapter(0).UIHightlightIDs.size(), 1u);
    const auto* marker = highlights->Find(Chapter(0).objectsHightlightIDs[0]);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->followTarget.Get(), Part("Chest"));

    Part("Move Trigger")->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(StateOf(Chapter(0)), "complete");
    EXPECT_TRUE(tutorial->ChaptersInAction().empty());
    EXPECT_TRUE(highlights->ActiveHighlights().empty());

    Part("Move Trigger")->SetActive(true);  // a complete chapter is never entered again
    RunFrames(1);
    EXPECT_EQ(StateOf(Chapter(0)), "complete");
    EXPECT_TRUE(highlights->ActiveHighlights().empty());
}

TEST_F(TutorialManagerTest, ButtonsEnterAndLeaveAChapterAtOnce) {
    Press("Canvas/Fight");
    EXPECT_EQ(StateOf(Chapter(1)), "active");
    EXPECT_EQ(tutorial->ChaptersInAction(), (std::vector<int>{1}));
    RunFrames(2);  // no trigger object: the frame check leaves it alone
    EXPECT_EQ(StateOf(Chapter(1)), "active");
    // Stop is also the exit button of subchapter "Pressed" in chapter 0. That chapter is not
    // active, so the press must leave it waiting, as the last check shows.
    Press("Canvas/Stop");
    EXPECT_EQ(StateOf(Chapter(1)), "complete");
    Press("Canvas/Fight");  // a complete chapter is never entered again
    EXPECT_FALSE(Chapter(1).active);
    EXPECT_TRUE(tutorial->ChaptersInAction().empty());
    EXPECT_EQ(StateOf(Chapter(0)), "waiting");
}

TEST_F(TutorialManagerTest, SubchaptersRunInsideTheirMainChapterAndEndWithIt) {
    Part("Sub Trigger")->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(StateOf(Sub(0, 0)), "waiting") << "checked only while the main chapter is in action";

    Part("Move Trigger")->SetActive(true);
    RunFrames(2);
    EXPECT_EQ(StateOf(Sub(0, 0)), "active");
    EXPECT_EQ(Sub(0, 0).objectsHightlightIDs.size(), 1u);
    Part("Sub Trigger")->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(StateOf(Sub(0, 0)), "complete");
    EXPECT_EQ(StateOf(Chapter(0)), "active");

    tutorial->EnterSubchapter(1);  // chapter 0 × 1000 + subchapter 1
    EXPECT_EQ(StateOf(Sub(0, 1)), "active");
    // Door's marker is no longer counted, because subchapter 0 was left above and gave it up.
    EXPECT_EQ(highlights->ActiveHighlights().size(), 3u);  // Chest, Go, Stop

    tutorial->ExitChapter(0);
    EXPECT_EQ(StateOf(Chapter(0)), "complete");
    EXPECT_EQ(StateOf(Sub(0, 1)), "complete");
    EXPECT_TRUE(highlights->ActiveHighlights().empty());
}

TEST_F(TutorialManagerTest, AFoundButtonIsFramedAndItsPressMovesOnToTheNextSubchapter) {
    tutorial->EnterChapter(2);
    Press("Canvas/Equip");
    ASSERT_EQ(StateOf(Sub(2, 0)), "active");
    ASSERT_EQ(Sub(2, 0).UIHightlightIDs.size(), 2u);  // A and B; the inactive one is left out
    std::vector<const engine::GameObject*> framed;
    for (int id : Sub(2, 0).UIHightlightIDs) framed.push_back(highlights->Find(id)->followTarget.Get());
    EXPECT_EQ(framed, (std::vector<const engine::GameObject*>{Part("Canvas/List/A"), Part("Canvas/List/B")}));

    // The finder's code 2001 is chapter 2 × 1000 + subchapter 1, so the press completes "Pick" and
    // enters "Equipped", which has no highlights of its own.
    Press("Canvas/List/B");
    EXPECT_EQ(StateOf(Sub(2, 0)), "complete");
    EXPECT_EQ(StateOf(Sub(2, 1)), "active");
    EXPECT_TRUE(highlights->ActiveHighlights().empty());
    Press("Canvas/List/A");  // the handlers stay, and change nothing now
    EXPECT_EQ(StateOf(Sub(2, 0)), "complete");
    EXPECT_EQ(StateOf(Sub(2, 1)), "active");
}

TEST_F(TutorialManagerTest, SubchapterCodesOutOfRangeChangeNothing) {
    // Chapter 0 is put in action first, so that its subchapter codes are turned down for their
    // range and not because the chapter is still waiting.
    Part("Move Trigger")->SetActive(true);
    RunFrames(1);
    // By division and remainder, 2 is subchapter 2 of chapter 0, which has only 0 and 1; 1000 and
    // 1002 ask chapter 1, which has none; 5001 names no chapter; 2002 is one past the last of
    // chapter 2; and -1 gives chapter 0 with subchapter -1, as C++ division rounds toward zero.
    for (int code : {2, 1000, 5001, -1, 1002, 2002}) {
        SCOPED_TRACE(code);
        tutorial->EnterSubchapter(code);
        tutorial->ExitSubchapter(code / 1000, code % 1000);
        EXPECT_EQ(StateOf(Sub(0, 0)), "waiting");
        EXPECT_EQ(StateOf(Sub(0, 1)), "waiting");
        EXPECT_EQ(StateOf(Chapter(0)), "active");
        EXPECT_EQ(StateOf(Chapter(1)), "waiting");
    }
    tutorial->EnterSubchapter(1001);  // chapter 1 has no subchapters
    EXPECT_EQ(StateOf(Chapter(1)), "waiting");
}

}  // namespace
