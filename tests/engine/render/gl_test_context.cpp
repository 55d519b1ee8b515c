/*
 * Opens the OpenGL context shared by the render tests and builds the objects they draw. The first
 * SetUp creates the window, and later ones only learn whether that worked. Each test then gets its
 * own renderer. Draw fills `picture`, which Pixel, Centre and Save read, so it has to come first.
 */
#include "tests/engine/render/gl_test_context.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/window.h"

namespace {
// An empty string counts as success, which is also its state before the first attempt; it means
// something only after EnsureTestGlContext has run.
std::string gProblem;
engine::Window* gWindow = nullptr;
}  // namespace

bool EnsureTestGlContext() {
    // One attempt is made per program, so a failure is remembered and later tests skip without
    // trying again.
    static bool tried = false;
    if (!tried) {
        tried = true;
        // Hold the driver to the version the game targets.
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        engine::Window::Options o;
        o.width = 64;
        o.height = 64;
        o.offscreen = true;
        o.vsync = false;
        // Kept for the whole program: the context outlives every test.
        gWindow = engine::Window::Create(o, gProblem).release();
    }
    return gProblem.empty();
}

const std::string& TestGlContextProblem() { return gProblem; }

engine::Window* TestGlWindow() { return EnsureTestGlContext() ? gWindow : nullptr; }

engine::GameObject* AddMesh(engine::Scene& scene, const char* name, const engine::MeshParams& params,
                            const engine::Material& material, const glm::vec3& position) {
    engine::GameObject* o = scene.CreateObject(name);
    o->transform()->SetPosition(position);
    o->AddComponent<engine::MeshFilter>()->SetParams(params);
    o->AddComponent<engine::MeshRenderer>()->SetMaterial(material);
    return o;
}

engine::Material Unlit(const glm::vec4& color) {
    engine::Material m;
    m.color = color;
    m.unlit = true;
    return m;
}

engine::Material Lit(const glm::vec4& color) {
    engine::Material m;
    m.color = color;
    return m;
}

void GlSceneTest::SetUp() {
    // The skip returns from SetUp with `renderer` still null, and the test body does not run.
    // TearDown still does, where resetting a null pointer is harmless.
    if (!EnsureTestGlContext()) GTEST_SKIP() << "no OpenGL context: " << TestGlContextProblem();
    engine::GlRenderer::Options o;
    o.width = kWidth;
    o.height = kHeight;
    o.msaaSamples = 0;
    o.present = false;
    o.shadowMapSize = 1024;
    std::string error;
    renderer = engine::GlRenderer::Create(o, error);
    ASSERT_TRUE(renderer) << error;
}

void GlSceneTest::TearDown() {
    // The scene goes first, while the renderer still exists.
    SceneFixture::TearDown();
    renderer.reset();
}

engine::Camera* GlSceneTest::AddCamera(const glm::vec3& position, const glm::vec3& target) {
    engine::GameObject* o = Create("Camera");
    // The position must be set before LookAt, which aims from wherever the object stands.
    o->transform()->SetPosition(position);
    o->transform()->LookAt(target);
    return o->AddComponent<engine::Camera>();
}

const engine::Image& GlSceneTest::Draw() {
    renderer->Render(Scene());
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // the picture.
    EXPECT_TRUE(renderer->ReadPixels(picture));
    return picture;
}

glm::vec3 GlSceneTest::Pixel(int x, int y) const {
    const std::uint8_t* p = picture.At(x, y);
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

void GlSceneTest::Save(const std::string& name) const {
    const char* dir = std::getenv("QUILLO_RENDER_TEST_OUT");
    if (!dir || !*dir) return;
    std::string error;
    picture.WritePng(std::string(dir) + "/" + name + ".png", error);
}

// The limit is inclusive, and a NaN channel fails its comparison, so it never counts as near.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}
