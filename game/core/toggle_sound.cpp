/*
 * Picks a click sound from the toggle's state before and after the click, and plays it if there is
 * one.
 */
#include "game/core/toggle_sound.h"

const AudioData* ToggleSound::SoundFor(bool wasOn, bool isOn, bool interactable) const {
    // Checked first, so the on/off state does not matter for a disabled toggle.
    if (!interactable) return &_disabledSound;
    if (!isOn) return nullptr;
    return wasOn ? &_reselectSound : &_selectSound;
}

void ToggleSound::OnClicked(bool wasOn, bool isOn, bool interactable) const {
    if (const AudioData* sound = SoundFor(wasOn, isOn, interactable)) sound->Play();
}

void ToggleSound::Fields(engine::Binder& b) {
    b("_selectSound", _selectSound);
    b("_reselectSound", _reselectSound);
    b("_disabledSound", _disabledSound);
}
