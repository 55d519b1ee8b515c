/*
 * Turns a scene into collected frames and passes each to the back end's Draw: one per camera with
 * a target texture, then one for the screen. Render can be called directly or through the engine
 * hook that AttachTo installs. Two things are shared by all renderers: the pointer to the current
 * one, and the list of overlay providers, which each renderer's _overlayFill walks in order of
 * registration.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/texture_names.h"

namespace engine {

namespace {
Renderer* gCurrent = nullptr;

struct Providers {
    std::vector<std::pair<int, Renderer::OverlayProvider>> list;
    int next = 0;
};
// A function-local static is built on first use, so a provider can be registered even while other
// globals are still being initialised.
Providers& P() {
    static Providers p;
    return p;
}
}  // namespace

Renderer::Renderer(int width, int height)
    : _width(std::max(1, width)),
      _height(std::max(1, height)),
      _self(std::make_shared<Renderer*>(this)),
      _previous(gCurrent) {
    // The constructor saved the old value in _previous first, so destroying the current renderer
    // hands the role back to the one before it.
    gCurrent = this;
    _overlayFill = [](Scene& scene, ScreenDrawList& list) {
        for (auto& [id, provider] : P().list)
            if (provider) provider(scene, list);
    };
}

Renderer::~Renderer() {
    Detach();
    *_self = nullptr;
    if (gCurrent == this) gCurrent = _previous;
}

Renderer* Renderer::Current() { return gCurrent; }

void Renderer::Render(Scene& scene) {
    _textureCameras.clear();
    Camera::TextureCameras(scene, _textureCameras);
    _passCount = 0;
    for (engine::Camera* c : _textureCameras) {
        // _passes only grows, and its entries keep their frames for reuse; _passCount marks how
        // many are valid. The reference below is taken after any growth, which could move the
        // entries.
        if (_passCount == _passes.size()) _passes.emplace_back();
        TexturePass& pass = _passes[_passCount++];
        pass.camera = c;
        const glm::ivec2 size = c->TargetSize();
        _builder.Build(scene, c, size.x, size.y, _shadowMapSize, pass.frame);
        // Must be set before Draw, which picks its destination from it.
        pass.frame.target = TextureNames::Intern(c->TargetTexture());
        Draw(pass.frame);
    }

    engine::Camera* camera = _camera.Get();
    // The chosen camera is used only if it lives in this scene, is active and draws to the screen;
    // otherwise the scene's main camera takes over for this frame, and the choice itself is kept.
    if (camera && (camera->gameObject()->Scene() != &scene || !camera->IsActiveAndEnabled() ||
                   camera->HasTargetTexture()))
        camera = nullptr;
    if (!camera) camera = Camera::Main(scene);
    _builder.Build(scene, camera, _width, _height, _shadowMapSize, _frame, _overlayFill);
    _frame.target = 0;
    Draw(_frame);
    ++_framesRendered;
}

void Renderer::AttachTo(Engine& engine, int order) {
    Detach();
    _engine = &engine;
    std::weak_ptr<Renderer*> self = _self;
    Engine* e = &engine;
    _hook = engine.AddHook(
        LoopPhase::Render,
        [self, e] {
            if (auto s = self.lock(); s && *s) (*s)->Render(e->ActiveScene());
        },
        order);
}

void Renderer::Detach() {
    // Only the current engine is known to be alive; a hook left elsewhere is inert (see _self).
    if (_engine && Engine::Current() == _engine) _engine->RemoveHook(_hook);
    _engine = nullptr;
    _hook = 0;
}

void Renderer::Resize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
}

void Renderer::SetCamera(engine::Camera* camera) { _camera = camera; }
engine::Camera* Renderer::Camera() const { return _camera.Get(); }

void Renderer::SetShadowMapSize(int texels) {
    // Zero or less turns shadows off; other values are clamped, so 100 becomes 256 and 10000
    // becomes 8192.
    _shadowMapSize = texels <= 0 ? 0 : std::clamp(texels, 256, 8192);
}

int Renderer::AddOverlayProvider(OverlayProvider provider) {
    Providers& p = P();
    // Ids start at 1 and are not reused after removal, so an old id cannot remove a newer
    // provider.
    const int id = ++p.next;
    p.list.emplace_back(id, std::move(provider));
    return id;
}

void Renderer::RemoveOverlayProvider(int id) {
    auto& list = P().list;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }), list.end());
}

}  // namespace engine
