// UI/WorldFollow/N: one engine frame with N floating health bars (a background and a fill image
// each, kept over a world object by a WorldFollower) under a screen canvas scaled with the screen,
// drawn through the null renderer at 1280 x 720: the followers' projection, the canvas layout and
// the collection of the overlay. The targets walk circles, so every bar moves every frame, and the
// camera turns slowly, so some bars go behind it and come back. Counters:
//   allocs   heap allocations per frame once warm (operator new)
//   shown    share of the bars in front of the camera in the last frame
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_follower.h"
#include "tests/support/allocation_counter.h"

namespace {

class Followers {
public:
    explicit Followers(int count) {
        engine::Time::Reset();
        _engine = std::make_unique<engine::Engine>();
        engine::Scene& scene = _engine->ActiveScene();
        _camera = scene.CreateObject("Camera");
        _camera->transform()->SetPosition({0.0f, 12.0f, -14.0f});
        _camera->AddComponent<engine::Camera>();

        engine::GameObject* root = scene.CreateObject("Canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
        for (int i = 0; i < count; ++i) {
            engine::GameObject* target = scene.CreateObject("Enemy");
            _targets.push_back(target->transform());
            engine::GameObject* bar = scene.CreateObject("Health Bar", root->transform());
            bar->AddComponent<engine::RectTransform>()->SetSizeDelta({120.0f, 16.0f});
            bar->AddComponent<engine::Image>()->SetColor({0.05f, 0.05f, 0.08f, 0.8f});
            _followers.push_back(bar->AddComponent<engine::WorldFollower>());
            _followers.back()->SetTarget(target->transform(), {0.0f, 2.2f, 0.0f});
            engine::GameObject* fill = scene.CreateObject("Fill", bar->transform());
            auto* rect = fill->AddComponent<engine::RectTransform>();
            rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
            rect->SetSizeDelta({-4.0f, -4.0f});
            auto* image = fill->AddComponent<engine::Image>();
            image->SetType(engine::ImageType::Filled);
            image->SetFillMethod(engine::FillMethod::Horizontal);
            image->SetFillAmount(0.3f + 0.7f * static_cast<float>(i % 10) / 10.0f);
        }
        _engine->AddHook(engine::LoopPhase::AfterUpdate, [this] { Move(); });
        _renderer.AttachTo(*_engine);
    }
    ~Followers() {
        _renderer.Detach();
        _engine.reset();
    }

    void Frame() { _engine->Frame(1.0f / 60.0f); }
    double Shown() const {
        int shown = 0;
        for (const engine::WorldFollower* f : _followers) shown += f->Hidden() ? 0 : 1;
        return _followers.empty() ? 0.0 : static_cast<double>(shown) / static_cast<double>(_followers.size());
    }

private:
    void Move() {
        const float t = static_cast<float>(engine::Time::TimeSinceStart());
        for (std::size_t i = 0; i < _targets.size(); ++i) {
            const float a = 0.37f * static_cast<float>(i) + 0.8f * t;
            const float r = 2.0f + static_cast<float>(i % 20);
            _targets[i]->SetPosition({r * std::cos(a), 0.0f, r * std::sin(a)});
        }
        _camera->transform()->SetEulerAngles({30.0f, 40.0f * std::sin(0.5f * t) + 60.0f * std::sin(0.13f * t), 0.0f});
    }

    std::unique_ptr<engine::Engine> _engine;
    engine::NullRenderer _renderer{1280, 720};
    engine::GameObject* _camera = nullptr;
    std::vector<engine::Transform*> _targets;
    std::vector<engine::WorldFollower*> _followers;
};

void WorldFollow(benchmark::State& state) {
    Followers scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 600; ++i) scene.Frame();  // warm: every bar has been hidden and shown
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        AllocationScope count;
        scene.Frame();
        allocations += count.Count();
        ++frames;
    }
    state.counters["allocs"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["shown"] = scene.Shown();
}

}  // namespace

BENCHMARK(WorldFollow)->Name("UI/WorldFollow")->Arg(200)->Unit(benchmark::kMicrosecond);
