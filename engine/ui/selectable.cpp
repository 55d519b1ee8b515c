/*
 * Records pointer and focus events as flags, derives a single state from them, and passes the
 * focus on to other widgets. Select only asks the event system; _selected itself changes in
 * OnSelect, OnDeselect and OnDisable. ApplyTint works the state out from the flags each time it is
 * called, so the handlers never touch the colour, apart from OnDisable, which resets it.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine {

void ColorBlock::Fields(Binder& b) {
    b("normal", normal);
    b("highlighted", highlighted);
    b("pressed", pressed);
    b("selected", selected);
    b("disabled", disabled);
    b("colorMultiplier", colorMultiplier);
    b.RequireRange("colorMultiplier", colorMultiplier, 1.0f, 5.0f);
}

void Selectable::Fields(Binder& b) {
    b("interactable", _interactable);
    b("colors", _colors);
    b("navigation", _navigation);
    b("targetGraphic", _targetGraphic);
    b("selectOnUp", _selectOnUp);
    b("selectOnDown", _selectOnDown);
    b("selectOnLeft", _selectOnLeft);
    b("selectOnRight", _selectOnRight);
}

// The vertical part wins: (1, 1) reads the Up side, and (0, 0) has no side and gives null.
// SetExplicitNeighbour tests in the same order, so a link is read back from the side it was stored
// on.
Selectable* Selectable::ExplicitNeighbour(glm::ivec2 d) const {
    const ObjectRef<GameObject>* side = d.y > 0   ? &_selectOnUp
                                        : d.y < 0 ? &_selectOnDown
                                        : d.x < 0 ? &_selectOnLeft
                                        : d.x > 0 ? &_selectOnRight
                                                  : nullptr;
    GameObject* object = side ? side->Get() : nullptr;
    return object ? object->GetComponent<Selectable>() : nullptr;
}

void Selectable::SetExplicitNeighbour(glm::ivec2 d, Selectable* neighbour) {
    // A null neighbour clears the link on that side.
    GameObject* object = neighbour ? neighbour->gameObject() : nullptr;
    if (d.y > 0) _selectOnUp.Set(object);
    else if (d.y < 0) _selectOnDown.Set(object);
    else if (d.x < 0) _selectOnLeft.Set(object);
    else if (d.x > 0) _selectOnRight.Set(object);
}

bool Selectable::CanTakeFocus() const {
    // The cheap tests come first and spare most refusals the walk over all canvases.
    if (!IsActiveAndEnabled() || !IsInteractable() || _navigation == NavigationMode::None) return false;
    // The canvases list exactly the widgets that can take the focus now.
    for (const Canvas* canvas : Canvas::Roots())
        for (const Selectable* s : canvas->Selectables())
            if (s == this) return true;
    return false;
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = _targetGraphic.Get()) return g;
    return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

// The order of the tests is the priority. A widget that is pressed and then left by the pointer is
// no longer Pressed: it shows Selected if it holds the focus, else Normal.
Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (_pointerDown && _pointerInside) return State::Pressed;
    if (_selected) return State::Selected;
    if (_pointerInside) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyTint() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    glm::vec4 c;
    switch (CurrentState()) {
        case State::Disabled: c = _colors.disabled; break;
        case State::Pressed: c = _colors.pressed; break;
        case State::Selected: c = _colors.selected; break;
        case State::Highlighted: c = _colors.highlighted; break;
        default: c = _colors.normal; break;
    }
    // The multiplier scales alpha as well: (0.5, 0.5, 0.5, 1) times 2 becomes (1, 1, 1, 2).
    g->SetTint(c * _colors.colorMultiplier);
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::Current()) es->SetSelected(gameObject());
}

void Selectable::OnPointerEnter(PointerEventData&) { _pointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { _pointerInside = false; }

void Selectable::OnPointerDown(PointerEventData&) {
    _pointerDown = true;
    // With navigation None a press still shows as Pressed but leaves the focus where it is.
    if (IsInteractable() && _navigation != NavigationMode::None) Select();
}

void Selectable::OnPointerUp(PointerEventData&) { _pointerDown = false; }
void Selectable::OnSelect() { _selected = true; }
void Selectable::OnDeselect() { _selected = false; }

void Selectable::OnMove(glm::ivec2 direction) {
    EventSystem* es = EventSystem::Current();
    if (!es) return;
    if (_navigation == NavigationMode::Explicit) {
        Selectable* next = ExplicitNeighbour(direction);
        if (next && next->CanTakeFocus()) next->Select();
        // Explicit navigation has no fallback: if the linked widget is absent or cannot take the
        // focus, the focus stays here instead of going to the event system's search.
        return;
    }
    if (Selectable* next = es->FindSelectable(*this, direction)) next->Select();
}

void Selectable::OnDisable() {
    // Clears the pointer flags here, so that a widget disabled in mid-press does not come back
    // looking pressed or highlighted.
    _pointerInside = _pointerDown = false;
    if (_selected) {
        _selected = false;
        // Gives the focus up only if this object still holds it, so a selection that has already
        // moved elsewhere survives.
        if (EventSystem* es = EventSystem::Current(); es && es->Selected() == gameObject()) es->SetSelected(nullptr);
    }
    // A tint of ones removes the state colour from the graphic, which may be a separate object
    // that stays visible.
    if (Graphic* g = TargetGraphic()) g->SetTint(glm::vec4(1.0f));
}

}  // namespace engine
