// Cameras that draw into render textures: the null renderer collects their pass, the GL renderer
// draws it into a texture that the screen overlay can show.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_registration.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_names.h"
#include "tests/engine/render/gl_test_context.h"
#include "tests/support/scene_fixture.h"

namespace {

// The camera's target, the overlay images and the pixel readback must all use this same name to
// meet. The "render:" prefix is required: SetTargetTexture refuses a name without it.
constexpr const char* kPreview = "render:hero_preview";

engine::MeshParams Box() {
    engine::MeshParams p;
    p.shape = engine::MeshShape::Box;
    p.size = glm::vec3(1.0f);
    return p;
}

// The screen's camera looks at a box at the origin; the preview camera, far to the side, at a box
// of its own that the screen's camera cannot see.
struct TwoCameras {
    engine::Camera* screen = nullptr;
    engine::Camera* preview = nullptr;
    engine::GameObject* hero = nullptr;
    engine::GameObject* prop = nullptr;

    // The two pairs stand 100 units apart along x, so each camera has exactly one box in view and
    // a mesh count of 1 identifies which pass is which. The scene owns the objects; the pointers
    // kept here are valid only until it is cleared.
    explicit TwoCameras(engine::Scene& scene) {
        engine::GameObject* eye = scene.CreateObject("Camera");
        eye->transform()->SetPosition({0.0f, 0.0f, -6.0f});
        screen = eye->AddComponent<engine::Camera>();
        engine::GameObject* previewEye = scene.CreateObject("Preview Camera");
        previewEye->transform()->SetPosition({100.0f, 0.0f, -4.0f});
        preview = previewEye->AddComponent<engine::Camera>();
        preview->SetTargetTexture(kPreview);
        preview->SetTargetSize({64, 32});
        // Alpha zero matters to the GL test: around the hero the texture stays see-through, so the
        // screen's own picture must show there. An opaque clear would cover it with blue.
        preview->SetClearColor({0.0f, 0.0f, 1.0f, 0.0f});
        // The prop is green and the hero red, both unlit, so a single pixel tells which camera's
        // picture it came from.
        prop = AddMesh(scene, "Prop", Box(), Unlit({0.0f, 1.0f, 0.0f, 1.0f}), {0.0f, 0.0f, 0.0f});
        hero = AddMesh(scene, "Hero", Box(), Unlit({1.0f, 0.0f, 0.0f, 1.0f}), {100.0f, 0.0f, 0.0f});
    }
};

class RenderTextureTest : public SceneFixture {};

// Each case rebuilds the scene, renders one frame with a new NullRenderer and reads back what was
// collected: LastFrame for the screen, TexturePasses for the cameras with a target texture.
TEST_F(RenderTextureTest, TheNullRendererCollectsTheSecondCamerasPassBeforeTheScreen) {
    struct Case {
        const char* name;
        bool previewEnabled;
        int previewDepth;
        bool screenCamera;
    };
    const Case cases[] = {
        {"both cameras", true, 0, true},
        {"the preview camera deeper than the screen's", true, 5, true},
        {"the preview camera switched off", false, 0, true},
        {"only the preview camera", true, 0, false},
    };
    int overlays = 0;
    // The provider is registered with the Renderer class, not with one renderer, so it serves the
    // renderer of every case until it is removed by this id. It writes to the local counter by
    // reference and must be gone before that counter is.
    const int provider = engine::Renderer::AddOverlayProvider(
        [&](engine::Scene&, engine::ScreenDrawList& list) {
            list.DrawImage({0, 0, 64, 32}, kPreview, {1, 1, 1, 1});
            ++overlays;
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's cameras would otherwise still be in the scene and add passes and
        // meshes to this one.
        Scene().DestroyAllImmediate();
        TwoCameras scene(Scene());
        scene.preview->SetEnabled(c.previewEnabled);
        scene.preview->SetDepth(c.previewDepth);
        scene.screen->SetEnabled(c.screenCamera);
        engine::NullRenderer renderer(640, 360);
        overlays = 0;
        renderer.Render(Scene());

        // With the screen camera off, Main() has to be null even though the preview camera is
        // enabled. In the second case the preview's greater depth must not make it the main camera
        // either.
        EXPECT_EQ(engine::Camera::Main(), c.screenCamera ? scene.screen : nullptr)
            << "a camera that draws into a texture is never the main camera";
        EXPECT_EQ(overlays, 1) << "the interface is drawn once, on the screen";
        const engine::RenderFrame& screen = renderer.LastFrame();
        // Target 0 stands for the screen; a texture pass carries the interned id of its texture
        // name instead.
        EXPECT_EQ(screen.target, 0u);
        EXPECT_EQ(screen.hasCamera, c.screenCamera);
        EXPECT_EQ(screen.stats.meshesDrawn, c.screenCamera ? 1 : 0) << "the screen sees only the prop";
        EXPECT_EQ(screen.stats.overlayQuads, 1);

        const auto passes = renderer.TexturePasses();
        ASSERT_EQ(passes.size(), c.previewEnabled ? 1u : 0u);
        // Without a preview pass there is no passes[0] to look at.
        if (!c.previewEnabled) continue;
        const engine::RenderFrame& pass = passes[0].frame;
        EXPECT_EQ(passes[0].camera.Get(), scene.preview);
        EXPECT_EQ(pass.target, engine::TextureNames::Intern(kPreview));
        EXPECT_EQ(pass.width, 64);
        EXPECT_EQ(pass.height, 32);
        EXPECT_TRUE(pass.hasCamera);
        ASSERT_EQ(pass.stats.meshesDrawn, 1);
        // glm matrices are stored by column, and the fourth column holds the translation, here the
        // hero's place at x = 100.
        EXPECT_EQ(glm::vec3(pass.opaque[0].model[3]), glm::vec3(100.0f, 0.0f, 0.0f)) << "it sees the hero";
        EXPECT_EQ(pass.stats.overlayQuads, 0) << "no interface in a render texture";
        // The camera must report 64 by 32, an aspect of 2, and not the 640 by 360 of the screen.
        EXPECT_EQ(scene.preview->PixelWidth(), 64) << "its aspect is the texture's";
        EXPECT_EQ(scene.preview->PixelHeight(), 32);
    }
    engine::Renderer::RemoveOverlayProvider(provider);
}

TEST_F(RenderTextureTest, TargetTexturesMustBeRenderTextureNamesOfSensibleSizes) {
    EXPECT_TRUE(engine::IsRenderTextureName("render:hero_preview"));
    EXPECT_TRUE(engine::IsRenderTextureName("render:menu/line-up.2"));
    EXPECT_FALSE(engine::IsRenderTextureName("render:"));
    EXPECT_FALSE(engine::IsRenderTextureName("hero_preview"));
    EXPECT_FALSE(engine::IsRenderTextureName("render:two words"));
    EXPECT_FALSE(engine::IsRenderTextureName("textures/hero.png"));

    struct Case {
        const char* camera;
        const char* pointer;  // empty: no problem
    };
    const Case cases[] = {
        {R"({"type": "Camera", "targetTexture": "render:preview", "targetSize": [256, 512]})", ""},
        {R"({"type": "Camera", "targetTexture": "preview"})", "/components/0/targetTexture"},
        {R"({"type": "Camera", "targetTexture": "render:preview", "targetSize": [0, 64]})", "/components/0/targetSize"},
        {R"({"type": "Camera", "targetTexture": "render:preview", "targetSize": [64, 5000]})", "/components/0/targetSize"},
    };
    engine::RegisterRenderComponents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        // A new database for each case starts with no problems and lets all of them use the same
        // path.
        engine::AssetDatabase db(QUILLO_TEST_CONTENT);
        engine::RegisterTemplateTypes(db);
        db.AddMemoryFile("templates/eye.json", std::string(R"({"name": "Eye", "components": [)") + c.camera + "]}");
        db.Load<engine::Template>("templates/eye.json");
        // An empty pointer marks the case that must load without a problem.
        if (*c.pointer == '\0') {
            EXPECT_TRUE(db.Problems().empty()) << db.Problems()[0].ToString();
        } else {
            ASSERT_FALSE(db.Problems().empty());
            // rfind from position 0 can match only at the very start, so this is a "starts with"
            // test. The colon after the pointer keeps a longer field name from passing as the
            // expected one.
            EXPECT_EQ(db.Problems()[0].ToString().rfind(std::string("templates/eye.json: ") + c.pointer + ":", 0), 0u)
                << db.Problems()[0].ToString();
        }
    }
    // Set up before the refused call so that its message is caught. The refusal must also leave
    // the camera without a target, not with the bad name.
    engine::LogCapture log;
    engine::Camera* camera = Create("Eye")->AddComponent<engine::Camera>();
    EXPECT_FALSE(camera->SetTargetTexture("textures/x.png"));
    EXPECT_FALSE(camera->HasTargetTexture());
    EXPECT_TRUE(log.Contains("not a render texture name"));
}

class GlRenderTextureTest : public GlSceneTest {};

TEST_F(GlRenderTextureTest, TheSecondCameraDrawsIntoATextureThatTheScreenShows) {
    TwoCameras scene(Scene());
    // The screen shows the render texture in its left half and, at the right, one no camera draws.
    const int provider = engine::Renderer::AddOverlayProvider([](engine::Scene&, engine::ScreenDrawList& list) {
        // The 64 by 32 texture is stretched by 1.25 to fill 80 by 40, so its centre lands at (40,
        // 20) of the overlay, which is sampled below.
        list.DrawImage({0, 0, 80, 40}, kPreview, {1, 1, 1, 1});
        list.DrawImage({120, 0, 40, 40}, "render:nobody_draws_this", {1, 1, 1, 1});
    });
    // Starts listening before the draw, so an error logged over the unknown texture name would be
    // counted at the end.
    engine::LogCapture log;
    Draw();
    Save("render_texture_screen");
    engine::Renderer::RemoveOverlayProvider(provider);

    engine::Image texture;
    ASSERT_TRUE(renderer->ReadTexturePixels(kPreview, texture));
    EXPECT_EQ(texture.width, 64);
    EXPECT_EQ(texture.height, 32);
    const std::uint8_t* middle = texture.At(32, 16);
    EXPECT_GT(middle[0], 200) << "the hero's red in the middle of the texture";
    EXPECT_LT(middle[1], 40);
    EXPECT_EQ(middle[3], 255);
    const std::uint8_t* corner = texture.At(1, 1);
    EXPECT_EQ(corner[3], 0) << "the clear colour's alpha is kept around it";
    EXPECT_FALSE(renderer->ReadTexturePixels("render:nobody_draws_this", texture));

    EXPECT_TRUE(Near(Centre(), {0.0f, 1.0f, 0.0f})) << "the screen's own camera sees the green prop";
    // Overlay rows count from the top and Pixel() rows from the bottom, hence the subtraction:
    // this is row 20 from the top, the centre of the shown texture, where the hero is.
    EXPECT_TRUE(Near(Pixel(40, kHeight - 1 - 20), {1.0f, 0.0f, 0.0f}, 0.1f)) << "the texture shown on the screen";
    const glm::vec4 clear = scene.screen->ClearColor();
    // Row 2 from the top and column 4 lie in the texture's transparent corner, so the screen
    // camera's clear colour is expected there.
    EXPECT_TRUE(Near(Pixel(4, kHeight - 3), {clear.r, clear.g, clear.b}, 0.02f))
        << "where the texture is see-through, the screen's picture shows";
    // The centre of the second image, which covers x from 120 to 160.
    EXPECT_TRUE(Near(Pixel(140, kHeight - 1 - 20), {clear.r, clear.g, clear.b}, 0.02f))
        << "a render texture no camera drew shows nothing";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "and is never looked for as a file";
}

}  // namespace
