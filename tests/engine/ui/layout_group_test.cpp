// Layout groups and the content size fitter place and size children inside their rectangle.
#include "engine/ui/layout_group.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/linear_layout_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::UiRect;

class LayoutGroupTest : public UiFixture {
protected:
    // A parent at (0, 0) of `size` with children of the given sizes.
    engine::GameObject* Parent(glm::vec2 size, const std::vector<glm::vec2>& children) {
        engine::GameObject* parent = Widget(_canvas, 0, 0, size.x, size.y, "Parent");
        for (std::size_t i = 0; i < children.size(); ++i)
            Panel(parent, 0, 0, children[i].x, children[i].y, "Child" + std::to_string(i));
        return parent;
    }
    static UiRect ChildRect(engine::GameObject* parent, std::size_t i) {
        return parent->transform()->GetChild(i)->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
    }
    static void Expect(engine::GameObject* parent, const std::vector<UiRect>& expected, const char* what) {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const UiRect r = ChildRect(parent, i);
            EXPECT_NEAR(r.min.x, expected[i].min.x, 1e-3f) << what << " child " << i;
            EXPECT_NEAR(r.min.y, expected[i].min.y, 1e-3f) << what << " child " << i;
            EXPECT_NEAR(r.size.x, expected[i].size.x, 1e-3f) << what << " child " << i;
            EXPECT_NEAR(r.size.y, expected[i].size.y, 1e-3f) << what << " child " << i;
        }
    }
};

TEST_F(LayoutGroupTest, VerticalStacksFromTheTopWithPaddingSpacingAndAlignment) {
    engine::GameObject* column = Parent({200, 300}, {{50, 40}, {80, 60}, {30, 20}});
    auto* layout = column->AddComponent<engine::VerticalLayoutGroup>();
    layout->SetPadding({10, 10, 20, 0});
    layout->SetSpacing(5);
    RunFrames(1);
    Expect(column, {{{10, 240}, {50, 40}}, {{10, 175}, {80, 60}}, {{10, 150}, {30, 20}}}, "upper left");

    // Centred, with the widths controlled and stretched: 180 wide, the block of 130 in the
    // middle of the 280 left inside the padding.
    layout->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    layout->SetControlChildSize(true, false);
    layout->SetChildForceExpand(true, false);
    RunFrames(1);
    Expect(column, {{{10, 165}, {180, 40}}, {{10, 100}, {180, 60}}, {{10, 75}, {180, 20}}}, "middle, stretched");

    // Ignored and inactive children take no place.
    column->transform()->GetChild(0)->gameObject()->AddComponent<engine::LayoutElement>()->SetIgnoreLayout(true);
    column->transform()->GetChild(1)->gameObject()->SetActive(false);
    layout->SetChildAlignment(engine::TextAnchor::UpperLeft);
    RunFrames(1);
    Expect(column, {{{10, 165}, {180, 40}}}, "ignored stays");
    EXPECT_NEAR(ChildRect(column, 2).min.y, 260.0f, 1e-3f);

    // A fitter sizes the column to hold its children.
    auto* fitter = column->AddComponent<engine::ContentSizeFitter>();
    fitter->SetFit(engine::FitMode::Unconstrained, engine::FitMode::PreferredSize);
    RunFrames(1);
    EXPECT_NEAR(column->GetComponent<engine::RectTransform>()->Rect().size.y, 20.0f + 20.0f, 1e-3f);
}

TEST_F(LayoutGroupTest, HorizontalGivesSpareRoomToFlexibleChildren) {
    engine::GameObject* row = Parent({300, 100}, {{50, 30}, {50, 30}, {100, 30}});
    auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
    layout->SetSpacing(10);
    layout->SetControlChildSize(true, true);
    row->transform()->GetChild(2)->gameObject()->AddComponent<engine::LayoutElement>()->SetFlexibleWidth(1);
    RunFrames(1);
    // 220 used of 300: the flexible child takes the other 80; heights are the preferred 30.
    Expect(row, {{{0, 70}, {50, 30}}, {{60, 70}, {50, 30}}, {{120, 70}, {180, 30}}}, "flexible");

    // Force-expanded without size control: the children keep their sizes and share the room.
    layout->SetControlChildSize(false, false);
    layout->SetChildForceExpand(true, false);
    row->transform()->GetChild(2)->gameObject()->GetComponent<engine::RectTransform>()->SetSizeDelta({100, 30});
    RunFrames(1);
    // 80 spare over 3 slots of 26.67; each child at the start of its slot.
    Expect(row, {{{0, 70}, {50, 30}}, {{86.667f, 70}, {50, 30}}, {{173.333f, 70}, {100, 30}}}, "spread");
}

TEST_F(LayoutGroupTest, GridFillsRowsOfCells) {
    engine::GameObject* grid = Parent({200, 200}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->SetCellSize({50, 50});
    layout->SetSpacing({10, 10});
    layout->SetConstraint(engine::GridConstraint::FixedColumnCount, 2);
    RunFrames(1);
    Expect(grid,
           {{{0, 150}, {50, 50}}, {{60, 150}, {50, 50}}, {{0, 90}, {50, 50}}, {{60, 90}, {50, 50}}, {{0, 30}, {50, 50}}},
           "two columns");

    // As many columns as fit (3 in 200), filled by columns, centred.
    layout->SetConstraint(engine::GridConstraint::Flexible, 1);
    layout->SetStartAxis(engine::GridAxis::Vertical);
    layout->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    RunFrames(1);
    // Vertical start: 3 rows fit, so 2 columns (5 cells); block 110 × 170 centred in 200 × 200.
    Expect(grid, {{{45, 135}, {50, 50}}, {{45, 75}, {50, 50}}, {{45, 15}, {50, 50}}, {{105, 135}, {50, 50}}}, "by columns");
}

}  // namespace
