/*
 * Runs scenes through a renderer that collects each frame without drawing it, and checks the
 * result as data: what was culled, how the rest was sorted, and which decals and overlay quads
 * were gathered. The first test attaches the renderer to the engine, so running frames renders
 * them; the second calls Render itself. LastFrame shows only the latest frame.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/decal_renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/scene_fixture.h"

namespace {

// Draws one blob shadow in every frame's update, as the game does.
class BlobShadowCaster final : public engine::Component {
    QUILLO_COMPONENT(BlobShadowCaster)

public:
    BlobShadowCaster() { SetUpdatePhases(engine::UpdatePhase::Update); }
    // Must be set before the first frame runs, because Update uses it directly.
    engine::DecalRenderer* decals = nullptr;

protected:
    void Update() override { decals->Draw(transform()->Position(), 1.0f, 0, engine::Color32(0, 0, 0, 255)); }
};

class NullRendererTest : public SceneFixture {
protected:
    // An alpha below 1 is what moves a prop from the opaque list to the transparent one.
    engine::GameObject* Prop(const char* name, const glm::vec3& at, float alpha = 1.0f) {
        engine::GameObject* o = Create(name);
        o->transform()->SetPosition(at);
        o->AddComponent<engine::MeshFilter>();
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->EditMaterial().color.a = alpha;
        return o;
    }
};

TEST_F(NullRendererTest, RunsASceneThroughTheSameCollectionAsTheGlRenderer) {
    engine::GameObject* eye = Create("Camera");
    eye->transform()->SetPosition({0, 2, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    Create("Sun")->AddComponent<engine::Light>();
    // The camera at z = -10 looks along +z, so the depths are 8 and 30 for the opaque props, and
    // 10 and 15 for the glass. The prop at z = -30 is behind it and is the one culled. The far
    // glass must come first, as blending needs what lies behind to be drawn already.
    Prop("Near", {0, 0, -2});
    Prop("Far", {0, 0, 20});
    Prop("Glass", {1, 0, 0}, 0.5f);
    Prop("Glass behind", {1, 0, 5}, 0.5f);
    Prop("Behind the camera", {0, 0, -30});
    auto* blobs = Create("Blobs")->AddComponent<engine::DecalRenderer>();
    engine::GameObject* walker = Create("Walker");
    walker->AddComponent<BlobShadowCaster>()->decals = blobs;

    int overlays = 0;
    const int provider = engine::Renderer::AddOverlayProvider([&](engine::Scene& scene, engine::ScreenDrawList& list) {
        EXPECT_EQ(&scene, &Scene());
        list.DrawRect({10, 10, 100, 20}, {1, 1, 1, 1});
        ++overlays;
    });

    engine::NullRenderer renderer(640, 480);
    renderer.AttachTo(Engine());
    RunFrames(3);
    // Removed before the assertions, since a failing ASSERT leaves the function at once and the
    // callback refers to the local `overlays`.
    engine::Renderer::RemoveOverlayProvider(provider);

    EXPECT_EQ(renderer.FramesRendered(), 3);
    EXPECT_EQ(overlays, 3);
    const engine::RenderFrame& f = renderer.LastFrame();
    EXPECT_TRUE(f.hasCamera);
    EXPECT_EQ(camera->PixelWidth(), 640) << "the camera takes the target's size";
    EXPECT_EQ(camera->PixelHeight(), 480);
    EXPECT_EQ(f.stats.meshesDrawn, 4);
    EXPECT_EQ(f.stats.meshesCulled, 1);
    ASSERT_EQ(f.opaque.size(), 2u);
    EXPECT_LT(f.opaque[0].viewDepth, f.opaque[1].viewDepth) << "opaque front to back";
    ASSERT_EQ(f.transparent.size(), 2u);
    EXPECT_GT(f.transparent[0].viewDepth, f.transparent[1].viewDepth) << "transparent back to front";
    EXPECT_TRUE(f.sun.shadows);
    // Three frames have each added a blob, so a count of 1 shows that the earlier ones were
    // dropped.
    EXPECT_EQ(f.stats.decals, 1) << "this frame's blob shadow";
    EXPECT_EQ(f.stats.overlayQuads, 1);

    walker->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(renderer.LastFrame().stats.decals, 0) << "no draw this frame, no blob shadow";

    renderer.Resize(300, 600);
    RunFrames(1);
    EXPECT_NEAR(camera->Aspect(), 0.5f, 1e-6f) << "the aspect follows a resize";
    renderer.Detach();
    RunFrames(1);
    // Three frames, one without the walker and one after the resize make 5; the frame run after
    // Detach is not counted.
    EXPECT_EQ(renderer.FramesRendered(), 5);
}

TEST_F(NullRendererTest, WithoutACameraOnlyTheOverlayIsCollected) {
    Prop("Box", {0, 0, 0});
    engine::NullRenderer renderer;
    // The box would be there to draw, but without a camera there is no view to collect it for.
    renderer.Render(Scene());
    EXPECT_FALSE(renderer.LastFrame().hasCamera);
    EXPECT_EQ(renderer.LastFrame().stats.meshesDrawn, 0);
}

}  // namespace
