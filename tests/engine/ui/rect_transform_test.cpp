// RectTransform: anchors, pivot, offsets and corners inside a parent, the canvas scale, and moves
// of the Transform taken over as positions.
#include "engine/ui/rect_transform.h"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::RectTransform;
using glm::vec2;

class RectTransformTest : public UiFixture {
protected:
    // A 400 × 200 parent covering (100, 100)..(500, 300) on the screen.
    RectTransformTest() { _parent = Widget(_canvas, 100, 100, 400, 200, "Parent"); }

    RectTransform* Child(vec2 anchorMin, vec2 anchorMax, vec2 pivot, vec2 position, vec2 size) {
        auto* rect = Create("Child", _parent)->AddComponent<RectTransform>();
        rect->Set(anchorMin, anchorMax, position, size);
        rect->SetPivot(pivot);
        return rect;
    }
    static vec2 Corner(const RectTransform& rect, int i) {
        std::array<glm::vec3, 4> c;
        rect.GetWorldCorners(c);
        return vec2(c[i]);
    }

    engine::GameObject* _parent = nullptr;
};

void ExpectNear(vec2 actual, vec2 expected, const char* what, int row) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what << " row " << row;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what << " row " << row;
}

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheCorners) {
    struct Row {
        vec2 anchorMin, anchorMax, pivot, position, size;
        vec2 bottomLeft, topRight;  // on the screen
        vec2 offsetMin, offsetMax;
    };
    const Row rows[] = {
        // point anchors at the centre
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 175}, {350, 225}, {-50, -25}, {50, 25}},
        // bottom-left corner, pivot bottom-left
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 30}, {110, 120}, {160, 150}, {10, 20}, {60, 50}},
        // top-right corner, pivot top-right, moved inward
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30}, {440, 260}, {490, 290}, {-60, -40}, {-10, -10}},
        // stretched both ways, 10 inside each edge
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 110}, {490, 290}, {10, 10}, {-10, -10}},
        // a bar along the top edge, 40 high
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}, {100, 260}, {500, 300}, {0, -40}, {0, 0}},
        // top-left pivot at the centre point
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}, {300, 100}, {400, 200}, {0, -100}, {100, 0}},
        // stretched, off-centre pivot, moved
        {{0, 0}, {1, 1}, {0.25f, 0.75f}, {20, -10}, {0, 0}, {120, 90}, {520, 290}, {20, -10}, {20, -10}},
    };
    int i = 0;
    for (const auto& r : rows) {
        RectTransform* rect = Child(r.anchorMin, r.anchorMax, r.pivot, r.position, r.size);
        RunFrames(1);
        ExpectNear(Corner(*rect, 0), r.bottomLeft, "bottom-left", i);
        ExpectNear(Corner(*rect, 1), {r.bottomLeft.x, r.topRight.y}, "top-left", i);
        ExpectNear(Corner(*rect, 2), r.topRight, "top-right", i);
        ExpectNear(Corner(*rect, 3), {r.topRight.x, r.bottomLeft.y}, "bottom-right", i);
        ExpectNear(rect->OffsetMin(), r.offsetMin, "offsetMin", i);
        ExpectNear(rect->OffsetMax(), r.offsetMax, "offsetMax", i);
        // The Transform holds the pivot's place.
        ExpectNear(vec2(rect->transform()->Position()), r.bottomLeft + (r.topRight - r.bottomLeft) * r.pivot, "pivot", i);
        Scene().DestroyImmediate(rect->gameObject());
        ++i;
    }
}

TEST_F(RectTransformTest, SettersMoveOneEdgeOrTheSizeAndTransformMovesAreTakenOver) {
    RectTransform* rect = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});  // fills the parent
    RunFrames(1);
    rect->SetOffsetMin({20, 30});  // the bottom-left edge moves in; the top-right stays
    ExpectNear(Corner(*rect, 0), {120, 130}, "offsetMin", 0);
    ExpectNear(Corner(*rect, 2), {500, 300}, "offsetMin", 0);
    rect->SetOffsetMax({-50, 0});
    ExpectNear(Corner(*rect, 0), {120, 130}, "offsetMax", 1);
    ExpectNear(Corner(*rect, 2), {450, 300}, "offsetMax", 1);

    rect->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, 100.0f);  // around the pivot
    EXPECT_FLOAT_EQ(rect->Rect().size.x, 100.0f);
    EXPECT_EQ(rect->AnchorMin(), vec2(0, 0));
    EXPECT_EQ(rect->AnchorMax(), vec2(1, 1));

    // The parent grows: a stretched child follows at the next layout.
    _parent->GetComponent<RectTransform>()->SetSizeDelta({600, 200});
    RunFrames(1);
    EXPECT_FLOAT_EQ(rect->Rect().size.x, 300.0f);

    // Moving the Transform (screen pixels) becomes the new anchored position.
    const vec2 before = rect->AnchoredPosition();
    rect->transform()->SetPosition(rect->transform()->Position() + glm::vec3(7, -3, 0));
    ExpectNear(rect->AnchoredPosition(), before + vec2(7, -3), "moved", 2);
    RunFrames(1);
    ExpectNear(rect->AnchoredPosition(), before + vec2(7, -3), "after layout", 3);
}

TEST_F(RectTransformTest, ARotatedRectangleIsHitInsideItsOwnShape) {
    RectTransform* rect = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 20});
    rect->transform()->SetLocalEulerAngles({0, 0, 90});  // now 20 wide and 200 tall around (300, 200)
    RunFrames(1);
    EXPECT_TRUE(rect->ContainsScreenPoint({300, 290}));
    EXPECT_FALSE(rect->ContainsScreenPoint({380, 200}));
    const engine::UiRect bounds = rect->ScreenRect();
    EXPECT_NEAR(bounds.size.x, 20.0f, 1e-3f);
    EXPECT_NEAR(bounds.size.y, 200.0f, 1e-3f);
}

TEST_F(RectTransformTest, ACanvasScalesWithTheScreenAndKeepsAnchorsOnItsEdges) {
    struct Row {
        glm::vec2 screen;
        float match;
        float scale;
    };
    // Reference 1600 × 900.
    const Row rows[] = {
        {{800, 600}, 0.0f, 0.5f},           // by width
        {{800, 600}, 1.0f, 600.0f / 900.0f},  // by height
        {{800, 600}, 0.5f, std::sqrt(0.5f * 600.0f / 900.0f)},
        {{3200, 1800}, 0.5f, 2.0f},
    };
    auto* canvas = _canvas->GetComponent<engine::Canvas>();
    canvas->SetScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1600, 900});
    auto* corner = Create("Corner", _canvas)->AddComponent<RectTransform>();
    corner->Set({1, 1}, {1, 1}, {0, 0}, {100, 100});
    corner->SetPivot({1, 1});
    for (const auto& r : rows) {
        engine::Canvas::SetScreenSize(r.screen);
        canvas->SetMatchWidthOrHeight(r.match);
        RunFrames(1);
        EXPECT_NEAR(canvas->ScaleFactor(), r.scale, 1e-4f) << r.screen.x << " " << r.match;
        ExpectNear(Corner(*corner, 2), r.screen, "top-right", 0);
        ExpectNear(Corner(*corner, 0), r.screen - 100.0f * r.scale, "bottom-left", 0);
    }
}

}  // namespace
