/*
 * Drives the engine from a window: each frame polls events, runs the engine with the measured
 * time, swaps, then sleeps until a deadline. The constructor links window, renderer and engine,
 * and the destructor undoes those links, so all three must outlive the driver.
 */
#include "engine/render/windowed_driver.h"

#include <thread>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace engine {

WindowedDriver::WindowedDriver(Engine& engine, Window& window, Renderer& renderer)
    : _engine(engine), _window(window), _renderer(renderer) {
    _renderer.Resize(_window.Width(), _window.Height());
    _renderer.AttachTo(_engine);
    _resizeToken = _window.OnResized().Subscribe([this](int w, int h) { _renderer.Resize(w, h); });
    _focusToken = _window.OnFocusChanged().Subscribe([this](bool focused) { _onFocusChanged.Raise(focused); });
}

WindowedDriver::~WindowedDriver() {
    // Both handlers capture this driver, so they must be gone before it is.
    _window.OnResized().Unsubscribe(_resizeToken);
    _window.OnFocusChanged().Unsubscribe(_focusToken);
    _renderer.Detach();
}

int WindowedDriver::Run(int maxFrames) {
    int frames = 0;
    while (maxFrames < 0 || frames < maxFrames) {
        ++frames;
        if (!RunFrame()) break;
    }
    return frames;
}

bool WindowedDriver::RunFrame() {
    const int fps = _frameRateCap >= 0 ? _frameRateCap : Time::TargetFrameRate();
    const auto period = fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                                : Clock::duration::zero();
    const Clock::time_point now = Clock::now();
    float delta;
    if (_first) {
        // The first frame has no predecessor to measure, so it gets one nominal period: 0.02 s at
        // 50 fps, 1/60 s when uncapped.
        delta = fps > 0 ? 1.0f / static_cast<float>(fps) : 1.0f / 60.0f;
        _nextDeadline = now;
        _first = false;
    } else {
        delta = std::chrono::duration<float>(now - _last).count();
    }
    _last = now;
    _lastFrame = delta;

    _window.PollEvents();
    if (_window.CloseRequested()) _engine.Quit();
    _engine.Frame(delta);
    _window.Swap();

    // At 50 fps, work done at 12 ms sleeps until 20. If the next ends at 45, past its deadline of
    // 40, counting restarts from 45.
    if (fps > 0) {
        // Deadlines advance by whole periods; a frame that ran late starts the count afresh.
        _nextDeadline += period;
        const Clock::time_point after = Clock::now();
        if (_nextDeadline > after)
            std::this_thread::sleep_until(_nextDeadline);
        else
            _nextDeadline = after;
    }
    return !_engine.QuitRequested();
}

}  // namespace engine
