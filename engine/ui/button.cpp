/*
 * Clicks, submits and presses from code share one gate before OnClick is raised.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    _onClick.Raise();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::OnSubmit() { Press(); }

}  // namespace engine
