#pragma once
// GlRenderer: the OpenGL 3.3 core back end of Renderer.
//
// It draws into a framebuffer of its own (multisampled when `msaaSamples` > 1, then resolved),
// so the same path serves a window and offscreen use; with `present` the resolved picture is
// copied to the window's framebuffer at the end of each frame, ready for Window::Swap().
// ReadPixels() reads the resolved picture of the last frame — before any swap — with rows from
// the top.
//
// Cameras with a target texture draw into render textures of their own (a colour texture, drawn
// multisampled and resolved like the screen); interface images that name one show it
// (engine/render/render_texture.h). ReadTexturePixels() reads one back.
//
// Textures named by content path (materials, decal atlases, interface images) are loaded from
// `contentRoot` on first use; one that cannot be read is reported once with its path and drawn
// white. GPU copies of meshes follow their Version() and are dropped when unused for a while.
//
// Needs a current OpenGL 3.3 core context (a Window) for its whole life.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace engine {

class GlRenderer final : public Renderer {
public:
    struct Options {
        int width = 1280;         // [Units: pixels] [Limit: >= 1]
        int height = 720;         // [Units: pixels] [Limit: >= 1]
        int msaaSamples = 4;      // [Limit: 0..the driver's maximum; 0 or 1 = none]
        int shadowMapSize = 2048; // [Units: texels] [Limit: 0 (off) or 256..8192]
        bool present = true;      // copy each frame to the window's framebuffer
        std::filesystem::path contentRoot;  // empty: found as the content folder is
    };

    // Null (and `error`) when there is no usable context or a shader fails to build.
    static std::unique_ptr<GlRenderer> Create(const Options& options, std::string& error);
    ~GlRenderer() override;

    void Resize(int width, int height) override;
    // The last frame's pixels (Width() × Height(), rows from the top). False when nothing was
    // drawn yet.
    bool ReadPixels(Image& out);
    // The pixels of render texture `name` ("render:NAME") as last drawn, rows from the top, alpha
    // kept. False when no camera has drawn into it.
    bool ReadTexturePixels(std::string_view name, Image& out);
    // Waits until the GPU has finished every frame drawn so far (for measurements).
    void Finish();

protected:
    void Draw(RenderFrame& frame) override;

private:
    struct Impl;
    explicit GlRenderer(const Options& options);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
