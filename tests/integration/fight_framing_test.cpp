// The fight as the game camera frames it on every shape of screen, in the real fighting scenes:
// the picture fills the whole screen (no letterbox), the hero's body is drawn at least 60 px
// tall, the top edge of the view meets the floor not far ahead of the hero (no dark band of
// nothing beyond the room), and landscape screens keep the authored framing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "game/characters/character.h"
#include "game/core/camera/top_down_camera.h"
#include "game/core/game_manager.h"

namespace {

constexpr float kMinHeroPixels = 60.0f;
// The top edge of the view may meet the floor at most this far ahead of the hero: about half a
// room beyond the far side of a room the hero stands in the middle of.
constexpr float kMaxAhead = 18.0f;

// The hero's body on the screen: the lowest and highest pixel row of every drawn mesh.
struct Extent {
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    float Height() const { return high - low; }
};

Extent ScreenExtent(const engine::Camera& camera, const engine::GameObject& body) {
    Extent e;
    for (const engine::MeshRenderer* renderer : body.GetComponentsInChildren<engine::MeshRenderer>()) {
        const auto* filter = renderer->gameObject()->GetComponent<engine::MeshFilter>();
        const engine::Mesh* mesh = filter ? filter->GetMesh() : nullptr;
        if (!mesh) continue;
        const glm::mat4& toWorld = renderer->transform()->LocalToWorldMatrix();
        for (const engine::MeshVertex& v : mesh->Vertices()) {
            const glm::vec3 screen = camera.WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(v.position, 1.0f)));
            e.low = std::min(e.low, screen.y);
            e.high = std::max(e.high, screen.y);
        }
    }
    return e;
}

class FightFramingTest : public ::testing::Test {
protected:
    void TearDown() override {
        renderer.reset();
        runtime.reset();
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
        GameManager::ClearPlayerData();
    }
    // A fresh program showing `scene` on a screen of `width` × `height` pixels, settled.
    void Start(const std::string& scene, int width, int height) {
        renderer.reset();
        runtime.reset();
        GameManager::ClearPlayerData();
        engine::Random::Seed(3);
        app.contentRoot = QUILLO_TEST_CONTENT;
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
        const glm::vec2 screen(static_cast<float>(width), static_cast<float>(height));
        engine::Canvas::SetScreenSize(screen);
        runtime->Input().SetScreenSize(screen);
        renderer = std::make_unique<engine::NullRenderer>(width, height);
        renderer->AttachTo(runtime->Engine());
        std::string error;
        ASSERT_TRUE(runtime->LoadScene(scene, error)) << error;
        for (int i = 0; i < 60; ++i) runtime->Engine().Frame(1.0f / 60.0f);
    }

    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
    std::unique_ptr<engine::NullRenderer> renderer;
};

TEST_F(FightFramingTest, TheFightFillsEveryScreenWithTheHeroReadable) {
    const struct {
        int width, height;
    } screens[] = {{1280, 720}, {3840, 2160}, {720, 1280}};
    for (const char* scene : {"Dungeon", "Arena", "Horde"}) {
        for (const auto& s : screens) {
            SCOPED_TRACE(testing::Message() << scene << " " << s.width << "x" << s.height);
            Start(scene, s.width, s.height);
            if (HasFatalFailure()) return;
            const auto* rig = runtime->Engine().ActiveScene().FindObjectOfType<TopDownCamera>();
            ASSERT_NE(rig, nullptr);
            const engine::Camera* camera = rig->GetCamera();
            ASSERT_NE(camera, nullptr);
            ASSERT_EQ(renderer->Camera() ? renderer->Camera() : engine::Camera::Main(), camera);
            const Character* hero = GameManager::Instance() ? GameManager::Instance()->Player() : nullptr;
            ASSERT_NE(hero, nullptr);

            // The picture covers the whole screen: the frame is drawn at the screen's size and the
            // projection has the screen's own aspect, so nothing is letterboxed or stretched.
            const engine::RenderFrame& frame = renderer->LastFrame();
            EXPECT_EQ(frame.width, s.width);
            EXPECT_EQ(frame.height, s.height);
            EXPECT_EQ(camera->PixelWidth(), s.width);
            EXPECT_EQ(camera->PixelHeight(), s.height);
            const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
            EXPECT_NEAR(frame.projection[1][1] / frame.projection[0][0], aspect, 1e-3f * aspect);

            const Extent body = ScreenExtent(*camera, *hero->gameObject());
            EXPECT_GE(body.Height(), kMinHeroPixels);
            EXPECT_GE(body.low, 0.0f);
            EXPECT_LE(body.high, static_cast<float>(s.height));

            // The top edge of the view looks down at the hero's floor, not far past it.
            const glm::vec3 feet = hero->transform()->Position();
            const engine::Ray top = camera->ViewportPointToRay({0.5f, 1.0f});
            ASSERT_LT(top.direction.y, 0.0f) << "the top of the view looks above the horizon";
            const glm::vec3 meet = top.GetPoint((feet.y - top.origin.y) / top.direction.y);
            const glm::vec3 forward = glm::normalize(glm::vec3(top.direction.x, 0.0f, top.direction.z));
            EXPECT_LE(glm::dot(meet - feet, forward), kMaxAhead);

            // Landscape keeps the authored framing.
            if (s.width > s.height) {
                EXPECT_FLOAT_EQ(camera->EffectiveFieldOfView(), camera->FieldOfView());
                const glm::vec3 offset = rig->transform()->LocalPosition();
                EXPECT_NEAR(glm::distance(offset, glm::vec3(0.0f, rig->height, -rig->depth)), 0.0f, 1e-4f);
            }
        }
    }
}

}  // namespace
