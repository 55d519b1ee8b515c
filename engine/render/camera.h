#pragma once
// Camera: the eye the renderer draws the scene from.
//
// The camera looks along its object's forward (+z) with its up (+y); right is +x. Perspective
// cameras have a vertical field of view; orthographic ones a half height. The near and far clip
// distances may change at any time (a far clip of near + 0.01 draws nothing of the world).
//
// Screen space is in pixels with the origin at the BOTTOM-LEFT corner (x right, y up); its z is
// the distance in front of the camera along its forward, in world units. Viewport space is the
// same with x and y in 0..1. The renderer sets the pixel size every frame it draws through the
// camera (so the aspect follows window resizes); before that it is 1280 × 720.
//
// Main(): among the active and enabled cameras of the current engine's scene that draw to the
// screen, the one with the greatest "depth"; on a tie, the one enabled first.
//
// A camera with a "targetTexture" ("render:NAME", engine/render/render_texture.h) draws into that
// render texture instead, at "targetSize" pixels, every frame it is active and enabled; it is never
// the main camera. Its pixel size is the texture's size.
//
// A perspective camera may keep a minimum horizontal field of view: on a screen so narrow that
// the vertical angle would show less than that across (a portrait phone), the vertical angle used
// for drawing and for the screen conversions grows until the view is that wide. Landscape screens
// keep the authored vertical angle.
//
// Authored fields: "fieldOfView" (degrees, vertical), "minHorizontalFieldOfView" (degrees, 0 =
// none), "nearClip", "farClip", "clearColor", "depth", "orthographic", "orthographicSize",
// "targetTexture" (empty: the screen), "targetSize" ([width, height] pixels, 1..4096; default
// [512, 512]).
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/ext/vector_int2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/ray.h"

namespace engine {

class Scene;

class Camera final : public Component {
    QUILLO_COMPONENT(Camera)

public:
    Camera() = default;
    void Fields(Binder& b) override;

    // The main camera of the current engine's scene, or null.
    static Camera* Main();
    // The main camera of `scene`, or null.
    static Camera* Main(const Scene& scene);
    // Appends the active and enabled cameras of `scene` that draw into a render texture, lowest
    // depth first (ties: the one enabled first). Allocates nothing when `out` has room.
    static void TextureCameras(const Scene& scene, std::vector<Camera*>& out);

    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);  // [Units: degrees] [Limit: 1..179, clamped]
    float MinHorizontalFieldOfView() const { return _minHorizontalFieldOfView; }
    // [Units: degrees] [Limit: 0 (none) or 1..179, clamped; NaN ignored]
    void SetMinHorizontalFieldOfView(float degrees);
    // The vertical field of view in use at the current aspect (see above). [Units: degrees]
    float EffectiveFieldOfView() const { return VerticalFieldOfViewFor(_fieldOfView, _minHorizontalFieldOfView, Aspect()); }
    // The vertical angle that shows at least `minHorizontal` across at `aspect` (width / height),
    // and never less than `vertical`. [Units: degrees; result at most 179]
    static float VerticalFieldOfViewFor(float vertical, float minHorizontal, float aspect);
    float NearClip() const { return _nearClip; }
    // [Units: world units] [Limit: >= 0.001, clamped; the far clip is pushed out to stay beyond]
    void SetNearClip(float distance);
    float FarClip() const { return _farClip; }
    // [Units: world units] [Limit: > near clip; values at or below it become near + 0.001]
    void SetFarClip(float distance);
    const glm::vec4& ClearColor() const { return _clearColor; }
    void SetClearColor(const glm::vec4& color) { _clearColor = color; }
    int Depth() const { return _depth; }
    void SetDepth(int depth) { _depth = depth; }
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    float OrthographicSize() const { return _orthographicSize; }  // half height [Units: world units]
    void SetOrthographicSize(float halfHeight);                  // [Limit: > 0]

    // ---- render texture ----
    // "render:NAME", or empty for the screen.
    const std::string& TargetTexture() const { return _targetTexture; }
    bool HasTargetTexture() const { return !_targetTexture.empty(); }
    // Names a render texture to draw into (empty: the screen). A name that is not a render
    // texture name is refused with an error line. False when refused.
    bool SetTargetTexture(std::string name);
    // [Units: pixels] [Limit: 1..4096 each, clamped]
    glm::ivec2 TargetSize() const { return _targetSize; }
    void SetTargetSize(glm::ivec2 size);

    int PixelWidth() const { return _pixelWidth; }
    int PixelHeight() const { return _pixelHeight; }
    // [Units: pixels] [Limit: >= 1, clamped]
    void SetPixelSize(int width, int height);
    float Aspect() const { return static_cast<float>(_pixelWidth) / static_cast<float>(_pixelHeight); }

    // Matrices in OpenGL's conventions (right-handed eye space looking down -z; clip z in -1..1).
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // World point → screen (pixels from the bottom-left; z = distance along the forward).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // Screen point (x, y pixels; z = distance along the forward) → world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // A ray from the near plane through a screen / viewport point (unit direction).
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Point in the camera's own frame (x right, y up, z forward) for viewport (u, v) at depth z.
    glm::vec3 ViewportToLocal(const glm::vec3& viewport) const;

    float _fieldOfView = 60.0f;
    float _minHorizontalFieldOfView = 0.0f;
    float _nearClip = 0.3f;
    float _farClip = 1000.0f;
    glm::vec4 _clearColor{0.16f, 0.18f, 0.22f, 1.0f};
    int _depth = 0;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    std::string _targetTexture;
    glm::ivec2 _targetSize{512, 512};
    int _pixelWidth = 1280;
    int _pixelHeight = 720;
    bool _listed = false;
};

}  // namespace engine
