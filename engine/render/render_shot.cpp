/*
 * Runs fixed-step frames through a temporary offscreen GL renderer and saves the last picture as a
 * PNG. Options are checked and the scene is loaded before any GL object is made; then the window,
 * the renderer and its attachment to the engine follow in that order. The second overload only
 * fills a ShotOptions and forwards it, so the remaining options keep their defaults.
 */
#include "engine/render/render_shot.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/image.h"
#include "engine/render/window.h"

namespace engine {

namespace {
// Puts back the GL context that was current before the shot (a caller may have its own).
struct RestoreContext {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    ~RestoreContext() {
        if (window && context) SDL_GL_MakeCurrent(window, context);
    }
};
}  // namespace

bool RenderShot(Engine& engine, const ShotOptions& options, const std::filesystem::path& outPng, std::string& error) {
    if (options.width < 1 || options.height < 1 || options.width > 8192 || options.height > 8192) {
        error = "the picture size must be between 1x1 and 8192x8192";
        return false;
    }
    if (options.frames < 1) {
        error = "at least one frame must be rendered";
        return false;
    }
    if (!options.scene.empty()) {
        SceneManager& scenes = engine.Scenes();
        if (!scenes.HasScene(options.scene)) {
            error = "unknown scene '" + options.scene + "'";
            return false;
        }
        // The frames below start right after this, so the load cannot be left for later. Nothing
        // here switches back to the previous scene, even when a later step fails.
        if (!scenes.LoadSceneImmediate(options.scene)) {
            error = "cannot load scene '" + options.scene + "'";
            return false;
        }
    }
    // Declared before window and renderer, so it is destroyed after them and the caller's context
    // becomes current last, on early returns too.
    const RestoreContext restore;
    Window::Options wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.offscreen = true;
    wo.vsync = false;
    auto window = Window::Create(wo, error);
    if (!window) return false;
    GlRenderer::Options ro;
    ro.width = options.width;
    ro.height = options.height;
    ro.msaaSamples = options.msaaSamples;
    ro.present = false;
    ro.contentRoot = options.contentRoot;
    auto renderer = GlRenderer::Create(ro, error);
    if (!renderer) return false;
    renderer->AttachTo(engine);
    // The step is 1/60 s whatever the real time taken, so 30 frames advance half a second. A quit
    // request ends the loop early.
    for (int i = 0; i < options.frames && !engine.QuitRequested(); ++i) engine.Frame(1.0f / 60.0f);
    renderer->Detach();

    Image picture;
    if (!renderer->ReadPixels(picture)) {
        error = "no frame was drawn";
        return false;
    }
    return picture.WritePng(outPng, error);
}

bool RenderShot(Engine& engine, const std::string& sceneName, int frames, int width, int height,
                const std::filesystem::path& outPng, std::string& error) {
    ShotOptions o;
    o.scene = sceneName;
    o.frames = frames;
    o.width = width;
    o.height = height;
    return RenderShot(engine, o, outPng, error);
}

}  // namespace engine
