#include "game/home/home_registration.h"

#include "engine/assets/component_registry.h"
#include "game/home/character_selection.h"
#include "game/home/horde_levels_ui.h"
#include "game/home/main_menu.h"
#include "game/home/settings_screens.h"
#include "game/home/settings_ui.h"
#include "game/ui/progressive_number_text.h"

void RegisterHomeComponents() {
    engine::ComponentRegistry::Register<MainMenu, GoldCounter, CharacterSelection, CharacterSwitcher, SettingsUI,
                                        AchievementsList, SliderText, HordeLevelsUI, HordeLevelSlot,
                                        HordeWinRecorder, ProgressiveNumberText, SettingsScreen, SettingsScreenLink, TouchSpotHandle,
                                        TouchLayoutEditor>();
}
