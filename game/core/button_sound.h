#pragma once
// ButtonSound: a button that plays its own click sounds. A click (pointer or submit) runs the
// button's normal click, then plays the submit sound when the button was interactable, the
// disabled sound when it was not. Everything else (its authored "onClick", its event methods) is
// the button's (engine/ui/button.h).
//
// Authored fields: the button's, "_submitSound", "_disabledSound" (AudioData; default volume 1,
// pitch 1..1, channel Global, no clip).
#include "engine/ui/button.h"
#include "game/core/audio_data.h"

class ButtonSound : public engine::Button {
    QUILLO_COMPONENT(ButtonSound)

public:
    ButtonSound() = default;

    // The sound a click plays.
    const AudioData& SoundFor(bool interactable) const { return interactable ? _submitSound : _disabledSound; }

    const AudioData& SubmitSound() const { return _submitSound; }
    const AudioData& DisabledSound() const { return _disabledSound; }

    void Fields(engine::Binder& b) override;

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnSubmit() override;

private:
    AudioData _submitSound{1.0f, {1.0f, 1.0f}, AudioManager::channel::Global};
    AudioData _disabledSound{1.0f, {1.0f, 1.0f}, AudioManager::channel::Global};
};
