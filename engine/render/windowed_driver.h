#pragma once
// WindowedDriver: runs the engine's frame loop in a window with real frame times.
//
// Each frame: the window's events are handled (a close request calls Engine::Quit(), so the
// loop ends cleanly after that frame), the engine runs one frame with the real time since the
// previous one (the engine cuts it to Time::MaximumDeltaTime()), the renderer draws in the
// Render phase, and the window shows the picture. The frame rate is capped at
// Time::TargetFrameRate() (0 = uncapped; the player's SetFrameRateCap wins over it) by sleeping — also when vsync is on, since vsync may be
// missing or run at another rate. Window resizes resize the renderer (the camera's aspect
// follows on the next frame). Focus changes are only reported (OnFocusChanged); nothing pauses
// by itself.
#include <chrono>

#include "engine/core/event.h"

namespace engine {

class Engine;
class Renderer;
class Window;

class WindowedDriver {
public:
    // Attaches `renderer` to `engine` (and detaches it again when the driver goes).
    WindowedDriver(Engine& engine, Window& window, Renderer& renderer);
    ~WindowedDriver();
    WindowedDriver(const WindowedDriver&) = delete;
    WindowedDriver& operator=(const WindowedDriver&) = delete;

    // Runs frames until the engine quits (or `maxFrames` have run, when >= 0). Returns the count.
    int Run(int maxFrames = -1);
    // Runs one frame; false once the loop should stop.
    bool RunFrame();

    // The player's frame-rate cap, which wins over Time::TargetFrameRate(): frames per second,
    // 0 for none, -1 to follow the game's target again. Taken from the next frame on.
    void SetFrameRateCap(int fps) { _frameRateCap = fps < 0 ? -1 : fps; }
    int FrameRateCap() const { return _frameRateCap; }
    // The real duration of the last frame, sleep included. [Units: s]
    float LastFrameSeconds() const { return _lastFrame; }
    // true when the window gained the focus, false when it lost it.
    Event<bool>& OnFocusChanged() { return _onFocusChanged; }

private:
    using Clock = std::chrono::steady_clock;

    Engine& _engine;
    Window& _window;
    Renderer& _renderer;
    EventToken _resizeToken = 0;
    EventToken _focusToken = 0;
    bool _first = true;
    Clock::time_point _last;
    Clock::time_point _nextDeadline;
    float _lastFrame = 0.0f;
    int _frameRateCap = -1;
    Event<bool> _onFocusChanged;
};

}  // namespace engine
