#pragma once
// FrameBuilder: collects a RenderFrame from a scene as one camera sees it.
//
// It culls meshes against the camera's view (and shadow casters against the sun's shadow
// volume), sorts opaque meshes front to back and transparent ones back to front, picks the point
// lights nearest the camera, samples the light probes, builds the CPU-side geometry of decals,
// particles, trails and world text, and lets the overlay providers fill the screen list. The
// frame's vectors and the builder's scratch space are reused, so a warm frame allocates nothing.
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/render_frame.h"

namespace engine {

class Camera;
class Light;
class ParticleSystem;
class Scene;

class FrameBuilder {
public:
    // Called after the world is collected, with the frame's overlay list (cleared before).
    using OverlayFill = std::function<void(Scene&, ScreenDrawList&)>;

    // Collects `scene` as seen by `camera` (null: no world, only the overlay) into `frame` for a
    // target of `width` × `height` pixels with a shadow map of `shadowMapSize` texels (0: none).
    void Build(Scene& scene, Camera* camera, int width, int height, int shadowMapSize, RenderFrame& frame,
               const OverlayFill& overlay = {});

private:
    void CollectLights(const Scene& scene, RenderFrame& frame);
    void SetUpShadow(const Camera& camera, const Light& sun, int shadowMapSize, RenderFrame& frame);
    void CollectMeshes(const Scene& scene, RenderFrame& frame);
    void CollectDecals(const Scene& scene, RenderFrame& frame);
    void CollectParticles(Scene& scene, RenderFrame& frame);
    void CollectTrails(const Scene& scene, RenderFrame& frame);
    void CollectText(const Scene& scene, RenderFrame& frame);

    struct Plane {
        glm::vec3 n;
        float d;
    };
    Plane _view[6];
    Plane _light[6];
    std::vector<Light*> _points;
    std::vector<glm::vec3> _probePositions;
    std::vector<SphericalHarmonicsL2> _probeCoefficients;
    std::vector<ParticleSystem*> _systems;
};

}  // namespace engine
