// UI/Hud/Step: one engine frame of the Arena with the shipped HUD and 200 floating health bars on
// screen (N dummies in rows before the camera, each bar shown as after a hit), laid out and drawn
// through the null renderer at 1920 x 1080. The game is paused (time scale 0): the characters hold
// still and the bars' fade timers stand, so every frame shows all N bars; the camera turns a little
// every frame, so every bar is placed anew. The dummies' own meshes are switched off (their drawing
// is not the interface's). UI/Hud/NoBars is the same frame with the 200 dummies and no bars: the
// difference is what the bars cost. UI/Hud/Idle is UI/Hud/Step with the camera still as well:
// nothing on screen moves or changes, so it is what the interface costs when there is nothing to
// redo. Counters:
//   allocs   heap allocations per frame once warm (operator new)
//   shown    floating bars drawn in the last frame (in front of the camera, body shown)
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/world_follower.h"
#include "game/characters/character.h"
#include "game/ui/floating_healthbar.h"
#include "game/ui/ui_manager.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"

namespace {

class HudArena {
public:
    HudArena(int dummies, bool bars, bool turning) {
        engine::Canvas::SetScreenSize({1920.0f, 1080.0f});
        if (!_world.BuildScene("scenes/Arena.json")) return;
        _world.RunFrames(5);
        _hud = UIManager::Instance();
        engine::Camera* camera = engine::Camera::Main();
        if (!_hud || !camera) return;
        _camera = camera->transform();
        _cameraRotation = _camera->Rotation();
        // Rows of dummies across the camera's view of the floor.
        const glm::vec3 eye = _camera->Position();
        glm::vec3 forward = _camera->Forward();
        forward.y = 0.0f;
        forward = glm::normalize(forward);
        const glm::vec3 right(forward.z, 0.0f, -forward.x);
        for (int i = 0; i < dummies; ++i) {
            const float row = static_cast<float>(i / 20), column = static_cast<float>(i % 20) - 9.5f;
            const glm::vec3 at = glm::vec3(eye.x, 0.0f, eye.z) + forward * (6.0f + row * 1.2f) + right * (column * 0.9f);
            engine::GameObject* dummy = _world.Place("templates/characters/dummy.json", at);
            Character* character = dummy ? dummy->GetComponent<Character>() : nullptr;
            if (!character) continue;
            _world.RunFrames(1);  // awake and standing
            for (engine::MeshRenderer* mesh : dummy->GetComponentsInChildren<engine::MeshRenderer>())
                mesh->SetEnabled(false);
            if (!bars) continue;
            Tolvern::UI::FloatingHealthbar* bar = _hud->GetHealthbar();
            if (!bar) continue;
            bar->Setup(character);
            bar->Refresh();
            _bars.push_back(bar);
        }
        for (auto* bar : _bars) bar->Refresh();  // every bar as just hit
        engine::Time::SetTimeScale(0.0f);
        _renderer.AttachTo(_world.Engine());
        if (turning) _world.Engine().AddHook(engine::LoopPhase::AfterUpdate, [this] { Turn(); });
        _ready = true;
    }
    ~HudArena() {
        _renderer.Detach();
        engine::Time::SetTimeScale(1.0f);
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
    }

    bool Ready() const { return _ready; }
    void Frame() { _world.Engine().Frame(1.0f / 60.0f); }
    double Shown() const {
        int shown = 0;
        for (const auto* bar : _bars) {
            const auto* follower = bar->gameObject()->GetComponent<engine::WorldFollower>();
            shown += bar->BodyShown() && follower && !follower->Hidden() ? 1 : 0;
        }
        return shown;
    }

private:
    void Turn() {
        const float t = static_cast<float>(engine::Time::UnscaledTimeSinceStart());
        _camera->SetRotation(_cameraRotation * glm::angleAxis(0.02f * std::sin(2.0f * t), glm::vec3(0, 1, 0)));
    }

    HeadlessWorld _world{{.seed = 7, .database = HeadlessWorld::Database::Main}};
    engine::NullRenderer _renderer{1920, 1080};
    UIManager* _hud = nullptr;
    engine::Transform* _camera = nullptr;
    glm::quat _cameraRotation{1, 0, 0, 0};
    std::vector<Tolvern::UI::FloatingHealthbar*> _bars;
    bool _ready = false;
};

// The crowd of both benchmarks: a busy room's worth of floating bars.
constexpr int kBars = 200;

void HudStep(benchmark::State& state, bool bars, bool turning) {
    HudArena arena(kBars, bars, turning);
    if (!arena.Ready()) {
        state.SkipWithError("the Arena with its HUD did not load");
        return;
    }
    for (int i = 0; i < 300; ++i) arena.Frame();  // warm
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        AllocationScope count;
        arena.Frame();
        allocations += count.Count();
        ++frames;
    }
    state.counters["allocs"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["shown"] = arena.Shown();
}

}  // namespace

BENCHMARK_CAPTURE(HudStep, bars, true, true)->Name("UI/Hud/Step")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(HudStep, noBars, false, true)->Name("UI/Hud/NoBars")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(HudStep, idle, true, false)->Name("UI/Hud/Idle")->Unit(benchmark::kMicrosecond);
