#pragma once
// PointerEventData: what the event system tells a widget about one pointer (the mouse or a touch).
// One record per pointer lives from its press to its release; handlers may read and change it
// (a drag handler may turn the drag threshold off in OnInitializePotentialDrag).
// Positions are screen pixels, origin bottom-left.
#include <glm/vec2.hpp>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine {

struct PointerEventData {
    int pointerId = -1;           // -1: the mouse; 0..: touches
    glm::vec2 position{0.0f};     // [Units: px]
    glm::vec2 delta{0.0f};        // since the previous frame [Units: px]
    glm::vec2 pressPosition{0.0f};
    glm::vec2 scrollDelta{0.0f};  // mouse wheel; +y = away from the user

    Handle<GameObject> hovered;       // the top-most raycast target under the pointer
    Handle<GameObject> pointerPress;  // the object that took the press (down or click handler)
    Handle<GameObject> rawPointerPress;  // the object hit at the press
    Handle<GameObject> pointerDrag;   // the drag handler found at the press

    bool dragging = false;
    bool eligibleForClick = false;
    // A drag starts once the pointer moved this far from the press [EventSystem::DragThreshold];
    // false: at the first movement.
    bool useDragThreshold = true;

    GameObject* Hovered() const { return hovered.Get(); }
    GameObject* PointerPress() const { return pointerPress.Get(); }
    GameObject* PointerDrag() const { return pointerDrag.Get(); }
};

}  // namespace engine
