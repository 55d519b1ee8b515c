/*
 * Checks which sound a toggle and a button choose for a given state, without playing anything.
 * Sounds are compared by address, so a row passes just when the component returns that very
 * member, and null stands for silence.
 */
#include "game/core/toggle_sound.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "game/core/button_sound.h"

namespace {

TEST(ClickSoundsTest, ToggleAndButtonPickTheirSoundByState) {
    engine::Scene scene{"ui"};
    auto* toggle = scene.CreateObject("Toggle")->AddComponent<ToggleSound>();
    struct Row {
        bool wasOn, isOn, interactable;
        const AudioData* sound;
    };
    const Row rows[] = {
        {false, true, true, &toggle->SelectSound()},
        {true, true, true, &toggle->ReselectSound()},  // a toggle of a group that stays on
        {true, false, true, nullptr},                   // switched off: silent
        {false, false, true, nullptr},
        {false, true, false, &toggle->DisabledSound()},
        {true, false, false, &toggle->DisabledSound()},
    };
    // With interactable false the disabled sound wins whatever the on state, even for a switch-off
    // that would otherwise be silent.
    for (const Row& row : rows)
        EXPECT_EQ(toggle->SoundFor(row.wasOn, row.isOn, row.interactable), row.sound)
            << row.wasOn << row.isOn << row.interactable;

    auto* button = scene.CreateObject("Button")->AddComponent<ButtonSound>();
    EXPECT_EQ(&button->SoundFor(true), &button->SubmitSound());
    EXPECT_EQ(&button->SoundFor(false), &button->DisabledSound());
}

}  // namespace
