/*
 * Hands the home components to the engine's registry, through which scene data can name them as a
 * "type", for example "CharacterSwitcher" or "HordeLevelsUI".
 */
#include "game/home/home_registration.h"

#include "engine/assets/component_registry.h"
#include "game/home/account_panel.h"
#include "game/home/character_selection.h"
#include "game/home/horde_levels_ui.h"
#include "game/home/main_menu.h"
#include "game/home/menu_corner.h"
#include "game/home/settings_screens.h"
#include "game/home/settings_ui.h"
#include "game/home/timed_reward_button.h"
#include "game/home/upgrades_ui.h"
#include "game/ui/progressive_number_text.h"

void RegisterHomeComponents() {
    // A new home component needs its header above and its name in one of these lists.
    // HordeWinRecorder is listed here although it does its work in the horde scene.
    engine::ComponentRegistry::Register<MainMenu, GoldCounter, CharacterSelection, CharacterSwitcher, SettingsUI,
                                        AchievementsList, SliderText, HordeLevelsUI, HordeLevelSlot,
                                        HordeWinRecorder, ProgressiveNumberText, UpgradeUISlot, UpgradesUI, SettingsScreen,
                                        SettingsScreenLink, TouchSpotHandle, TouchLayoutEditor>();
    engine::ComponentRegistry::Register<AccountPanel, MenuCorner, TimedRewardButton>();
}
