/*
 * Turns pointer and navigation input into calls on the event handlers of interface objects. On
 * each update the current system, the latest enabled one still active, lays out the canvases,
 * keeps a pointer blocker installed in the input, takes the pointers through hover, press, drag,
 * scroll and release, and then handles focus steps and submit. A track per pointer slot carries
 * event data and the hovered chain between frames, while the selection is shared. Handlers run in
 * the middle of these steps and may change the state, so the order of assignments and calls
 * matters.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {

// Kept in the order of enabling, newest last; the list is created on first use.
std::vector<Handle<EventSystem>>& EnabledSystems() {
    static std::vector<Handle<EventSystem>> systems;
    return systems;
}

}  // namespace

EventSystem::EventSystem() {
    SetUpdatePhases(UpdatePhase::Update);
    Reserve();
}

void EventSystem::Reserve() {
    // Room for deep hierarchies, so that hovering allocates nothing once warm.
    for (auto& t : _tracks) t.hovered.reserve(32);
    // Scratch space for UpdateHover, refilled on every call.
    _chain.reserve(32);
}

void EventSystem::Fields(Binder& b) {
    b("dragThreshold", _dragThreshold);
    // In the units of pointer positions; at 0 a drag begins with the first movement.
    b.RequireRange("dragThreshold", _dragThreshold, 0.0f, 1000.0f);
    b("sendNavigationEvents", _sendNavigationEvents);
}

// Searches from the newest entry back and passes over dead or inactive systems, so an older one
// takes over when the newest cannot serve.
EventSystem* EventSystem::Current() {
    auto& list = EnabledSystems();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (EventSystem* es = it->Get(); es && es->IsActiveAndEnabled()) return es;
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& list = EnabledSystems();
    // Clears out dead handles and an earlier entry of this system, so that it appears once, at the
    // end, and becomes the current one.
    std::erase_if(list, [this](const Handle<EventSystem>& h) { return !h || h.Get() == this; });
    list.emplace_back(this);
}

void EventSystem::OnDisable() {
    // Leaves the list before any handler runs, so Current() no longer returns this system during
    // the calls below.
    std::erase_if(EnabledSystems(), [this](const Handle<EventSystem>& h) { return !h || h.Get() == this; });
    // Let go of every pointer: hovered widgets get their exit, a drag its end.
    for (auto& track : _tracks) {
        // The end is sent only for a drag that had begun, which keeps begin and end paired.
        if (track.data.PointerDrag() && track.data.dragging)
            Execute<IEndDragHandler>(track.data.PointerDrag(), [&](IEndDragHandler& h) { h.OnEndDrag(track.data); });
        if (GameObject* press = track.data.PointerPress())
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(track.data); });
        UpdateHover(track, nullptr);
        // Reset after the calls above, because the handlers are given this data.
        track.data = PointerEventData{};
    }
    // The blocker is removed only when the current input is the one that received it; a remembered
    // pointer to some other input is compared but not followed.
    if (Input* input = Input::Current(); input && input == _blockerOwner) {
        input->SetPointerBlocker({});
        input->SetMenuFocus(false);
    }
    _blockerOwner = nullptr;
}

void EventSystem::Update() {
    // Several systems may be enabled at once; this keeps them from handling the same input twice.
    if (Current() == this) Process();
}

// ---------------------------------------------------------------------------------------------
// Selection

void EventSystem::SetSelected(GameObject* object) {
    // A select or deselect handler that tries to change the selection again is ignored until the
    // running change is complete. Choosing the object already selected sends nothing.
    if (_selecting || object == _selected.Get()) return;
    _selecting = true;
    GameObject* old = _selected.Get();
    // Stored before the calls, so the deselect handler already sees the new selection.
    _selected = object;
    if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    _selecting = false;
}

namespace {

// Inside a scroll view: bring a widget reached by navigation into sight.
void ScrollIntoView(GameObject* object) {
    const auto* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    // Starts at the parent and stops at the first enabled scroll view, so with nested views just
    // the innermost one moves.
    for (const Transform* p = object->transform()->Parent(); p; p = p->Parent())
        if (auto* scroll = p->gameObject()->GetComponent<ScrollRect>(); scroll && scroll->IsActiveAndEnabled()) {
            scroll->ScrollIntoView(*rect);
            return;
        }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Queries

GameObject* EventSystem::Raycast(glm::vec2 screen) const {
    // Roots and items are walked in the reverse of drawing order, so the first match is the one
    // seen on top.
    const auto& roots = Canvas::Roots();
    for (auto c = roots.rbegin(); c != roots.rend(); ++c) {
        const auto& items = (*c)->Items();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            // Items without the raycast flag let the pointer through to whatever lies beneath.
            if (!it->raycast || !it->graphic->IsActiveAndEnabled()) continue;
            // The part of a graphic cut away by its clip cannot be hit, even though its rectangle
            // reaches there.
            if (it->clipped && !it->clip.Contains(screen)) continue;
            const RectTransform* rect = it->graphic->Rect();
            if (rect && rect->ContainsScreenPoint(screen)) return it->graphic->gameObject();
        }
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUi(glm::vec2 screen) const {
    // Queries can come from outside Process, so the layout is brought up to date before the
    // raycast.
    Canvas::UpdateAll();
    return Raycast(screen) != nullptr;
}

Selectable* EventSystem::FirstSelectable() const {
    const auto& roots = Canvas::Roots();
    for (auto c = roots.rbegin(); c != roots.rend(); ++c)
        if (!(*c)->Selectables().empty()) return (*c)->Selectables().front();
    return nullptr;
}

Selectable* EventSystem::FindSelectable(const Selectable& from, glm::ivec2 direction) const {
    const RectTransform* fromRect = from.gameObject()->GetComponent<RectTransform>();
    // A zero direction has no unit vector; normalizing it would give NaN.
    if (!fromRect || direction == glm::ivec2(0)) return nullptr;
    const glm::vec2 dir = glm::normalize(glm::vec2(direction));
    // Measure from the edge of the widget that faces the direction, so that a wide neighbour
    // beside a narrow one is judged by the gap between them.
    const UiRect r = fromRect->ScreenRect();
    // For a step to the right from a widget 200 wide, the origin lies 100 right of its centre, on
    // the edge.
    const glm::vec2 origin = r.Center() + dir * r.size * 0.5f;
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    for (const Canvas* canvas : Canvas::Roots())
        for (Selectable* s : canvas->Selectables()) {
            if (s == &from || !s->IsActiveAndEnabled()) continue;
            const RectTransform* rect = s->gameObject()->GetComponent<RectTransform>();
            if (!rect) continue;
            const glm::vec2 v = rect->ScreenRect().Center() - origin;
            const float along = glm::dot(dir, v);
            // Drops widgets behind or exactly beside the origin. It also rules out v being zero,
            // so the division below has a nonzero divisor.
            if (along <= 0.0f) continue;
            // Favours widgets straight ahead and near: along / distance².
            const float score = along / glm::dot(v, v);
            // Straight ahead at 100 scores 0.01; the same distance reached as 60 ahead and 80
            // aside scores 0.006; straight ahead at 50 scores 0.02 and wins. On a tie the widget
            // met first stays.
            if (score > bestScore) {
                bestScore = score;
                best = s;
            }
        }
    return best;
}

// ---------------------------------------------------------------------------------------------
// Processing

void EventSystem::Process() {
    // Raycasts and navigation below read the rectangles and lists that this refreshes.
    Canvas::UpdateAll();
    Input* input = Input::Current();
    if (!input) return;
    // Pointers are read in the canvases' screen (the renderer's target when there is one).
    input->SetScreenSize(Canvas::ScreenSize());
    // Installed again when the input object has changed or no longer holds a blocker.
    if (input != _blockerOwner || !input->HasPointerBlocker()) {
        // The callback is stored in the input and may outlive this system, so it holds a handle;
        // once the system is gone or disabled, it blocks nothing.
        Handle<EventSystem> self(this);
        input->SetPointerBlocker([self](glm::vec2 p) {
            const EventSystem* es = self.Get();
            return es && es->IsActiveAndEnabled() && es->IsPointerOverUi(p);
        });
        _blockerOwner = input;
    }
    const auto pointers = input->Pointers();
    // The slot index picks the track, so a press and its release have to arrive in the same slot.
    // Pointers beyond the number of tracks are ignored.
    for (std::size_t i = 0; i < pointers.size() && i < _tracks.size(); ++i) ProcessPointer(_tracks[i], pointers[i]);
    ProcessNavigation(*input);
    // Comes last because both pointer presses and navigation can change the selection.
    input->SetMenuFocus(Selected() != nullptr);
}

void EventSystem::ProcessPointer(Track& track, const PointerState& p) {
    PointerEventData& data = track.data;
    // A pointer that is absent or claimed gets its exits through the null hit, and no further
    // events this frame.
    if (!p.present || p.claimed) {
        UpdateHover(track, nullptr);
        return;
    }
    GameObject* hit = Raycast(p.position);
    data.pointerId = p.id;
    data.position = p.position;
    data.delta = p.delta;
    data.scrollDelta = p.scroll;
    data.hovered = hit;

    // A touch hovers only while it is down; the mouse always.
    if (!p.isTouch || p.held || p.pressed) UpdateHover(track, hit);
    if (p.pressed) Press(data, hit);
    // Skipped in the frame of the press, whose movement came before it. In the frame of the
    // release it runs first, so the last movement is delivered before the up and the drop.
    if (!p.pressed && (p.held || p.released)) Drag(data);
    if (p.scroll != glm::vec2(0.0f) && hit)
        ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(data); });
    if (p.released) {
        Release(data, hit);
        // A touch stops hovering once lifted. For the mouse the ray is cast again, since the
        // release handlers may have hidden the widget under it.
        UpdateHover(track, p.isTouch ? nullptr : Raycast(p.position));
    }
}

// Compares the chain from the hit object up to its root with the chain stored last time. Moving
// from one button to its neighbour in the same panel sends an exit to the first and an enter to
// the second, while the panel gets neither. A null hit gives an empty chain, so whatever was
// hovered is left.
void EventSystem::UpdateHover(Track& track, GameObject* hit) {
    _chain.clear();
    for (GameObject* o = hit; o;) {
        _chain.push_back(o);
        Transform* parent = o->transform()->Parent();
        o = parent ? parent->gameObject() : nullptr;
    }
    auto inChain = [&](const GameObject* o) { return std::find(_chain.begin(), _chain.end(), o) != _chain.end(); };
    // Exits first, deepest first, for the objects no longer under the pointer.
    for (const auto& h : track.hovered)
        if (GameObject* o = h.Get(); o && !inChain(o))
            Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(track.data); });
    // Then enters, deepest first, for the new ones.
    for (GameObject* o : _chain) {
        const bool was = std::any_of(track.hovered.begin(), track.hovered.end(),
                                     [o](const Handle<GameObject>& h) { return h.Get() == o; });
        if (!was) Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(track.data); });
    }
    track.hovered.clear();
    for (GameObject* o : _chain) track.hovered.emplace_back(o);
}

void EventSystem::Press(PointerEventData& data, GameObject* hit) {
    data.eligibleForClick = true;
    data.delta = glm::vec2(0.0f);
    data.dragging = false;
    // Set before any handler is called, so a handler given this data can still turn the threshold
    // off.
    data.useDragThreshold = true;
    data.pressPosition = data.position;

    // A press elsewhere than on the selected widget takes the focus away (a widget's own press
    // handler may select it again).
    if (GetEventHandler<ISelectHandler>(hit) != Selected()) SetSelected(nullptr);

    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // With no down handler in the chain, the object that would take the click owns the press, so
    // widgets that handle nothing but clicks still work.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
    data.pointerPress = pressed;
    data.rawPointerPress = hit;
    // Looked up separately from the press: for a button in a scrolling list, the button can own
    // the press while the list owns the drag.
    data.pointerDrag = GetEventHandler<IDragHandler>(hit);
    if (GameObject* drag = data.PointerDrag())
        Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Drag(PointerEventData& data) {
    GameObject* drag = data.PointerDrag();
    if (!drag) return;
    const bool moving = data.delta != glm::vec2(0.0f);
    // A pointer held still sends no drag events.
    if (!moving) return;
    // With a threshold of 10, a press at (100, 100) now at (106, 108) has moved exactly 10 and
    // begins the drag.
    if (!data.dragging &&
        (!data.useDragThreshold || glm::distance(data.position, data.pressPosition) >= _dragThreshold)) {
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    if (!data.dragging) return;
    // Dragging something other than what took the press cancels the press (no click).
    if (data.pointerPress != data.pointerDrag) {
        if (GameObject* press = data.PointerPress())
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Read again, because the handlers called above may have changed or destroyed the dragged
    // object.
    if (GameObject* d = data.PointerDrag()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerEventData& data, GameObject* hit) {
    GameObject* press = data.PointerPress();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
    const bool dragging = data.PointerDrag() && data.dragging;
    // A click needs the object that took the press to be the click handler under the pointer as
    // well. This is tested before the drop, so an object dragged and released over itself can get
    // a click instead of a drop.
    if (press && press == clickHandler && data.eligibleForClick) {
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (dragging) {
        ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(data); });
    }
    // Cleared before the end of the drag, so OnEndDrag finds no press left in the data, though
    // pointerDrag is still set.
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    // Uses the state saved before the click or drop, then fetches the object again in case the
    // drop handler destroyed it.
    if (dragging)
        if (GameObject* d = data.PointerDrag()) Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.pointerDrag = nullptr;
    data.dragging = false;
}

void EventSystem::ProcessNavigation(Input& input) {
    GameObject* selected = Selected();
    // An object that was hidden loses the focus, so steps and submits cannot reach it. This
    // happens even while navigation events are turned off.
    if (selected && !selected->ActiveInHierarchy()) {
        SetSelected(nullptr);
        selected = nullptr;
    }
    if (!_sendNavigationEvents) return;
    const glm::ivec2 step = input.NavigationDown();
    if (step != glm::ivec2(0)) {
        // Without a selection the first step just picks a starting widget; its direction is not
        // used.
        if (!selected) {
            if (Selectable* first = FirstSelectable()) first->Select();
        } else {
            Execute<IMoveHandler>(selected, [&](IMoveHandler& h) { h.OnMove(step); });
        }
        // Scrolls only if the step really moved the focus.
        if (Selected() != selected) ScrollIntoView(Selected());
    }
    // Reads the selection anew, so a submit in the same frame as a step goes to the newly selected
    // widget.
    if (input.GetSubmitDown())
        if (GameObject* s = Selected()) Execute<ISubmitHandler>(s, [](ISubmitHandler& h) { h.OnSubmit(); });
}

}  // namespace engine
