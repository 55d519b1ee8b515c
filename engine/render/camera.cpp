/*
 * Holds the camera's settings, a shared list of enabled cameras, and the maths between world,
 * viewport and screen. OnEnable and OnDisable maintain the list, from which Main and
 * TextureCameras choose by scene, target and depth. The projection matrix and the point
 * conversions use the same effective field of view and aspect, so a picked point agrees with the
 * drawn image. Both depend on the size last given to SetPixelSize, which therefore has to be
 * current before either is used.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/render_texture.h"

namespace engine {

namespace {
// Active cameras in the order they were enabled (few, so order is kept).
std::vector<Camera*>& ActiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
constexpr float kMinNear = 0.001f;
// Smallest distance from near to far clip that the setters leave; equal distances would make the
// projection matrices divide by zero.
constexpr float kMinGap = 0.001f;
}  // namespace

// Binding writes straight into the fields and bypasses the setters, so their limits are checked
// again after reading.
void Camera::Fields(Binder& b) {
    b("fieldOfView", _fieldOfView);
    b("minHorizontalFieldOfView", _minHorizontalFieldOfView);
    b("nearClip", _nearClip);
    b("farClip", _farClip);
    b("clearColor", _clearColor);
    b("depth", _depth);
    b("orthographic", _orthographic);
    b("orthographicSize", _orthographicSize);
    b("targetTexture", _targetTexture);
    glm::vec2 size(_targetSize);
    b("targetSize", size);
    if (b.Reading()) {
        if (!_targetTexture.empty() && !IsRenderTextureName(_targetTexture))
            b.Problem("targetTexture", "a render texture is named \"render:NAME\" (letters, digits, _ - . /)");
        // The negated range test also catches NaN, which fails every comparison.
        if (!(size.x >= 1.0f && size.x <= 4096.0f && size.y >= 1.0f && size.y <= 4096.0f))
            b.Problem("targetSize", "each side must be 1..4096 pixels");
        // Rounded first because the integer conversion truncates: 511.6 becomes 512, not 511.
        SetTargetSize(glm::ivec2(glm::round(size)));
        b.RequireRange("fieldOfView", _fieldOfView, 1.0f, 179.0f);
        b.RequireRange("minHorizontalFieldOfView", _minHorizontalFieldOfView, 0.0f, 179.0f);
        if (!(_nearClip >= kMinNear)) b.Problem("nearClip", "must be at least 0.001");
        if (!(_farClip > _nearClip)) b.Problem("farClip", "must be greater than nearClip");
        if (!(_orthographicSize > 0.0f)) b.Problem("orthographicSize", "must be greater than 0");
    }
}

Camera* Camera::Main() {
    Engine* engine = Engine::Current();
    return engine ? Main(engine->ActiveScene()) : nullptr;
}

// The strict comparison relies on the list being in enabling order: with depths 0, 2 and 2 the
// second camera wins and the third does not displace it.
Camera* Camera::Main(const Scene& scene) {
    Camera* best = nullptr;
    for (Camera* c : ActiveCameras())
        if (c->gameObject()->Scene() == &scene && !c->HasTargetTexture() && (!best || c->_depth > best->_depth))
            best = c;
    return best;
}

void Camera::TextureCameras(const Scene& scene, std::vector<Camera*>& out) {
    // `out` may already hold cameras; the sort starts here and leaves those before it untouched.
    const std::size_t first = out.size();
    for (Camera* c : ActiveCameras())
        if (c->gameObject()->Scene() == &scene && c->HasTargetTexture()) out.push_back(c);
    // Insertion sort: stable, and no scratch buffer from the heap (std::stable_sort takes one).
    for (std::size_t i = first + 1; i < out.size(); ++i)
        for (std::size_t j = i; j > first && out[j]->_depth < out[j - 1]->_depth; --j) std::swap(out[j], out[j - 1]);
}

bool Camera::SetTargetTexture(std::string name) {
    if (!name.empty() && !IsRenderTextureName(name)) {
        // The object's name is added only when there is one, so a camera not yet attached to an
        // object can still report the error.
        Log::Error("Camera" + (gameObject() ? " on '" + gameObject()->Name() + "'" : std::string()) +
                   ": \"" + name + "\" is not a render texture name (\"render:NAME\")");
        return false;
    }
    _targetTexture = std::move(name);
    return true;
}

void Camera::SetTargetSize(glm::ivec2 size) {
    _targetSize = glm::clamp(size, glm::ivec2(1), glm::ivec2(4096));
}

void Camera::OnEnable() {
    // A camera listed twice would be returned twice by TextureCameras.
    if (!_listed) ActiveCameras().push_back(this);
    _listed = true;
}

void Camera::OnDisable() {
    auto& list = ActiveCameras();
    // The order of the remaining cameras is kept, since ties in depth are settled by it.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _listed = false;
}

void Camera::SetFieldOfView(float degrees) {
    // std::clamp would let NaN through, so the old angle is kept instead.
    if (std::isnan(degrees)) return;
    _fieldOfView = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetMinHorizontalFieldOfView(float degrees) {
    if (std::isnan(degrees)) return;
    // Zero or less switches the minimum off, while a small positive angle such as 0.5 is raised to
    // 1.
    _minHorizontalFieldOfView = degrees <= 0.0f ? 0.0f : std::clamp(degrees, 1.0f, 179.0f);
}

// With 60 vertical and 60 minimum horizontal, an aspect of 0.5 needs 2 * atan(0.577 / 0.5), about
// 98 degrees, so the angle grows to that. At 16:9 only about 36 are needed and 60 stays.
float Camera::VerticalFieldOfViewFor(float vertical, float minHorizontal, float aspect) {
    if (!(minHorizontal > 0.0f) || !(aspect > 0.0f)) return vertical;
    // tan(h / 2) = aspect * tan(v / 2)
    const float needed = 2.0f * std::atan(std::tan(0.5f * minHorizontal * math::kDeg2Rad) / aspect) * math::kRad2Deg;
    // The cap stays below 180 degrees, where the tangent of the half angle has no finite value.
    return std::min(std::max(vertical, needed), 179.0f);
}

void Camera::SetNearClip(float distance) {
    if (std::isnan(distance)) return;
    _nearClip = std::max(distance, kMinNear);
    // Raising near to 10 while far is 5 moves far to 10.001.
    if (_farClip <= _nearClip) _farClip = _nearClip + kMinGap;
}

void Camera::SetFarClip(float distance) {
    if (std::isnan(distance)) return;
    _farClip = std::max(distance, _nearClip + kMinGap);
}

void Camera::SetOrthographicSize(float halfHeight) {
    // Zero, negative and NaN sizes fail this test and leave the old size, which the conversions
    // divide by.
    if (halfHeight > 0.0f) _orthographicSize = halfHeight;
}

// At least one pixel each way keeps Aspect and the screen conversions from dividing by zero, for
// example when a window reports 0 x 0.
void Camera::SetPixelSize(int width, int height) {
    _pixelWidth = std::max(1, width);
    _pixelHeight = std::max(1, height);
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform* t = transform();
    // Built from position and rotation only, so scale on the object does not distort the view.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t->Position()) * glm::mat4_cast(t->Rotation());
    // The game's camera frame looks down +z; OpenGL's eye space looks down -z.
    const glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return flipZ * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (_orthographic) {
        // The size is a half height: 5 at 1280 x 720 shows 10 units up and about 17.8 across.
        const float h = _orthographicSize, w = h * Aspect();
        return glm::orthoRH_NO(-w, w, -h, h, _nearClip, _farClip);
    }
    return glm::perspectiveRH_NO(EffectiveFieldOfView() * math::kDeg2Rad, Aspect(), _nearClip, _farClip);
}

// Brings the point into the camera's frame and divides by the half extents of the view at its
// depth, giving -1..1 across the visible area. Behind a perspective camera z is negative and x and
// y come out mirrored, so callers must check the returned z before using them.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform* t = transform();
    const glm::vec3 local = glm::inverse(t->Rotation()) * (world - t->Position());
    float x, y;
    if (_orthographic) {
        x = local.x / (_orthographicSize * Aspect());
        y = local.y / _orthographicSize;
    } else {
        // tanHalf * z is the half height at depth z: at 60 degrees and z = 5 it is about 2.89, so
        // a point that far up lands on the top edge, y = 1.
        const float tanHalf = std::tan(0.5f * EffectiveFieldOfView() * math::kDeg2Rad);
        // A point in the camera's plane has no projection; keep the division finite.
        const float z = std::fabs(local.z) < 1e-20f ? 1e-20f : local.z;
        x = local.x / (z * tanHalf * Aspect());
        y = local.y / (z * tanHalf);
    }
    return {0.5f * x + 0.5f, 0.5f * y + 0.5f, local.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(_pixelWidth), v.y * static_cast<float>(_pixelHeight), v.z};
}

// Undoes WorldToViewportPoint in the camera's frame. Viewport (1, 0.5, 10) at 60 degrees and 16:9
// gives x = 0.577 * 1.778 * 10, about 10.26, and y = 0.
glm::vec3 Camera::ViewportToLocal(const glm::vec3& viewport) const {
    const float nx = 2.0f * viewport.x - 1.0f, ny = 2.0f * viewport.y - 1.0f;
    if (_orthographic) return {nx * _orthographicSize * Aspect(), ny * _orthographicSize, viewport.z};
    const float tanHalf = std::tan(0.5f * EffectiveFieldOfView() * math::kDeg2Rad);
    return {nx * tanHalf * Aspect() * viewport.z, ny * tanHalf * viewport.z, viewport.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform* t = transform();
    // Applies rotation and position without scale, matching WorldToViewportPoint, so the two
    // conversions undo each other.
    return t->Position() + t->Rotation() * ViewportToLocal(viewport);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(_pixelWidth),
                                 screen.y / static_cast<float>(_pixelHeight), screen.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const Transform* t = transform();
    const glm::quat r = t->Rotation();
    const glm::vec3 nearPoint = ViewportToLocal({viewport.x, viewport.y, _nearClip});
    // Perspective rays fan out from the eye at the local origin, so the near point is also the
    // direction. Orthographic rays all run along the forward and differ only in where they start.
    glm::vec3 dir = _orthographic ? glm::vec3(0.0f, 0.0f, 1.0f) : nearPoint;
    dir = glm::normalize(dir);
    // The ray starts on the near plane, so distances along it are not measured from the camera's
    // position.
    return {t->Position() + r * nearPoint, r * dir};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return ViewportPointToRay({screen.x / static_cast<float>(_pixelWidth), screen.y / static_cast<float>(_pixelHeight)});
}

}  // namespace engine
