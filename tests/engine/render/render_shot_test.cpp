/*
 * Renders a content scene to a PNG through RenderShot and reads the file back to judge the
 * picture. The fixture needs an OpenGL context and skips its tests without one; it then registers
 * the asset types, components and scenes on a database and an engine of its own. The first test
 * loads a scene, adds by code what a game would add, and lets engine hooks animate it while the
 * shot is taken. The second checks that a refused request gives an error and leaves no picture.
 */
#include "engine/render/render_shot.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/scene_asset.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/fx/fx_registration.h"
#include "engine/render/decal_renderer.h"
#include "engine/render/image.h"
#include "engine/render/light_probes.h"
#include "engine/render/render_registration.h"
#include "engine/render/render_settings.h"
#include "engine/render/trail_renderer.h"
#include "tests/engine/render/gl_test_context.h"

namespace {

// The environment variable wins when it is set and not empty; otherwise pictures go to the
// temporary folder. The null check comes first because getenv returns null for an unset variable.
std::filesystem::path OutputFolder() {
    const char* dir = std::getenv("QUILLO_RENDER_TEST_OUT");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(testing::TempDir());
}

class RenderShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip inside SetUp returns from it at once and keeps the test body from running, so
        // nothing below is reached without a context.
        if (!EnsureTestGlContext()) GTEST_SKIP() << "no OpenGL context: " << TestGlContextProblem();
        // Time and random numbers are global to the process. Both are put back to a known start,
        // so an earlier test cannot change the picture.
        engine::Time::Reset();
        engine::Random::Seed(7);
        engine::RegisterTemplateTypes(db);
        engine::RegisterSceneTypes(db);
        engine::RegisterRenderAssets(db);
        engine::RegisterRenderComponents();
        engine::RegisterFxComponents();
        engine::RegisterContentScenes(engine.Scenes(), db);
    }

    // Declared before the engine and so destroyed after it, because the engine's scene list is set
    // up from this database.
    engine::AssetDatabase db{QUILLO_TEST_CONTENT};
    engine::Engine engine;
};

TEST_F(RenderShotTest, WritesThePictureOfAContentSceneTheRightWayUp) {
    ASSERT_TRUE(engine.Scenes().LoadSceneImmediate("RenderTest"));
    ASSERT_TRUE(db.Problems().empty()) << db.Problems().front().file << ": " << db.Problems().front().message;
    engine::Scene& scene = engine.ActiveScene();

    // What the game adds by code: bake the probes, leave splats, draw a blob shadow every frame and
    // move a trail.
    std::vector<engine::SphericalHarmonicsL2> sh(engine::LightProbes::Count(scene));
    // The vector has one entry per probe in the scene, and all of them get the same light: an even
    // ambient part plus a directional part along the y axis.
    for (auto& p : sh) {
        p.AddAmbientLight({0.35f, 0.38f, 0.45f});
        p.AddDirectionalLight({0.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.6f}, 1.0f);
    }
    ASSERT_TRUE(engine::LightProbes::SetCoefficients(scene, sh));
    auto* blood = scene.CreateObject("Blood")->AddComponent<engine::DecalRenderer>();
    blood->Configure(engine::DecalMode::Persistent, 16, 4);
    blood->SetAtlas(engine::DecalAtlas::Splats);
    // Six splats in a row: x runs from 1.0 to 4.5 in steps of 0.7, and z alternates between -0.5
    // and -0.2.
    for (int i = 0; i < 6; ++i)
        blood->Draw({1.0f + 0.7f * static_cast<float>(i), 0.02f, -0.5f + 0.3f * static_cast<float>(i % 2)}, 0.9f, i,
                    engine::Color32(150, 10, 20, 230));
    auto* blobs = scene.CreateObject("Blobs")->AddComponent<engine::DecalRenderer>();
    engine.AddHook(engine::LoopPhase::AfterUpdate, [blobs] {
        blobs->Draw({-1.5f, 0.02f, -1.0f}, 1.3f, 0, engine::Color32(0, 0, 0, 255));
        blobs->Draw({2.5f, 0.02f, 1.5f}, 1.4f, 0, engine::Color32(0, 0, 0, 255));
    });
    engine::GameObject* blade = scene.CreateObject("Blade");
    auto* trail = blade->AddComponent<engine::TrailRenderer>();
    trail->SetTime(0.6f);
    int frame = 0;
    // Moves the blade round a circle of radius 1.3 by 0.12 radians a frame, about a quarter turn
    // after 13 frames. The counter is a local captured by reference, so this hook may run only
    // while the test body does.
    engine.AddHook(engine::LoopPhase::FrameStart, [blade, &frame] {
        const float a = 0.12f * static_cast<float>(frame++);
        blade->transform()->SetPosition({-1.5f + 1.3f * std::cos(a), 1.2f, -1.0f + 1.3f * std::sin(a)});
    });

    const std::filesystem::path out = OutputFolder() / "render_test_scene.png";
    std::string error;
    ASSERT_TRUE(engine::RenderShot(engine, "", 40, 640, 360, out, error)) << error;

    engine::Image img;
    ASSERT_TRUE(engine::Image::Load(out, img, error)) << error;
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.height, 360);
    // Coarse facts, the right way up: the floor fills the lower middle, the far end fades into the
    // fog near the top.
    const std::uint8_t* floor = img.At(320, 330);
    const std::uint8_t* sky = img.At(5, 3);
    // Compares the sums of red, green and blue. The margin of 60 out of 765 keeps small shading
    // differences from deciding, while a picture written upside down would swap the two samples.
    EXPECT_GT(floor[0] + floor[1] + floor[2], sky[0] + sky[1] + sky[2] + 60) << "the lit floor is at the bottom";
}

TEST_F(RenderShotTest, RefusesAnUnknownSceneAndABadSize) {
    std::string error;
    const auto out = OutputFolder() / "never.png";
    EXPECT_FALSE(engine::RenderShot(engine, "NoSuchScene", 1, 64, 64, out, error));
    EXPECT_NE(error.find("NoSuchScene"), std::string::npos);
    EXPECT_FALSE(engine::RenderShot(engine, "", 1, 0, 64, out, error));
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
