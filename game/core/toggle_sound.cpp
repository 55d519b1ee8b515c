/*
 * Wraps the toggle's two click paths, pointer and submit, so that each is followed by a sound
 * chosen from the state before and after it.
 */
#include "game/core/toggle_sound.h"

const AudioData* ToggleSound::SoundFor(bool wasOn, bool isOn, bool interactable) const {
    if (!interactable) return &_disabledSound;
    if (!isOn) return nullptr;
    return wasOn ? &_reselectSound : &_selectSound;
}

void ToggleSound::Sound(bool wasOn, bool interactable) const {
    if (const AudioData* sound = SoundFor(wasOn, IsOn(), interactable)) sound->Play();
}

void ToggleSound::OnPointerClick(engine::PointerEventData& data) {
    // Both values must be read before the base call, which can change the state; read afterwards,
    // a fresh selection would sound like a reselection.
    const bool wasOn = IsOn();
    const bool interactable = IsInteractable();
    engine::Toggle::OnPointerClick(data);
    Sound(wasOn, interactable);
}

void ToggleSound::OnSubmit() {
    const bool wasOn = IsOn();
    const bool interactable = IsInteractable();
    engine::Toggle::OnSubmit();
    Sound(wasOn, interactable);
}

void ToggleSound::Fields(engine::Binder& b) {
    engine::Toggle::Fields(b);
    b("_selectSound", _selectSound);
    b("_reselectSound", _reselectSound);
    b("_disabledSound", _disabledSound);
}
