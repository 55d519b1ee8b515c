/*
 * Pointer clicks and submits both funnel into Press, where the one check for active and
 * interactable stands before the event is raised.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::Fields(Binder& b) {
    Selectable::Fields(b);
    b("onClick", _onClick);
}

void Button::Methods(MethodList& m) {
    m("Press", &Button::Press);
    m("SetInteractable", &Button::SetInteractable);
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    _onClick.Raise();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::OnSubmit() { Press(); }

}  // namespace engine
