// World points on the interface: the projection (in front, at the edges, behind, canvas scale)
// and the widget that follows a world object.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_registration.h"
#include "engine/ui/world_follower.h"
#include "engine/ui/world_to_ui.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

// Adds a camera whose view can be worked out by hand, so tests place world points by fractions of
// the view and know the pixel they must land on. At distance 10 the view reaches about 5.77 up and
// 7.70 to the side of its centre.
class WorldToUiTest : public UiFixture {
protected:
    WorldToUiTest() {
        // At the origin looking along +z, 60 degrees high, drawn at the screen's 800 x 600.
        _camera = Create("Camera")->AddComponent<engine::Camera>();
        // The camera's picture must have the same 800 to 600 shape as the screen, since HalfWidth
        // derives the horizontal extent from that ratio.
        _camera->SetPixelSize(static_cast<int>(kWidth), static_cast<int>(kHeight));
    }
    // Half the view's height and width at distance z.
    static float HalfHeight(float z) { return z * std::tan(30.0f * engine::math::kDeg2Rad); }
    static float HalfWidth(float z) { return HalfHeight(z) * kWidth / kHeight; }

    engine::Camera* _camera = nullptr;
};

// Visible means in front of the near clip, not inside the screen: a point two half-widths to the
// left is still visible, at 400 - 2 * 400 = -400. Points that are not visible report (0, 0) as
// their screen place.
TEST_F(WorldToUiTest, PointsInFrontLandOnTheScreenAndPointsBehindAreHidden) {
    struct Case {
        const char* name;
        glm::vec3 world;
        bool visible;
        glm::vec2 screen;
    };
    const Case cases[] = {
        {"straight ahead", {0.0f, 0.0f, 10.0f}, true, {400.0f, 300.0f}},
        {"the right edge", {HalfWidth(10.0f), 0.0f, 10.0f}, true, {800.0f, 300.0f}},
        {"the top-left corner", {-HalfWidth(4.0f), HalfHeight(4.0f), 4.0f}, true, {0.0f, 600.0f}},
        {"in front, beyond the left edge", {-2.0f * HalfWidth(10.0f), 0.0f, 10.0f}, true, {-400.0f, 300.0f}},
        {"straight behind", {0.0f, 0.0f, -10.0f}, false, {0.0f, 0.0f}},
        {"behind and to the side, where a mirror image would fall on the screen", {3.0f, 2.0f, -1.0f}, false, {0.0f, 0.0f}},
        {"in front but nearer than the near clip", {0.0f, 0.0f, 0.1f}, false, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::UiPoint p = engine::WorldToUI(c.world);
        EXPECT_EQ(p.visible, c.visible);
        EXPECT_NEAR(p.screen.x, c.screen.x, 0.05f);
        EXPECT_NEAR(p.screen.y, c.screen.y, 0.05f);
        // With the camera at the origin looking along +z, depth equals the world z. It is checked
        // for hidden points too, so a point behind the camera keeps its negative depth.
        EXPECT_NEAR(p.depth, c.world.z, 1e-4f);
    }
}

// One world point is projected under several canvas scales. Its screen place must not change,
// while its canvas units are the screen pixels divided by the scale: 600 / 2 = 300 at constant
// scale 2, and 600 / 0.5 = 1200 when the reference is twice the screen.
TEST_F(WorldToUiTest, CanvasUnitsFollowTheCanvasScaler) {
    auto* canvas = _canvas->GetComponent<engine::Canvas>();
    struct Case {
        const char* name;
        engine::CanvasScaleMode mode;
        float factor;          // constant scale
        glm::vec2 reference;   // scaled with the screen (800 x 600 against it)
        glm::vec2 canvasUnits;  // of the point at screen (600, 450)
    };
    const Case cases[] = {
        {"constant, 1", engine::CanvasScaleMode::ConstantPixelSize, 1.0f, {}, {600.0f, 450.0f}},
        {"constant, 2", engine::CanvasScaleMode::ConstantPixelSize, 2.0f, {}, {300.0f, 225.0f}},
        {"reference twice the screen", engine::CanvasScaleMode::ScaleWithScreenSize, 1.0f, {1600.0f, 1200.0f},
         {1200.0f, 900.0f}},
    };
    // Half of each half-extent from the centre gives 400 + 200 = 600 across and 300 + 150 = 450
    // up.
    const glm::vec3 world(HalfWidth(8.0f) * 0.5f, HalfHeight(8.0f) * 0.5f, 8.0f);  // 3/4 across, 3/4 up
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->SetScaleMode(c.mode);
        canvas->SetConstantScaleFactor(c.factor);
        // The constant-scale rows leave the reference at zero, which is skipped here rather than
        // passed on as a resolution.
        if (c.reference.x > 0.0f) canvas->SetReferenceResolution(c.reference);
        const engine::UiPoint p = engine::WorldToUI(world, _camera, canvas);
        ASSERT_TRUE(p.visible);
        EXPECT_NEAR(p.screen.x, 600.0f, 0.05f);
        EXPECT_NEAR(p.screen.y, 450.0f, 0.05f);
        EXPECT_NEAR(p.canvas.x, c.canvasUnits.x, 0.1f);
        EXPECT_NEAR(p.canvas.y, c.canvasUnits.y, 0.1f);
        EXPECT_NEAR(canvas->ScreenToCanvas(p.screen).x, c.canvasUnits.x, 0.1f) << "pointers convert alike";
    }
}

TEST_F(WorldToUiTest, AFollowerSitsOverItsTargetAndVanishesWhileTheTargetIsBehindTheCamera) {
    // The canvas at scale 2: the follower must land on screen pixels whatever the canvas units.
    auto* canvas = _canvas->GetComponent<engine::Canvas>();
    canvas->SetConstantScaleFactor(2.0f);
    engine::GameObject* enemy = Create("Enemy");
    // Half a half-width to the right puts the enemy at screen x 600; the offset given to the
    // follower below lifts the point from y 300 to 450.
    enemy->transform()->SetPosition({HalfWidth(10.0f) * 0.5f, 0.0f, 10.0f});
    engine::GameObject* bar = Panel(_canvas, 0.0f, 0.0f, 40.0f, 10.0f, "Health Bar");
    auto* rect = bar->GetComponent<engine::RectTransform>();
    // With the pivot in the middle, the bar's centre is the point placed on the target, which is
    // why the checks below compare Center().
    rect->SetPivot({0.5f, 0.5f});
    auto* follow = bar->AddComponent<engine::WorldFollower>();
    follow->SetTarget(enemy->transform(), {0.0f, HalfHeight(10.0f) * 0.5f, 0.0f});  // above it
    // Looks for the bar among the canvas's draw items, so the test sees whether it would really be
    // drawn and not just what the follower says of itself.
    const auto drawn = [&] {
        for (const engine::CanvasItem& item : canvas->Items())
            if (item.graphic->gameObject() == bar) return true;
        return false;
    };

    RunFrames(1);
    // The frame lets the follower take its new place; the explicit update then brings the canvas
    // up to date before its items and rectangles are read.
    engine::Canvas::UpdateAll();
    EXPECT_FALSE(follow->Hidden());
    EXPECT_NEAR(rect->ScreenRect().Center().x, 600.0f, 0.05f);
    EXPECT_NEAR(rect->ScreenRect().Center().y, 450.0f, 0.05f);
    // 40 canvas units at scale 2 make 80 pixels; distance to the target has no influence on the
    // size.
    EXPECT_NEAR(rect->ScreenRect().size.x, 80.0f, 0.01f) << "its size stays in canvas units";
    EXPECT_TRUE(drawn());
    EXPECT_EQ(engine::EventSystem::Current()->Raycast({600.0f, 450.0f}), bar);

    // The camera turns around: the enemy is now behind it.
    _camera->transform()->SetEulerAngles({0.0f, 180.0f, 0.0f});
    RunFrames(1);
    engine::Canvas::UpdateAll();
    EXPECT_TRUE(follow->Hidden());
    EXPECT_FALSE(drawn()) << "not drawn at a mirrored place";
    // The ray goes through wherever the bar's rectangle now lies, so a miss shows that a hidden
    // follower takes no pointer input either.
    EXPECT_EQ(engine::EventSystem::Current()->Raycast(rect->ScreenRect().Center()), nullptr);
    EXPECT_TRUE(bar->ActiveSelf()) << "hidden, not switched off";

    _camera->transform()->SetEulerAngles({0.0f, 0.0f, 0.0f});
    enemy->transform()->SetPosition({0.0f, 0.0f, 10.0f});
    RunFrames(1);
    engine::Canvas::UpdateAll();
    EXPECT_FALSE(follow->Hidden());
    EXPECT_TRUE(drawn());
    EXPECT_NEAR(rect->ScreenRect().Center().x, 400.0f, 0.05f) << "it followed the enemy";

    // The target goes away while the follower still refers to it. The follower must notice this by
    // itself and hide, as nobody clears its target.
    Scene().Destroy(enemy);
    RunFrames(2);
    EXPECT_TRUE(follow->Hidden()) << "nothing to follow";
}

// A template can only name its target, so the follower has to look the object up in the scene.
// Both the instance and a copy of that instance must end up on the same chest.
TEST_F(WorldToUiTest, AnAuthoredFollowerFindsItsTargetByNameAndItsCopiesToo) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    engine::RegisterTemplateTypes(db);
    engine::RegisterUiAssets(db);
    engine::RegisterUiComponents();
    db.AddMemoryFile("ui/label.json", R"({"name": "Label", "components": [
        {"type": "RectTransform", "sizeDelta": [20, 20]},
        {"type": "WorldFollower", "targetName": "Chest", "offset": [0, 1, 0]}]})");
    const auto* tmpl = db.Load<engine::Template>("ui/label.json");
    for (const auto& p : db.Problems()) ADD_FAILURE() << p.ToString();
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* chest = Create("Chest");
    chest->transform()->SetPosition({0.0f, -1.0f, 5.0f});
    engine::GameObject* label = engine::Instantiate(Scene(), *tmpl, _canvas->transform());
    // Copied from the live label and not from the template, before a frame has run, so the copy
    // must carry over the authored name and offset.
    engine::GameObject* copy = engine::Instantiate(Scene(), *label, _canvas->transform());
    RunFrames(1);
    for (engine::GameObject* o : {label, copy}) {
        auto* follow = o->GetComponent<engine::WorldFollower>();
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->Target(), chest->transform());
        EXPECT_FALSE(follow->Hidden());
        EXPECT_NEAR(o->transform()->Position().x, 400.0f, 0.05f);
        // The chest stands at y = -1 and the offset adds 1, so the followed point lies on the
        // camera's axis and lands in the middle of the screen.
        EXPECT_NEAR(o->transform()->Position().y, 300.0f, 0.05f) << "the offset lifts it onto the chest's top";
    }
}

}  // namespace
