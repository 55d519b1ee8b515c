/*
 * Opens an SDL2 window with an OpenGL 3.3 core context and keeps cached sizes, mode, vsync and
 * focus beside it. Create works in stages and gives up with null at the first that fails, leaving
 * the destructor to release the stages already reached. From then on PollEvents is the pump: it
 * brings the window's own state up to date first, then hands the event to the listeners. Code that
 * may change the size compares the drawable's pixels before and after RefreshSize and raises the
 * resize event only when they differ.
 */
#include "engine/render/window.h"

#include <epoxy/gl.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

std::unique_ptr<Window> Window::Create(const Options& options, std::string& error) {
    // SDL picks its video driver when the subsystem starts, so the hint has to come before
    // SDL_InitSubSystem. Once video is running the driver is settled and the hint is skipped.
    if (options.offscreen && !SDL_WasInit(SDL_INIT_VIDEO)) {
        // Drawing without a display: SDL's EGL-based offscreen driver, unless the environment
        // names a driver of its own (the environment wins over a default-priority hint).
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);
    }
    // SDL counts these starts, and each success must be matched by one SDL_QuitSubSystem. The
    // Window is made only after success, so its destructor supplies the match; a failure here
    // returns before there is a Window to destroy.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    // GL attributes are global to SDL and read while the window and context are made. They are
    // reset to drop leftovers, and all set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own framebuffer
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.offscreen) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    const int width = std::max(1, options.width), height = std::max(1, options.height);
    w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
    if (!w->_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;  // the destructor releases what was made (and the video subsystem)
    }
    w->_context = SDL_GL_CreateContext(w->_window);
    if (!w->_context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->_window, w->_context);
    // epoxy reads the version from the current context, hence SDL_GL_MakeCurrent just before. It
    // packs the version as major * 10 + minor: a 3.1 driver gives 31, fails the test against 33
    // and is reported as "3.1".
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;  // the destructor releases the context and the window
    }
    w->_offscreen = options.offscreen;
    // Offscreen wins when both options are set: the window counts as windowed, matching the flags
    // it was opened with.
    w->_fullscreen = options.fullscreen && !options.offscreen;
    w->_mode = w->_fullscreen ? Mode::Borderless : Mode::Windowed;
    // The swap interval is tried only when vsync is wanted and the window is visible; 0 from SDL
    // means the driver took it. So _vsync holds what is in force, not what was asked for.
    w->_vsync = options.vsync && !options.offscreen && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->_vsync) SDL_GL_SetSwapInterval(0);
    // glGetString may return null, from which a std::string must not be built.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->_glVersion = version ? version : "";
    w->_glRenderer = renderer ? renderer : "";
    // An offscreen window counts as focused whatever SDL's flags say, so code that waits for focus
    // still runs there.
    w->_focused = options.offscreen || (SDL_GetWindowFlags(w->_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    w->RefreshSize();
    return w;
}

Window::~Window() {
    // Reverse order of creation: the context needs its window and both need the video subsystem.
    // The null checks let a half-built Window from a failed Create pass through.
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::RefreshSize() {
    int pw = 0, ph = 0;
    SDL_GetWindowSize(_window, &pw, &ph);
    _pointWidth = std::max(1, pw);
    _pointHeight = std::max(1, ph);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    // Without a usable drawable size, one pixel per point is assumed. The clamps keep every cached
    // size at 1 or more, so PixelDensity() cannot divide by zero.
    if (w <= 0 || h <= 0) w = pw, h = ph;
    _width = std::max(1, w);
    _height = std::max(1, h);
}

bool Window::SetFullscreen(bool fullscreen) {
    if (_offscreen) return false;
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("window: cannot change fullscreen mode: ") + SDL_GetError());
        return false;
    }
    _fullscreen = fullscreen;
    _mode = fullscreen ? Mode::Borderless : Mode::Windowed;
    // The new size is cached here at once. When SDL later reports the same change as an event,
    // PollEvents finds nothing different and subscribers are not told twice.
    const int oldW = _width, oldH = _height;
    RefreshSize();
    if (_width != oldW || _height != oldH) _onResized.Raise(_width, _height);
    return true;
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(_window, std::max(1, width), std::max(1, height));
    const int oldW = _width, oldH = _height;
    RefreshSize();
    if (_width != oldW || _height != oldH) _onResized.Raise(_width, _height);
}

bool Window::SetMode(Mode mode) {
    // Answers true, unlike SetFullscreen, which refuses an offscreen window.
    if (_offscreen) {
        _mode = mode;
        _fullscreen = mode != Mode::Windowed;
        return true;
    }
    Uint32 flags = 0;
    if (mode == Mode::Borderless) flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (mode == Mode::Fullscreen) {
        int w = 0, h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        SDL_DisplayMode wanted{}, closest{};
        wanted.w = w;
        wanted.h = h;
        // A negative index means SDL could not tell the display, so the first one is used. The
        // display mode is set before the switch because SDL applies it on entering fullscreen; if
        // no close mode is found, the switch is still tried with the mode the window already has.
        const int display = std::max(0, SDL_GetWindowDisplayIndex(_window));
        if (SDL_GetClosestDisplayMode(display, &wanted, &closest)) SDL_SetWindowDisplayMode(_window, &closest);
        flags = SDL_WINDOW_FULLSCREEN;
    }
    if (SDL_SetWindowFullscreen(_window, flags) != 0) {
        Log::Warning(std::string("window: cannot change the window mode: ") + SDL_GetError());
        return false;
    }
    _mode = mode;
    _fullscreen = mode != Mode::Windowed;
    const int oldW = _width, oldH = _height;
    RefreshSize();
    if (_width != oldW || _height != oldH) _onResized.Raise(_width, _height);
    // Indexed by the value of Mode, so the names must stay in the order of the enum.
    static const char* const kNames[] = {"windowed", "borderless", "fullscreen"};
    Log::Info(std::string("window: ") + kNames[static_cast<int>(mode)] + ", " + std::to_string(_width) + " x " +
              std::to_string(_height) + " pixels");
    return true;
}

void Window::SetVsync(bool on) {
    if (_offscreen) {
        _vsync = false;
        return;
    }
    _vsync = on && SDL_GL_SetSwapInterval(1) == 0;
    if (!_vsync) SDL_GL_SetSwapInterval(0);
}

void Window::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) _closeRequested = true;
        // Only this window's events change its state, while SDL_QUIT above counts for the whole
        // program.
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(_window)) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    _closeRequested = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    const int oldW = _width, oldH = _height;
                    RefreshSize();
                    if (_width != oldW || _height != oldH) _onResized.Raise(_width, _height);
                    break;
                }
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // Raised on a real change only; a repeated gain or loss is swallowed.
                    if (!_focused) _onFocusChanged.Raise(true);
                    _focused = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (_focused) _onFocusChanged.Raise(false);
                    _focused = false;
                    break;
                default:
                    break;
            }
        }
        // Runs after the window's own handling, so a listener that sees a resize already reads the
        // new sizes.
        for (std::size_t i = 0; i < _listeners.size(); ++i)
            if (_listeners[i].second) _listeners[i].second(e);
    }
}

void Window::Swap() { SDL_GL_SwapWindow(_window); }

int Window::AddEventListener(EventListener listener) {
    const int id = ++_nextListener;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void Window::RemoveEventListener(int id) {
    for (auto& l : _listeners)
        if (l.first == id) l.second = nullptr;
    // Drops each entry whose function is empty: the one cleared above, and any that was added
    // empty.
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [](const auto& l) { return !l.second; }),
                     _listeners.end());
}

}  // namespace engine
