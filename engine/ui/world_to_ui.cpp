/*
 * Projects a world point to viewport, pixel and canvas coordinates, returning early with zero
 * positions when it cannot be shown.
 */
#include "engine/ui/world_to_ui.h"

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace engine {

UiPoint WorldToUI(const glm::vec3& world, const Camera* camera, const Canvas* canvas) {
    UiPoint out;
    if (!camera) camera = Camera::Main();
    if (!camera) return out;
    const glm::vec3 v = camera->WorldToViewportPoint(world);
    out.depth = v.z;
    if (!(v.z >= camera->NearClip())) return out;  // behind, too near, or NaN
    const glm::vec2 screen = Canvas::ScreenSize();
    out.screen = glm::vec2(v.x, v.y) * screen;
    const float scale = canvas ? canvas->ScaleFactorFor(screen) : 1.0f;
    // Scale 2 turns pixel (800, 600) into (400, 300); zero, negative or NaN scales count as 1.
    out.canvas = out.screen / (scale > 0.0f ? scale : 1.0f);
    out.visible = true;
    return out;
}

}  // namespace engine
