// Trails record where their object went; text is measured and laid out without a GPU.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/render/font.h"
#include "engine/render/trail_renderer.h"
#include "tests/support/scene_fixture.h"

namespace {

// Adds nothing to SceneFixture, which supplies Create and RunFrames; it only gives these tests
// their own suite name.
class TrailRendererTest : public SceneFixture {};

TEST_F(TrailRendererTest, RecordsSpacedPointsThatLiveOutTheirTime) {
    engine::GameObject* blade = Create("Blade");
    auto* trail = blade->AddComponent<engine::TrailRenderer>();
    trail->SetTime(0.1f);
    // Moves 0.05 per frame; points closer than the minimum distance (0.1) are skipped.
    for (int i = 0; i < 4; ++i) {
        // x takes the values 0, 0.05, 0.1 and 0.15. The first and third are recorded; the others
        // lie only 0.05 from the last recorded point.
        blade->transform()->SetPosition({0.05f * static_cast<float>(i), 0, 0});
        RunFrames(1);
    }
    ASSERT_EQ(trail->PointCount(), 2u);
    EXPECT_FLOAT_EQ(trail->PointAt(0).position.x, 0.0f);
    EXPECT_FLOAT_EQ(trail->PointAt(1).position.x, 0.1f);
    EXPECT_GT(trail->NormalizedAge(0), trail->NormalizedAge(1)) << "older points are further along their life";

    // Emission stops first, because an emitting trail leaves a point even when its object stands
    // still, as the single frame further down shows.
    trail->SetEmitting(false);
    RunFrames(10);  // 1/6 s: longer than the points live
    EXPECT_EQ(trail->PointCount(), 0u);
    trail->SetEmitting(true);
    RunFrames(1);
    EXPECT_EQ(trail->PointCount(), 1u);
    trail->Clear();
    EXPECT_EQ(trail->PointCount(), 0u);
}

TEST(FontTest, MeasuresAndLaysOutTextAtAnySize) {
    const engine::Font* font = engine::Font::Default();
    ASSERT_NE(font, nullptr) << "DejaVu Sans is part of the build's dependencies";
    const float w10 = font->MeasureWidth("Quillo", 10.0f);
    EXPECT_GT(w10, 0.0f);
    EXPECT_NEAR(font->MeasureWidth("Quillo", 20.0f), 2.0f * w10, 1e-3f) << "widths scale with the size";
    EXPECT_GT(font->MeasureWidth("Quillo!", 10.0f), w10);
    EXPECT_NEAR(font->MeasureWidth("ab\nQuillo", 10.0f), w10, 1e-3f) << "the widest line counts";
    // A trailing line break opens one more, empty line: "a", "b" and "".
    EXPECT_EQ(engine::Font::LineCount("a\nb\n"), 3);

    int glyphs = 0, secondLine = 0;
    // Starts far below any glyph, so the first quad of each line sets its top.
    float firstTop = -1e9f, secondTop = -1e9f;
    font->Layout("Hi yo\nOK", 32.0f, [&](const engine::Font::GlyphQuad& q, int line) {
        ++glyphs;
        EXPECT_LT(q.min.x, q.max.x);
        EXPECT_LT(q.min.y, q.max.y) << "y runs up";
        (line == 0 ? firstTop : secondTop) = std::max(line == 0 ? firstTop : secondTop, q.max.y);
        secondLine += line;
    });
    EXPECT_EQ(glyphs, 6) << "no quad for the space and the line break";
    EXPECT_EQ(secondLine, 2);
    EXPECT_NEAR(firstTop - secondTop, font->LineHeight(32.0f), 4.0f) << "the second line sits one line lower";
    // In UTF-8 this letter takes two bytes, so a width close to that of "e" also shows that they
    // are read as one character.
    EXPECT_NEAR(font->MeasureWidth("é", 20.0f), font->MeasureWidth("e", 20.0f), 0.5f) << "Latin-1 is baked";
}

}  // namespace
