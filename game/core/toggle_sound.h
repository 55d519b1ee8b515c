#pragma once
// ToggleSound: a toggle that plays its own click sounds. On a click (pointer or submit) it
// remembers whether it was on, runs the toggle's normal click, then:
//  - interactable and now on: the reselect sound when it was already on (a toggle of a group that
//    stays on), the select sound otherwise;
//  - interactable and now off: nothing;
//  - not interactable: the disabled sound.
// Everything else (its authored events, its event methods) is the toggle's (engine/ui/toggle.h).
//
// Authored fields: the toggle's, "_selectSound", "_reselectSound", "_disabledSound" (AudioData;
// default volume 1, pitch 1..1, channel Global, no clip).
#include "engine/ui/toggle.h"
#include "game/core/audio_data.h"

class ToggleSound : public engine::Toggle {
    QUILLO_COMPONENT(ToggleSound)

public:
    ToggleSound() = default;

    // The sound a click plays, or null for none.
    const AudioData* SoundFor(bool wasOn, bool isOn, bool interactable) const;

    const AudioData& SelectSound() const { return _selectSound; }
    const AudioData& ReselectSound() const { return _reselectSound; }
    const AudioData& DisabledSound() const { return _disabledSound; }

    void Fields(engine::Binder& b) override;

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnSubmit() override;

private:
    void Sound(bool wasOn, bool interactable) const;

    AudioData _selectSound{1.0f, {1.0f, 1.0f}, AudioManager::channel::Global};
    AudioData _reselectSound{1.0f, {1.0f, 1.0f}, AudioManager::channel::Global};
    AudioData _disabledSound{1.0f, {1.0f, 1.0f}, AudioManager::channel::Global};
};
