// Highlights glued to their targets, timing out, and going back to their pools (including when
// the target is destroyed), on the set-up of tutorial_fixture.h.
#include <array>

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "tests/game/tutorial/tutorial_fixture.h"

namespace {

using Pool = HighlightManager::Pool;
using HighlightManagerTest = TutorialFixture;

// Corners 0 and 2 lie opposite each other, so the caller takes their midpoint as the centre of the
// rect and their difference as its width and height.
std::array<glm::vec3, 4> Corners(const engine::RectTransform& rect) {
    std::array<glm::vec3, 4> c;
    rect.GetWorldCorners(c);
    return c;
}

TEST_F(HighlightManagerTest, AFrameFollowsItsTargetAsItMovesAndResizes) {
    auto* target = Part("Canvas/Go")->GetComponent<engine::RectTransform>();
    const int id = highlights->HighlightUIElement(target, true, 0.0f);
    const auto* data = highlights->Find(id);
    ASSERT_NE(data, nullptr);
    engine::RectTransform* frame = data->rect.Get();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->gameObject()->ActiveInHierarchy());

    struct Step {
        glm::vec2 position, size;
    };
    // The first step repeats the place and size Go has in the template, the second only moves it,
    // and the third moves and resizes it. The frame should measure 225 × 90 twice, then 135 ×
    // 202.5.
    for (const Step& step : {Step{{-200, 0}, {100, 40}}, Step{{120, -80}, {100, 40}}, Step{{30, 250}, {60, 90}}}) {
        SCOPED_TRACE(testing::Message() << step.position.x << "," << step.position.y);
        target->SetAnchoredPosition(step.position);
        target->SetSizeDelta(step.size);
        RunFrames(1);
        const auto t = Corners(*target), f = Corners(*frame);
        const glm::vec3 tc = (t[0] + t[2]) * 0.5f, fc = (f[0] + f[2]) * 0.5f;
        EXPECT_NEAR(fc.x, tc.x, 0.01f);
        EXPECT_NEAR(fc.y, tc.y, 0.01f);
        EXPECT_NEAR(f[2].x - f[0].x, step.size.x * 2.25f, 0.01f);  // × uiSizeMultiplier²
        EXPECT_NEAR(f[2].y - f[0].y, step.size.y * 2.25f, 0.01f);
    }
}

TEST_F(HighlightManagerTest, AMarkerFollowsItsTargetAndGoesBackToItsPoolWhenTheTargetIsDestroyed) {
    engine::GameObject* chest = Part("Chest");
    const int id = highlights->HighlightSceneObject(chest, true, 0.0f);
    // This pointer is kept past the end of the highlight: the instance outlives its record and is
    // checked again after the chest is gone.
    engine::GameObject* marker = highlights->Find(id)->anim.Get();
    ASSERT_NE(marker, nullptr);
    for (glm::vec3 at : {glm::vec3(3, 0, 4), glm::vec3(-2, 1, 7), glm::vec3(0, 0, -5)}) {
        chest->transform()->SetPosition(at);
        RunFrames(1);
        EXPECT_NEAR(glm::distance(marker->transform()->Position(), at), 0.0f, 1e-4f);
    }

    // The chest's end shows after the next frame: the record is dropped, while the marker is
    // switched off and kept as the one free instance.
    Scene().Destroy(chest);
    RunFrames(1);
    EXPECT_EQ(highlights->Find(id), nullptr);
    EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_EQ(highlights->FreeInstances(Pool::Scene), 1u);
    // The same instance serves the next marker.
    const int next = highlights->HighlightSceneObject(Part("Wall"), true, 0.0f);
    EXPECT_EQ(highlights->Find(next)->anim.Get(), marker);
    // Reusing the instance does not reuse the id, so an id kept from the first highlight cannot
    // name the second.
    EXPECT_GT(next, id);
}

TEST_F(HighlightManagerTest, AFrameTakenAlongWithItsTargetsParentLeavesNothingDangling) {
    // The frame is laid under the target's parent, so destroying that parent destroys the frame
    // too: the record goes, the pool keeps no dead instance and the next frame is a live one.
    engine::GameObject* panel = Create("Panel", Part("Canvas"));
    panel->AddComponent<engine::RectTransform>();
    auto* rect = Create("Button", panel)->AddComponent<engine::RectTransform>();
    const int id = highlights->HighlightUIElement(rect, true, 0.0f);
    ASSERT_NE(highlights->Find(id), nullptr);
    EXPECT_EQ(highlights->Find(id)->anim->transform()->Parent(), panel->transform());
    Scene().Destroy(panel);
    RunFrames(1);
    EXPECT_EQ(highlights->Find(id), nullptr);
    // Zero, not one: the only frame made so far died with the panel, so the highlight below needs
    // another instance.
    EXPECT_EQ(highlights->FreeInstances(Pool::UI), 0u);

    const int next = highlights->HighlightUIElement(Part("Canvas/Go")->GetComponent<engine::RectTransform>(), true, 0.0f);
    ASSERT_NE(highlights->Find(next), nullptr);
    engine::GameObject* frame = highlights->Find(next)->anim.Get();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->ActiveInHierarchy());
}

TEST_F(HighlightManagerTest, TimedHighlightsExpireAndPoolsGrowAndRefill) {
    std::vector<int> ids;
    // Three highlights on the same wall are three records with three markers, not one that is
    // renewed. With the chest's that makes four in use and none free.
    for (int i = 0; i < 3; ++i) ids.push_back(highlights->HighlightSceneObject(Part("Wall"), false, 0.11f));
    ids.push_back(highlights->HighlightSceneObject(Part("Chest"), false, 0.11f));
    EXPECT_EQ(highlights->FreeInstances(Pool::Scene), 0u);
    RunFrames(6);  // 6/60 s: 0.01 s left
    EXPECT_EQ(highlights->ActiveHighlights().size(), 4u);
    // The chest goes in the frame its marker runs out: marked twice, returned once.
    Scene().Destroy(Part("Chest"));
    // The seventh frame brings the time to 7/60 s, about 0.117 s, which is past the 0.11 s given.
    RunFrames(1);
    EXPECT_TRUE(highlights->ActiveHighlights().empty());
    EXPECT_EQ(highlights->FreeInstances(Pool::Scene), 4u);

    // Ids not in use are ignored: ids[0] has already run out and is even tried twice. A second
    // return of its marker would raise the count of free instances to five.
    for (int id : {ids[0], ids[0], 999, -1}) {
        SCOPED_TRACE(id);
        highlights->DeactivateHighlight(id);
        EXPECT_EQ(highlights->FreeInstances(Pool::Scene), 4u);
    }
}

}  // namespace
