#pragma once
// The interface events a component can receive: implement the interface on a Component and the
// event system calls it (only while the component is active and enabled).
//
// Bubbling: an event for the object under the pointer goes to the nearest object, from that one
// up through its ancestors, that has a component implementing the event's interface, and to every
// such component on it. Enter and exit go to each object of the hovered chain itself.
//
// Order for one press: enter (if new), down, [initialize potential drag], ... begin drag, drag...,
// up, then click (released over the object that took the press, when no drag of another object
// began) or drop (on the handler under the pointer, while dragging), then end drag. A drop thus
// reaches its target BEFORE the dragged object's end of drag.
#include <glm/vec2.hpp>

namespace engine {

struct PointerEventData;

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& data) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

// Focus (keyboard and gamepad).
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};
// A navigation step while selected: (-1, 0) left, (1, 0) right, (0, 1) up, (0, -1) down.
class IMoveHandler {
public:
    virtual ~IMoveHandler() = default;
    virtual void OnMove(glm::ivec2 direction) = 0;
};
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit() = 0;
};

}  // namespace engine
