/*
 * Stamps a graphic from one counter shared by all graphics, both when its fields are bound and
 * when a setter reports a change.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

std::uint64_t Graphic::NextRevision() {
    static std::uint64_t last = 0;
    // The first value is 1, so 0 never marks a real revision.
    return ++last;
}

void Graphic::Changed() { _revision = NextRevision(); }

void Graphic::Fields(Binder& b) {
    Changed();
    b("color", _color);
    b("raycastTarget", _raycastTarget);
}

RectTransform* Graphic::Rect() const {
    return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

}  // namespace engine
