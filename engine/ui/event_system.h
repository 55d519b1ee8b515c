#pragma once
// EventSystem: turns pointers, navigation and submit into interface events, once per frame.
//
// Place one in each scene that has an interface. Each frame (its Update) it lays out the canvases,
// then for every pointer of the current Input (the mouse and each touch; presses the touch rig
// took are left alone):
//  - raycasts to the top-most raycast target under it (canvas sorting order, then drawing order;
//    only canvases whose input receiver is on, only where no RectMask clips it away, not through
//    CanvasGroups that block raycasts);
//  - sends enter / exit as the hovered object changes (a touch hovers only while it is down);
//  - sends down at a press, begin drag / drag once it moved beyond the drag threshold, and at the
//    release: up, then click (released over the object that took the press, when no other object
//    was dragged) or drop (on the handler under the pointer), then end drag — so a drop reaches
//    its target BEFORE the source's end of drag;
//  - sends the mouse wheel to the scroll handler under it.
// Then focus navigation: the Input's navigation steps move the selection (the first step with
// nothing selected selects the first widget of the top-most canvas); submit ("Submit": Return,
// Space, gamepad a) sends submit to the selected widget. The Input is told whether a menu has the
// focus (a widget is selected), and is given the test "is a widget under this point" so that the
// touch rig leaves presses on the interface alone.
//
// With several event systems the one enabled last is Current() and the only one that runs.
//
//     {"type": "EventSystem", "dragThreshold": 10, "sendNavigationEvents": true}
#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class Selectable;

class EventSystem final : public Component {
    QUILLO_COMPONENT(EventSystem)
public:
    EventSystem();
    void Fields(Binder& b) override;
    // Before ordinary components, so that their Update sees this frame's clicks handled.
    int ExecutionOrder() const override { return -500; }

    // The running event system: the last one enabled that is still active and enabled, or null.
    static EventSystem* Current();

    // [Units: px] [Limit: >= 0]
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float px) { _dragThreshold = px; }
    bool SendNavigationEvents() const { return _sendNavigationEvents; }
    void SetSendNavigationEvents(bool on) { _sendNavigationEvents = on; }

    // ---- selection ----
    GameObject* Selected() const { return _selected.Get(); }
    // Deselects the old object and selects `object` (null: nothing). A widget reached by
    // navigation inside a scroll view is also scrolled into sight.
    void SetSelected(GameObject* object);

    // ---- queries (against the last layout) ----
    // The object of the top-most raycast target under `screen` (pixels), or null.
    GameObject* Raycast(glm::vec2 screen) const;
    // Lays the canvases out first: safe between frames (the touch rig asks at each press).
    bool IsPointerOverUi(glm::vec2 screen) const;
    // The nearest navigable widget from `from` in `direction` ((±1, 0) or (0, ±1)), or null.
    Selectable* FindSelectable(const Selectable& from, glm::ivec2 direction) const;
    // The first navigable widget of the top-most canvas that has one, or null.
    Selectable* FirstSelectable() const;
    // The event record of pointer `index` (0 the mouse, 1.. the touch slots) while it is tracked.
    const PointerEventData& PointerData(int index) const { return _tracks[index].data; }

    // One frame of event processing (Update calls it; tests may too).
    void Process();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Track {
        PointerEventData data;
        std::vector<Handle<GameObject>> hovered;  // the hovered object and its ancestors
    };

    void Reserve();
    void ProcessPointer(Track& track, const PointerState& pointer);
    void UpdateHover(Track& track, GameObject* hit);
    void Press(PointerEventData& data, GameObject* hit);
    void Drag(PointerEventData& data);
    void Release(PointerEventData& data, GameObject* hit);
    void ProcessNavigation(Input& input);

    float _dragThreshold = 10.0f;
    bool _sendNavigationEvents = true;
    Handle<GameObject> _selected;
    bool _selecting = false;
    std::array<Track, 1 + Input::kMaxTouches> _tracks;
    std::vector<GameObject*> _chain;  // scratch for hover changes
    const Input* _blockerOwner = nullptr;
};

}  // namespace engine
