#pragma once
// RectMask: clips the drawing and the pointer raycasts of everything below it to its rectangle's
// screen bounds (the viewport of a scroll view). Masks inside masks clip to the intersection.
#include "engine/core/component.h"

namespace engine {

class RectMask final : public Component {
    QUILLO_COMPONENT(RectMask)
};

}  // namespace engine
