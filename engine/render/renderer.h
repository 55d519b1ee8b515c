#pragma once
// Renderer: draws the active scene once per frame, as its main camera sees it, after the
// pictures of the cameras that draw into render textures (engine/render/render_texture.h).
//
//     engine::NullRenderer renderer(1280, 720);   // or a GlRenderer (engine/render/gl_renderer.h)
//     renderer.AttachTo(engine);                  // draws in every frame's Render phase
//
// Each frame: first, for every active camera of the scene with a target texture (lowest depth
// first), the scene is collected as it sees it into a frame of its own (TexturePasses()), which
// the back end draws into that texture; then the scene is collected into the screen's RenderFrame
// (engine/render/frame_builder.h), the overlay providers add the screen-space interface (which
// may show the render textures), and the back end draws it. Each frame is drawn in this order:
// shadow map, opaque meshes, decals, transparent meshes, particles / trails / world text, then
// the overlay. The null back end draws nothing, so `sim` and tests run the same collection
// (decal batches, camera pixel size, overlay layout) without a GPU.
//
// The newest live renderer is Current(). Overlay providers are global: the interface canvas
// registers one at start-up and it serves whichever renderer draws.
#include <functional>
#include <memory>
#include <span>
#include <vector>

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

    // What the last Render collected (and, for GL, drew) for the screen.
    const RenderFrame& LastFrame() const { return _frame; }
    // What the last Render collected for each camera with a target texture, in drawing order.
    struct TexturePass {
        Handle<engine::Camera> camera;
        RenderFrame frame;  // frame.target names the texture
    };
    std::span<const TexturePass> TexturePasses() const { return {_passes.data(), _passCount}; }
    const RenderStats& Stats() const { return _frame.stats; }
    long long FramesRendered() const { return _framesRendered; }

    // Registers a provider of screen-space drawing; returns an id for RemoveOverlayProvider.
    static int AddOverlayProvider(OverlayProvider provider);
    static void RemoveOverlayProvider(int id);

protected:
    Renderer(int width, int height);
    // Draws a collected frame: into the render texture frame.target names, or (0) to the screen.
    virtual void Draw(RenderFrame& frame) = 0;

private:
    int _width;
    int _height;
    int _shadowMapSize = 2048;
    Handle<engine::Camera> _camera;
    RenderFrame _frame;
    std::vector<TexturePass> _passes;  // kept from frame to frame; the first _passCount are this frame's
    std::size_t _passCount = 0;
    std::vector<engine::Camera*> _textureCameras;  // scratch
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
