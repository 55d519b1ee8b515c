#pragma once
// Graphic: the base of everything a canvas draws (Image, Text). It has a colour, may be hit by
// pointer raycasts, and carries a tint that a Selectable sets from its state (normal, highlighted,
// pressed, ...). Drawn colour = colour × tint × the alpha of every CanvasGroup above it.
// A graphic needs a RectTransform on its object; one without is not drawn.
#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    void Fields(Binder& b) override;

    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    // Only the alpha of the colour.
    void SetAlpha(float alpha) { _color.a = alpha; }
    // Pointer raycasts stop at this graphic (and give its object the events).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    const glm::vec4& Tint() const { return _tint; }
    void SetTint(const glm::vec4& tint) { _tint = tint; }

    // The RectTransform on the same object, or null.
    RectTransform* Rect() const;

protected:
    Graphic() = default;
    explicit Graphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}
private:
    glm::vec4 _color{1.0f};
    bool _raycastTarget = true;
    glm::vec4 _tint{1.0f};
};

}  // namespace engine
