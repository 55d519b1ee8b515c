// CanvasDrawer: what the interface adds to the screen overlay — filled images cover the right
// share of their rectangle, text lands inside its rectangle, faded groups draw nothing, and the
// touch rig shows while it is active.
#include "engine/ui/canvas_drawer.h"

#include <cmath>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "engine/input/touch_input_rig.h"
#include "engine/render/font.h"
#include "engine/render/screen_draw_list.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

// Area covered by the quads of `list` (each clipped to its batch's rectangle).
float CoveredArea(const engine::ScreenDrawList& list) {
    // Quads are measured by their bounding boxes, so the sum is exact for upright rectangles only.
    // Overlapping quads count twice, and vertex colour plays no part: a fully transparent quad
    // would still add its area.
    const auto& stream = list.Stream();
    const auto& v = stream.Vertices();
    float area = 0.0f;
    // Vertices come in groups of six, two triangles to a quad. Comparing q + 6 with the end of the
    // batch, rather than subtracting from the count, keeps the unsigned arithmetic from wrapping
    // when a batch holds fewer than six.
    for (const auto& batch : stream.Batches())
        for (std::uint32_t q = batch.first; q + 6 <= batch.first + batch.count; q += 6) {
            // Inverted infinite bounds let the first vertex set both corners, wherever it lies.
            glm::vec2 lo(INFINITY), hi(-INFINITY);
            for (int k = 0; k < 6; ++k) {
                lo = glm::min(lo, glm::vec2(v[q + k].position));
                hi = glm::max(hi, glm::vec2(v[q + k].position));
            }
            // Clipping is carried in the batch key and not applied to the vertices, so it has to
            // be intersected here. A quad wholly outside the clip ends up with hi below lo.
            if (batch.key.clipped) {
                lo = glm::max(lo, glm::vec2(batch.key.clip.x, batch.key.clip.y));
                hi = glm::min(hi, glm::vec2(batch.key.clip.x + batch.key.clip.width, batch.key.clip.y + batch.key.clip.height));
            }
            // Each side is clamped before multiplying. A quad missing the clip by 5 across and 4
            // up would otherwise give -5 * -4 = 20 instead of 0.
            area += std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
        }
    return area;
}

// The two lists hold the same triangles in the same batches.
::testing::AssertionResult SameGeometry(const engine::ScreenDrawList& a, const engine::ScreenDrawList& b) {
    const auto &va = a.Stream().Vertices(), &vb = b.Stream().Vertices();
    const auto &ba = a.Stream().Batches(), &bb = b.Stream().Batches();
    // Sizes are compared first because the byte comparison below reads as many vertices from b as
    // a has.
    if (va.size() != vb.size()) return ::testing::AssertionFailure() << va.size() << " vs " << vb.size() << " vertices";
    // The comparison is bit for bit, with no tolerance, so both lists must come from the same
    // arithmetic. The empty check keeps memcmp away from the possibly null data() of an empty
    // vector.
    if (!va.empty() && std::memcmp(va.data(), vb.data(), va.size() * sizeof(va[0])) != 0)
        return ::testing::AssertionFailure() << "the vertices differ";
    if (ba.size() != bb.size()) return ::testing::AssertionFailure() << ba.size() << " vs " << bb.size() << " batches";
    for (std::size_t i = 0; i < ba.size(); ++i)
        if (ba[i].first != bb[i].first || ba[i].count != bb[i].count || !(ba[i].key == bb[i].key))
            return ::testing::AssertionFailure() << "batch " << i << " differs";
    return ::testing::AssertionSuccess();
}

// Draws into one list that outlives the call, so a test can check the returned area and then read
// the vertices behind it. Each Draw() clears the list first, so results never add up across calls.
class CanvasDrawerTest : public UiFixture {
protected:
    float Draw() {
        _list.Clear();
        engine::CanvasDrawer::Draw(_list);
        return CoveredArea(_list);
    }
    engine::ScreenDrawList _list;
};

TEST_F(CanvasDrawerTest, FilledImagesCoverTheirShareOfTheRectangle) {
    struct Case {
        engine::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
    };
    // The area says nothing about where a fill lies, so these rows check only the share. The
    // quadrant checks after the loop cover origin and direction.
    const Case cases[] = {
        {engine::FillMethod::Radial360, 0, true, 0.25f}, {engine::FillMethod::Radial360, 2, false, 0.5f},
        {engine::FillMethod::Radial360, 1, true, 0.7f},  {engine::FillMethod::Radial360, 3, false, 0.1f},
        {engine::FillMethod::Horizontal, 0, true, 0.3f}, {engine::FillMethod::Vertical, 1, true, 0.6f},
        {engine::FillMethod::Radial360, 0, true, 1.0f},  {engine::FillMethod::Radial360, 0, true, 0.0f},
    };
    auto* image = Panel(_canvas, 100, 100, 120, 120)->GetComponent<engine::Image>();
    image->SetType(engine::ImageType::Filled);
    // One image serves all the rows, so each row sets all four properties and inherits nothing
    // from the row before.
    for (const auto& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        // The tolerance also absorbs the gap between a share of the turn and a share of the
        // square. A tenth of a turn from the middle of a side covers 0.5 * 60 * 60 * tan(36°),
        // about 1308, against the 1440 expected; 288 is allowed.
        image->SetFillAmount(c.amount);
        // Radial fills are drawn in rows of stair steps: within 2 % of the rectangle.
        EXPECT_NEAR(Draw(), c.amount * 120.0f * 120.0f, 0.02f * 120.0f * 120.0f)
            << int(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
    // A quarter clockwise from the top lies in the top-right quadrant, from the bottom in the
    // bottom-left one.
    image->SetFillMethod(engine::FillMethod::Radial360);
    // The last row left the amount at 0, so it is set again. It also left the fill clockwise,
    // which the checks below rely on.
    image->SetFillAmount(0.25f);
    for (int origin : {2, 0}) {
        image->SetFillOrigin(origin);
        Draw();
        glm::vec2 sum(0.0f);
        const auto& v = _list.Stream().Vertices();
        for (const auto& p : v) sum += glm::vec2(p.position);
        // The rectangle spans 100 to 220, so its centre is (160, 160). If nothing was drawn this
        // is 0 / 0, and the NaN fails either comparison below.
        const glm::vec2 mean = sum / static_cast<float>(v.size());
        if (origin == 2) EXPECT_TRUE(mean.x > 160.0f && mean.y > 160.0f) << mean.x << ", " << mean.y;
        else EXPECT_TRUE(mean.x < 160.0f && mean.y < 160.0f) << mean.x << ", " << mean.y;
    }
}

TEST_F(CanvasDrawerTest, ShapesAndFadedGroupsDrawWhatTheyShould) {
    auto* image = Panel(_canvas, 0, 0, 100, 100)->GetComponent<engine::Image>();
    // A circle of radius 50 covers about 7854 of the 10000 units; the margin is 200.
    image->SetSprite("circle");
    EXPECT_NEAR(Draw(), 3.14159f * 50.0f * 50.0f, 0.02f * 100.0f * 100.0f);
    image->SetSprite("plus");  // 80 of the 144 icon cells
    EXPECT_NEAR(Draw(), 100.0f * 100.0f * 80.0f / 144.0f, 1.0f);

    // Exactly zero means no quads with any area are emitted: CoveredArea ignores alpha, so quads
    // drawn fully transparent would fail here.
    image->gameObject()->AddComponent<engine::CanvasGroup>()->SetAlpha(0.0f);
    EXPECT_EQ(Draw(), 0.0f);
}

TEST_F(CanvasDrawerTest, TextIsAlignedInsideItsRectangle) {
    if (!engine::Font::Default()) GTEST_SKIP() << "no font installed";
    auto* text = Widget(_canvas, 100, 100, 400, 100)->AddComponent<engine::Text>();
    text->SetText("Hello");
    text->SetFontSize(30);
    for (auto anchor : {engine::TextAnchor::UpperLeft, engine::TextAnchor::MiddleCenter, engine::TextAnchor::LowerRight}) {
        text->SetAlignment(anchor);
        Draw();
        const auto& v = _list.Stream().Vertices();
        // Stops here when there are no glyphs, since the infinite starting bounds would pass all
        // four containment checks.
        ASSERT_FALSE(v.empty());
        glm::vec2 lo(INFINITY), hi(-INFINITY);
        for (const auto& p : v) {
            lo = glm::min(lo, glm::vec2(p.position));
            hi = glm::max(hi, glm::vec2(p.position));
        }
        // One unit of slack is allowed around the rectangle, which spans 100 to 500 across and 100
        // to 200 up.
        EXPECT_GE(lo.x, 99.0f);
        EXPECT_LE(hi.x, 501.0f);
        EXPECT_GE(lo.y, 99.0f);
        EXPECT_LE(hi.y, 201.0f);
        // Across, fractions of 0, 0.5 and 1 expect the text's centre at 0.1, 0.5 and 0.9 of the
        // width; upwards, at 0.2, 0.5 and 0.8 of the height. The text has a size of its own, so
        // its centre cannot reach the edge.
        const glm::vec2 f = engine::AnchorFractions(anchor);
        const glm::vec2 centre = 0.5f * (lo + hi);
        // The glyphs lean toward the aligned side.
        EXPECT_NEAR((centre.x - 100.0f) / 400.0f, 0.5f + (f.x - 0.5f) * 0.8f, 0.12f) << int(anchor);
        EXPECT_NEAR((centre.y - 100.0f) / 100.0f, 0.5f + (f.y - 0.5f) * 0.6f, 0.12f) << int(anchor);
    }
    // Wrapping: a long text in a narrow rectangle takes several lines.
    text->SetText("one two three four five six");
    text->Rect()->SetSizeDelta({120, 100});
    text->SetAlignment(engine::TextAnchor::UpperLeft);
    Draw();
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (const auto& p : _list.Stream().Vertices()) {
        lo = glm::min(lo, glm::vec2(p.position));
        hi = glm::max(hi, glm::vec2(p.position));
    }
    // The right edge is now at 220, with 5 units of slack. The height check below asks for more
    // than twice the font size, and also fails if nothing was drawn.
    EXPECT_LE(hi.x, 100.0f + 125.0f);
    EXPECT_GT(hi.y - lo.y, 2.0f * 30.0f);
}

// A frame drawn from what the graphics drew before must be the frame drawn from scratch, after
// each kind of change a graphic, its rectangle or what lies above it can see.
TEST_F(CanvasDrawerTest, AFrameFromLastFramesGeometryIsTheFrameDrawnAnew) {
    engine::GameObject* panel = Panel(_canvas, 50, 50, 300, 200, "Panel");
    panel->GetComponent<engine::Image>()->SetSprite("rounded");
    panel->AddComponent<engine::RectMask>();
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    auto* bar = Panel(panel, 10, 10, 200, 20, "Bar")->GetComponent<engine::Image>();
    bar->SetType(engine::ImageType::Filled);
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    bar->SetFillAmount(0.5f);
    // The icon reaches 330 across and 230 up in a 300 by 200 panel, so the mask already cuts it
    // before any change.
    auto* icon = Panel(panel, 250, 150, 80, 80, "Icon")->GetComponent<engine::Image>();
    icon->SetSprite("plus");
    auto* label = Widget(panel, 10, 60, 200, 40, "Label")->AddComponent<engine::Text>();
    label->SetText("Gold 10");
    label->SetFontSize(20);

    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // Changes pile up and are never undone, so order matters: "shown" needs "hidden" before it,
    // and the later rows run with the group at half alpha.
    const Case cases[] = {
        {"nothing", [] {}},
        {"text", [&] { label->SetText("Gold 11"); }},
        {"font size", [&] { label->SetFontSize(24); }},
        {"alignment", [&] { label->SetAlignment(engine::TextAnchor::MiddleRight); }},
        {"fill amount", [&] { bar->SetFillAmount(0.75f); }},
        {"fill method", [&] { bar->SetFillMethod(engine::FillMethod::Vertical); }},
        {"sprite", [&] { icon->SetSprite("circle"); }},
        {"colour", [&] { icon->SetColor({1.0f, 0.0f, 0.0f, 1.0f}); }},
        {"tint", [&] { icon->SetTint({0.5f, 0.5f, 0.5f, 1.0f}); }},
        {"group alpha", [&] { group->SetAlpha(0.5f); }},
        {"moved out of the mask", [&] { icon->Rect()->SetAnchoredPosition({280.0f, 170.0f}); }},
        {"mask resized", [&] { panel->GetComponent<engine::RectTransform>()->SetSizeDelta({400.0f, 300.0f}); }},
        {"parent moved", [&] { panel->GetComponent<engine::RectTransform>()->SetAnchoredPosition({60.0f, 40.0f}); }},
        {"scaled", [&] { panel->transform()->SetLocalScale({1.5f, 1.5f, 1.0f}); }},
        {"hidden", [&] { icon->gameObject()->SetActive(false); }},
        {"shown", [&] { icon->gameObject()->SetActive(true); }},
        {"disabled", [&] { bar->SetEnabled(false); }},
        {"screen resized", [] { engine::Canvas::SetScreenSize({1024.0f, 768.0f}); }},
    };
    // Gives the first case an earlier frame to reuse; without it, "nothing" would compare two
    // frames drawn from scratch.
    Draw();
    engine::ScreenDrawList fresh;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        Draw();
        // Must come between the two draws: the first may reuse kept geometry, the second may not.
        // What the second draw leaves behind is then what the next case starts from.
        engine::CanvasDrawer::ForgetDrawn();
        fresh.Clear();
        engine::CanvasDrawer::Draw(fresh);
        EXPECT_TRUE(SameGeometry(_list, fresh));
    }
}

TEST_F(CanvasDrawerTest, TheTouchRigDrawsWhileItsObjectIsActive) {
    engine::GameObject* rig = Create("Rig");
    rig->AddComponent<engine::TouchInputRig>();
    // A frame runs after the rig is added, and again after it is switched off, so the scene has
    // taken up the change before drawing. The test puts nothing on the canvas itself, so the area
    // measured is the rig's.
    RunFrames(1);
    const float shown = Draw();
    EXPECT_GT(shown, 0.0f);
    rig->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Draw(), 0.0f);
}

}  // namespace
