#pragma once
// Renderer: draws the active scene once per frame, as its main camera sees it.
//
//     engine::NullRenderer renderer(1280, 720);   // or a GlRenderer (engine/render/gl_renderer.h)
//     renderer.AttachTo(engine);                  // draws in every frame's Render phase
//
// Each frame: the scene is collected into a RenderFrame (engine/render/frame_builder.h), the
// overlay providers add the screen-space interface, and the back end draws it in this order:
// shadow map, opaque meshes, decals, transparent meshes, particles / trails / world text, then
// the overlay. The null back end draws nothing, so `sim` and tests run the same collection
// (decal batches, camera pixel size, overlay layout) without a GPU.
//
// The newest live renderer is Current(). Overlay providers are global: the interface canvas
// registers one at start-up and it serves whichever renderer draws.
#include <functional>
#include <memory>

#include "engine/core/handle.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/frame_builder.h"
#include "engine/render/render_frame.h"

namespace engine {

class Scene;

class Renderer {
public:
    using OverlayProvider = std::function<void(Scene&, ScreenDrawList&)>;

    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The newest live renderer, or null.
    static Renderer* Current();

    // Draws `scene` through `Camera()` (when set and in that scene) or the scene's main camera.
    // Without a camera only the overlay is drawn, over a plain background.
    void Render(Scene& scene);

    // Draws the engine's active scene in every frame's Render phase (after LateUpdate).
    // Attaching again moves the hook to the new engine.
    void AttachTo(Engine& engine, int order = 0);
    void Detach();

    // Size of the target. [Units: pixels] [Limit: >= 1, clamped]
    int Width() const { return _width; }
    int Height() const { return _height; }
    virtual void Resize(int width, int height);

    // A camera to draw through instead of the main camera (null: the main camera).
    void SetCamera(engine::Camera* camera);
    engine::Camera* Camera() const;

    // Shadow map resolution; 0 turns the sun's shadow map off for this renderer.
    // [Units: texels] [Limit: 0 or 256..8192]
    int ShadowMapSize() const { return _shadowMapSize; }
    void SetShadowMapSize(int texels);

    // What the last Render collected (and, for GL, drew).
    const RenderFrame& LastFrame() const { return _frame; }
    const RenderStats& Stats() const { return _frame.stats; }
    long long FramesRendered() const { return _framesRendered; }

    // Registers a provider of screen-space drawing; returns an id for RemoveOverlayProvider.
    static int AddOverlayProvider(OverlayProvider provider);
    static void RemoveOverlayProvider(int id);

protected:
    Renderer(int width, int height);
    // Draws the collected frame.
    virtual void Draw(RenderFrame& frame) = 0;

private:
    int _width;
    int _height;
    int _shadowMapSize = 2048;
    Handle<engine::Camera> _camera;
    RenderFrame _frame;
    FrameBuilder _builder;
    FrameBuilder::OverlayFill _overlayFill;
    long long _framesRendered = 0;
    Engine* _engine = nullptr;
    HookId _hook = 0;
    // The engine hook reaches the renderer through this, so a hook left behind does nothing.
    std::shared_ptr<Renderer*> _self;
    Renderer* _previous = nullptr;
};

// NullRenderer: collects every frame like a real renderer and draws nothing.
class NullRenderer final : public Renderer {
public:
    NullRenderer(int width = 1280, int height = 720) : Renderer(width, height) {}

protected:
    void Draw(RenderFrame& frame) override { (void)frame; }
};

}  // namespace engine
