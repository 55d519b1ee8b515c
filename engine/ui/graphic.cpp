/*
 * Binds the authored colour and raycast flag, leaving the tint out, and looks up the RectTransform
 * on each call.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Fields(Binder& b) {
    b("color", _color);
    b("raycastTarget", _raycastTarget);
}

RectTransform* Graphic::Rect() const {
    return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

}  // namespace engine
