#pragma once
// ToggleSound: the sound half of a toggle that plays its own click sounds. On a click the toggle
// remembers whether it was on, runs its normal click, then:
//  - interactable and now on: the reselect sound when it was already on (a toggle of a group that
//    stays on), the select sound otherwise;
//  - interactable and now off: nothing;
//  - not interactable: the disabled sound.
// The interface toggle it sits on reports each click through OnClicked.
//
// Authored fields: "_selectSound", "_reselectSound", "_disabledSound" (AudioData; default volume 1,
// pitch 1..1, channel Global, no clip).
#include "engine/core/component.h"
#include "game/core/audio_data.h"

class ToggleSound : public engine::Component {
    QUILLO_COMPONENT(ToggleSound)

public:
    ToggleSound() = default;

    // The sound a click plays, or null for none.
    const AudioData* SoundFor(bool wasOn, bool isOn, bool interactable) const;
    // Plays it (call after the toggle's own click handling).
    void OnClicked(bool wasOn, bool isOn, bool interactable) const;

    const AudioData& SelectSound() const { return _selectSound; }
    const AudioData& ReselectSound() const { return _reselectSound; }
    const AudioData& DisabledSound() const { return _disabledSound; }

    void Fields(engine::Binder& b) override;

private:
    AudioData _selectSound{1.0f, {1.0f, 1.0f}, AudioManager::channel::Global};
    AudioData _reselectSound{1.0f, {1.0f, 1.0f}, AudioManager::channel::Global};
    AudioData _disabledSound{1.0f, {1.0f, 1.0f}, AudioManager::channel::Global};
};
