// Frame time of a sandbox-like scene (the RenderTest content scene: a walled floor, lit props,
// a hero capsule walking a circle with a blob shadow and a trail, blood splats, a fire with
// particles and point lights, world text, and an overlay with a few panels and text standing in
// for the interface) at 1280 x 720, through the GL renderer offscreen ("GL", 4x multisampling,
// 2048² shadow map, waiting for the GPU each frame) and through the null renderer ("Null": the
// same collection, no drawing), in one run. Each iteration is one engine frame of 1/60 s.
// Counters:
//   draw_calls, triangles   per frame (GL)
//   meshes, decals, particles  what the frame collected
//   render_allocs           heap allocations of one warm Renderer::Render call (should be 0)
//
// Render/HordeFrame/200: a frame of the Horde scene with its 200 enemies out and crowding the hero
// (bench/horde_arena.h), through the GL renderer at 1280 x 720 as above; Render/HordeFrame/200/Null
// is the same frame through the null renderer. Each iteration is one engine frame of 0.02 s.
// drawCalls counts the GL calls of a frame (it should stay flat as the crowd grows), shown the
// meshes drawn.
//
// GL needs an OpenGL 3.3 context: SDL's offscreen driver provides one without a display; where
// none can be had the GL case reports an error instead of a time.
#include <cmath>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/decal_renderer.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/light_probes.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/window.h"
#include "bench/horde_arena.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The scene, its engine and the game-side drawing the renderer is fed each frame.
class Sandbox {
public:
    Sandbox() {
        _ok = _world.LoadScene("RenderTest");
        if (!_ok) return;
        engine::Scene& scene = _world.Scene();

        std::vector<engine::SphericalHarmonicsL2> sh(engine::LightProbes::Count(scene));
        for (auto& p : sh) p.AddAmbientLight({0.4f, 0.42f, 0.5f});
        engine::LightProbes::SetCoefficients(scene, sh);

        _hero = scene.Find("Hero");
        auto* blood = scene.CreateObject("Blood")->AddComponent<engine::DecalRenderer>();
        blood->Configure(engine::DecalMode::Persistent, 64, 16);
        blood->SetAtlas(engine::DecalAtlas::Splats);
        for (int i = 0; i < 64; ++i)
            blood->Draw({std::cos(0.7f * i) * 0.09f * i, 0.02f, std::sin(0.7f * i) * 0.09f * i}, 0.8f, i,
                        engine::Color32(150, 10, 20, 230));
        _blobs = scene.CreateObject("Blobs")->AddComponent<engine::DecalRenderer>();
        scene.CreateObject("Trail", _hero ? _hero->transform() : nullptr)->AddComponent<engine::TrailRenderer>();

        _world.Engine().AddHook(engine::LoopPhase::AfterUpdate, [this] {
            const float a = static_cast<float>(engine::Time::TimeSinceStart());
            if (_hero) _hero->transform()->SetPosition({3.0f * std::cos(a), 0.9f, 3.0f * std::sin(a)});
            const glm::vec3 p = _hero ? _hero->transform()->Position() : glm::vec3(0.0f);
            _blobs->Draw({p.x, 0.02f, p.z}, 1.2f, 0, engine::Color32(0, 0, 0, 255));
            _blobs->Draw({2.5f, 0.02f, 1.5f}, 1.3f, 0, engine::Color32(0, 0, 0, 255));
        });
        _overlay = engine::Renderer::AddOverlayProvider([](engine::Scene&, engine::ScreenDrawList& list) {
            list.DrawRect({20, 640, 300, 60}, {0.1f, 0.1f, 0.15f, 0.8f});
            list.DrawRect({30, 650, 200, 16}, {0.8f, 0.15f, 0.15f, 1.0f});
            list.DrawText("Level 3  Gold 120", {30, 676}, 22.0f, {1, 1, 1, 1});
            for (int i = 0; i < 6; ++i) list.DrawRect({1000.0f + 44.0f * (i % 3), 40.0f + 44.0f * (i / 3), 40, 40},
                                                        {1, 1, 1, 0.3f});
        });
    }
    ~Sandbox() {
        engine::Renderer::RemoveOverlayProvider(_overlay);
        _world.Shutdown();
    }

    bool Ok() const { return _ok; }
    engine::Engine& Engine() { return _world.Engine(); }

    void Run(benchmark::State& state, engine::Renderer& renderer, engine::GlRenderer* gl) {
        renderer.AttachTo(_world.Engine());
        for (int i = 0; i < 30; ++i) _world.Engine().Frame(1.0f / 60.0f);  // warm: particles alive, caches filled
        for (auto _ : state) {
            _world.Engine().Frame(1.0f / 60.0f);
            if (gl) gl->Finish();
        }
        renderer.Detach();
        const engine::RenderStats& s = renderer.Stats();
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["triangles"] = static_cast<double>(s.triangles);
        state.counters["meshes"] = s.meshesDrawn;
        state.counters["decals"] = s.decals;
        state.counters["particles"] = s.particles;
        renderer.Render(_world.Scene());
        long long allocs = 0;
        {
            AllocationScope scope;
            renderer.Render(_world.Scene());
            allocs = scope.Count();
        }
        if (AllocationCounter::Available()) state.counters["render_allocs"] = static_cast<double>(allocs);
    }

private:
    HeadlessWorld _world{{.seed = 1}};
    bool _ok = false;
    engine::GameObject* _hero = nullptr;
    engine::DecalRenderer* _blobs = nullptr;
    int _overlay = 0;
};

void RenderSandboxFrameGl(benchmark::State& state) {
    std::string error;
    engine::Window::Options wo;
    wo.width = kWidth;
    wo.height = kHeight;
    wo.offscreen = true;
    wo.vsync = false;
    auto window = engine::Window::Create(wo, error);
    if (!window) {
        state.SkipWithError(("no OpenGL context: " + error).c_str());
        return;
    }
    Sandbox sandbox;
    if (!sandbox.Ok()) {
        state.SkipWithError("the RenderTest scene does not load");
        return;
    }
    engine::GlRenderer::Options ro;
    ro.width = kWidth;
    ro.height = kHeight;
    ro.present = false;
    auto renderer = engine::GlRenderer::Create(ro, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    sandbox.Run(state, *renderer, renderer.get());
}

void RenderSandboxFrameNull(benchmark::State& state) {
    Sandbox sandbox;
    if (!sandbox.Ok()) {
        state.SkipWithError("the RenderTest scene does not load");
        return;
    }
    engine::NullRenderer renderer(kWidth, kHeight);
    sandbox.Run(state, renderer, nullptr);
}

// The GL window and renderer of a benchmark, or the reason there are none.
struct GlTarget {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::string error;

    GlTarget() {
        engine::Window::Options wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.offscreen = true;
        wo.vsync = false;
        window = engine::Window::Create(wo, error);
        if (!window) {
            error = "no OpenGL context: " + error;
            return;
        }
        engine::GlRenderer::Options ro;
        ro.width = kWidth;
        ro.height = kHeight;
        ro.present = false;
        renderer = engine::GlRenderer::Create(ro, error);
    }
};

constexpr int kHordeOnScreen = 200;

void RenderHordeFrame(benchmark::State& state, bool gl) {
    // The window comes first: the GL renderer needs its context.
    std::unique_ptr<GlTarget> target = gl ? std::make_unique<GlTarget>() : nullptr;
    if (target && !target->renderer) {
        state.SkipWithError(target->error.c_str());
        return;
    }
    bench::HordeArena arena(kHordeOnScreen);
    if (!arena.Ready() || !arena.Warm()) {
        state.SkipWithError("the Horde scene did not load, or its horde never fought");
        return;
    }
    engine::NullRenderer null(kWidth, kHeight);
    engine::Renderer& renderer = target ? static_cast<engine::Renderer&>(*target->renderer) : null;
    renderer.AttachTo(arena.Engine());
    for (int i = 0; i < 10; ++i) arena.Frame();
    for (auto _ : state) {
        arena.Frame();
        if (target) target->renderer->Finish();
    }
    renderer.Detach();
    const engine::RenderStats& s = renderer.Stats();
    if (target) state.counters["drawCalls"] = s.drawCalls;
    state.counters["shown"] = s.meshesDrawn;
}

BENCHMARK_CAPTURE(RenderHordeFrame, gl, true)->Name("Render/HordeFrame/200")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderHordeFrame, null, false)->Name("Render/HordeFrame/200/Null")->Unit(benchmark::kMillisecond);

BENCHMARK(RenderSandboxFrameGl)->Name("Render/SandboxFrame/GL")->Unit(benchmark::kMillisecond);
BENCHMARK(RenderSandboxFrameNull)->Name("Render/SandboxFrame/Null")->Unit(benchmark::kMicrosecond);

}  // namespace
