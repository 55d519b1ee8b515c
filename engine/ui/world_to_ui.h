#pragma once
// WorldToUI: where a point of the 3D world appears on the interface — for floating health bars,
// floating texts and item cards over pickables.
//
//     const engine::UiPoint p = engine::WorldToUI(enemy->transform()->Position() + glm::vec3(0, 2, 0));
//     if (p.visible) bar->transform()->SetPosition({p.screen.x, p.screen.y, 0.0f});
//     // or, under a canvas: rect->SetAnchoredPosition(p.canvas) for a rectangle anchored at the
//     // canvas's bottom-left corner (anchors (0, 0)).
//
//  - The point is projected through `camera` (null: Camera::Main()) onto the screen the canvases
//    cover (Canvas::ScreenSize()): `screen` is in pixels from the bottom-left corner, which under a
//    screen canvas is also the world position of a widget there.
//  - `canvas` is the same point in canvas units, from the canvas's bottom-left corner: the pixels
//    divided by the canvas's scale factor for that screen (its scaler: constant size, or scaled
//    with the screen size). Without a canvas the scale is 1 (canvas == screen).
//  - A point behind the camera, or in front of it but nearer than its near clip, is NOT visible:
//    `visible` is false and both positions are left at (0, 0), so nothing is ever mirrored onto
//    the screen from behind. A point in front but outside the view is visible, with positions
//    outside the screen (off-screen widgets are simply not seen).
//  - `depth` is the distance in front of the camera along its forward. [Units: world units]
//  - Without any camera nothing is visible.
// The projection uses the camera's aspect as the renderer last drew it (Camera::PixelWidth/
// PixelHeight). It allocates nothing.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Camera;
class Canvas;

struct UiPoint {
    glm::vec2 screen{0.0f};  // [Units: px, bottom-left origin]
    glm::vec2 canvas{0.0f};  // [Units: canvas units, from the canvas's bottom-left corner]
    float depth = 0.0f;      // [Units: world units]
    bool visible = false;
};

UiPoint WorldToUI(const glm::vec3& world, const Camera* camera = nullptr, const Canvas* canvas = nullptr);

}  // namespace engine
