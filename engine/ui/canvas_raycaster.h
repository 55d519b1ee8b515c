#pragma once
// CanvasRaycaster: the input receiver of a canvas. Pointer events and focus navigation reach the
// widgets of a canvas only while the canvas (or, for a canvas inside another without a receiver
// of its own, the nearest canvas above that has one) has an enabled CanvasRaycaster. A panel
// covered by another switches it off to stay visible but inert.
#include "engine/core/component.h"

namespace engine {

class CanvasRaycaster final : public Component {
    QUILLO_COMPONENT(CanvasRaycaster)
};

}  // namespace engine
