#pragma once
// A shared offscreen OpenGL 3.3 context for the render tests, and small scene builders.
//
// GlSceneTest makes a fresh engine (SceneFixture) and a GlRenderer of kWidth × kHeight on one
// offscreen window shared by the whole test program. When no context can be had, every test of
// the fixture is skipped with the reason.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl_renderer.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/procedural_mesh.h"
#include "tests/support/scene_fixture.h"

namespace engine {
class Camera;
class GameObject;
class Light;
class Window;
}  // namespace engine

// True once the shared window's context is current; otherwise TestGlContextProblem() says why.
bool EnsureTestGlContext();
const std::string& TestGlContextProblem();
// The shared offscreen window (null without a context).
engine::Window* TestGlWindow();

// An object with a MeshFilter of `params` and a MeshRenderer of `material`.
engine::GameObject* AddMesh(engine::Scene& scene, const char* name, const engine::MeshParams& params,
                            const engine::Material& material, const glm::vec3& position);
engine::Material Unlit(const glm::vec4& color);
engine::Material Lit(const glm::vec4& color);

class GlSceneTest : public SceneFixture {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override;
    void TearDown() override;

    // A camera at `position` looking at `target`.
    engine::Camera* AddCamera(const glm::vec3& position, const glm::vec3& target);
    // Draws the scene once and reads the picture back.
    const engine::Image& Draw();
    // The colour at (x, y) of the last picture, y from the top, as 0..1 floats.
    glm::vec3 Pixel(int x, int y) const;
    glm::vec3 Centre() const { return Pixel(kWidth / 2, kHeight / 2); }
    // Writes the last picture as NAME.png into the folder named by QUILLO_RENDER_TEST_OUT, when
    // that is set (for looking at the pictures; the tests never need the files).
    void Save(const std::string& name) const;

    std::unique_ptr<engine::GlRenderer> renderer;
    engine::Image picture;
};

// True when two colours are within `tolerance` per channel.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 0.03f);
