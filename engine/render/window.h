#pragma once
// Window: the game's SDL2 window with an OpenGL 3.3 core context (loaded through libepoxy).
//
//  - Windowed at a size, or fullscreen at the desktop's resolution; resizable; vsync when the
//    driver offers it (VsyncActive() tells — Xvfb, for one, has none, so the driver caps the
//    frame rate itself).
//  - Offscreen: a hidden window on SDL's "offscreen" video driver (unless SDL_VIDEODRIVER names
//    another), which needs no display at all; the renderer then draws into its own framebuffer
//    (`quillo shot`, tests).
//  - Sizes: Width()/Height() are the drawable's pixels (what the renderer draws and the canvases
//    cover); PointWidth()/PointHeight() the window's size in the units of its mouse events
//    (points). On a high-density display they differ by PixelDensity() (2: a 1280 × 720 window
//    of 2560 × 1440 pixels); Input scales mouse positions by it (engine/input/input.h).
//  - PollEvents() handles the window's events: resizes and focus changes are raised as events,
//    a close request sets CloseRequested(). Every SDL event is also handed to the event
//    listeners, so the input layer can read keys, pads and touches from the same queue.
// One window at a time is the intended use; the GL context is current on the creating thread.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class Window {
public:
    struct Options {
        int width = 1280;   // [Units: pixels] [Limit: >= 1]
        int height = 720;   // [Units: pixels] [Limit: >= 1]
        bool fullscreen = false;
        bool offscreen = false;
        bool vsync = true;
        std::string title = "Quillo";
    };

    // Null (and `error`) when SDL video or the GL 3.3 context cannot be had.
    static std::unique_ptr<Window> Create(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size. [Units: pixels]
    int Width() const { return _width; }
    int Height() const { return _height; }
    // Window size in the units of mouse events. [Units: points]
    int PointWidth() const { return _pointWidth; }
    int PointHeight() const { return _pointHeight; }
    // Drawable pixels per point (horizontally; the same both ways on every known platform).
    float PixelDensity() const { return static_cast<float>(_width) / static_cast<float>(_pointWidth); }
    bool Offscreen() const { return _offscreen; }
    bool Fullscreen() const { return _fullscreen; }
    // Switches between fullscreen (desktop resolution) and windowed; false when refused.
    bool SetFullscreen(bool fullscreen);
    // Windowed size. [Units: pixels]
    void SetSize(int width, int height);
    // Windowed (framed, at its size), Borderless (a frameless window covering the desktop) or
    // Fullscreen (the display switched to the display mode nearest the windowed size). An
    // offscreen window only records the mode. False (logged) when the system refused.
    enum class Mode { Windowed, Borderless, Fullscreen };
    bool SetMode(Mode mode);
    Mode CurrentMode() const { return _mode; }
    // Turns vsync on or off at once; VsyncActive() tells whether the driver took it.
    void SetVsync(bool on);
    bool HasFocus() const { return _focused; }
    bool VsyncActive() const { return _vsync; }
    // "3.3 (Core Profile) Mesa ..." and the renderer's name, for logs.
    const std::string& GlVersion() const { return _glVersion; }
    const std::string& GlRenderer() const { return _glRenderer; }

    // Handles every pending event (see above).
    void PollEvents();
    bool CloseRequested() const { return _closeRequested; }
    void ClearCloseRequest() { _closeRequested = false; }
    // Shows the frame drawn into the window's framebuffer.
    void Swap();

    // New drawable size (width, height) after a resize.
    Event<int, int>& OnResized() { return _onResized; }
    // true when the window gained the input focus, false when it lost it.
    Event<bool>& OnFocusChanged() { return _onFocusChanged; }
    // Every SDL event PollEvents takes, in order (allocation-free, unlike Event). Returns an id.
    using EventListener = std::function<void(const SDL_Event&)>;
    int AddEventListener(EventListener listener);
    // Unknown ids are ignored. Do not call it from inside a listener.
    void RemoveEventListener(int id);

    SDL_Window* Handle() const { return _window; }

private:
    Window() = default;
    void RefreshSize();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
    int _pointWidth = 1;
    int _pointHeight = 1;
    bool _offscreen = false;
    bool _fullscreen = false;
    Mode _mode = Mode::Windowed;
    bool _focused = true;
    bool _vsync = false;
    bool _closeRequested = false;
    std::string _glVersion;
    std::string _glRenderer;
    Event<int, int> _onResized;
    Event<bool> _onFocusChanged;
    std::vector<std::pair<int, EventListener>> _listeners;
    int _nextListener = 0;
};

}  // namespace engine
