#pragma once
// Graphic: the base of everything a canvas draws (Image, Text). It has a colour, may be hit by
// pointer raycasts, and carries a tint that a Selectable sets from its state (normal, highlighted,
// pressed, ...). Drawn colour = colour × tint × the alpha of every CanvasGroup above it.
// A graphic needs a RectTransform on its object; one without is not drawn.
#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/screen_draw_list.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    void Fields(Binder& b) override;

    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    // Only the alpha of the colour.
    void SetAlpha(float alpha) { _color.a = alpha; }
    // Changes with everything that alters what the graphic draws other than its colour, tint
    // and rectangle (its sprite, fill, text, texture, ...). Unique across all graphics, so a
    // new graphic never shares the value of one destroyed before it.
    std::uint64_t Revision() const { return _revision; }
    // Pointer raycasts stop at this graphic (and give its object the events).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    const glm::vec4& Tint() const { return _tint; }
    void SetTint(const glm::vec4& tint) { _tint = tint; }

    // The RectTransform on the same object, or null.
    RectTransform* Rect() const;

    // What the canvas drawer drew for this graphic last time, and from what: drawn again only
    // when one of these differs (canvas_drawer.cpp).
    struct DrawnGeometry {
        bool valid = false;
        std::uint64_t revision = 0;
        glm::vec4 rect{0.0f};      // screen rectangle (x, y, width, height) [Units: px]
        glm::vec4 color{0.0f};     // colour as drawn
        bool clipped = false;
        glm::vec4 clip{0.0f};
        float pixelScale = 0.0f;    // text: canvas units to pixels
        float screenHeight = 0.0f;  // rounded corners follow the screen's height
        const void* font = nullptr;
        ScreenDrawList geometry;
    };
    DrawnGeometry& Drawn() const { return _drawn; }

protected:
    Graphic() = default;
    explicit Graphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}
    // Call from every setter of what the graphic draws (see Revision).
    void Changed();
private:
    std::uint64_t _revision = NextRevision();
    mutable DrawnGeometry _drawn;
    static std::uint64_t NextRevision();
    glm::vec4 _color{1.0f};
    bool _raycastTarget = true;
    glm::vec4 _tint{1.0f};
};

}  // namespace engine
