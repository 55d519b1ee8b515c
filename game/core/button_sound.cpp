#include "game/core/button_sound.h"

void ButtonSound::Fields(engine::Binder& b) {
    engine::Button::Fields(b);
    b("_submitSound", _submitSound);
    b("_disabledSound", _disabledSound);
}

// The state is taken before the click: a click that switches the button off (or hides its menu)
// still sounds like an accepted click.
void ButtonSound::OnPointerClick(engine::PointerEventData& data) {
    const bool interactable = IsInteractable();
    engine::Button::OnPointerClick(data);
    SoundFor(interactable).Play();
}

void ButtonSound::OnSubmit() {
    const bool interactable = IsInteractable();
    engine::Button::OnSubmit();
    SoundFor(interactable).Play();
}
