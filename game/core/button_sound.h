#pragma once
// ButtonSound: the sound half of a button that plays its own click sounds: after the button's
// normal click, the submit sound when the button is interactable, the disabled sound when it is not.
// The interface button it sits on reports each click through OnClicked.
//
// Authored fields: "_submitSound", "_disabledSound" (AudioData; default volume 1, pitch 1..1,
// channel Global, no clip).
#include "engine/core/component.h"
#include "game/core/audio_data.h"

class ButtonSound : public engine::Component {
    QUILLO_COMPONENT(ButtonSound)

public:
    ButtonSound() = default;

    // The sound a click plays.
    const AudioData& SoundFor(bool interactable) const { return interactable ? _submitSound : _disabledSound; }
    // Plays it (call after the button's own click handling).
    void OnClicked(bool interactable) const { SoundFor(interactable).Play(); }

    const AudioData& SubmitSound() const { return _submitSound; }
    const AudioData& DisabledSound() const { return _disabledSound; }

    void Fields(engine::Binder& b) override;

private:
    AudioData _submitSound{1.0f, {1.0f, 1.0f}, AudioManager::channel::Global};
    AudioData _disabledSound{1.0f, {1.0f, 1.0f}, AudioManager::channel::Global};
};
