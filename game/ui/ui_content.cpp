/*
 * Enters the interface component types in the engine's component registry with a single variadic
 * call, which gives the program one place to make them known by type.
 */
#include "game/ui/ui_content.h"

#include "engine/assets/component_registry.h"
#include "game/ui/advert_window.h"
#include "game/ui/attack_buttons.h"
#include "game/ui/dynamic_bar.h"
#include "game/ui/floating_healthbar.h"
#include "game/ui/game_over_panel.h"
#include "game/ui/messages_manager.h"
#include "game/ui/pause_control.h"
#include "game/ui/popup_manager.h"
#include "game/ui/progressive_number_text.h"
#include "game/ui/stats_ui.h"
#include "game/ui/summary_panel.h"
#include "game/ui/skills_ui.h"
#include "game/ui/damage_numbers.h"
#include "game/ui/room_clear_cue.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_panel.h"

// The types go in as one template argument list, so a new interface component needs both an
// include above that declares it and an entry here. Names declared inside Tolvern::UI have to be
// qualified, because the function stands outside that namespace.
void RegisterUiGameComponents() {
    engine::ComponentRegistry::Register<UIManager, PauseControl, ControlsHelpLine, UIPanel, UIPanelsManager, PopupWindow, PopupManager,
                                        MessagesManager, Tolvern::UI::DynamicFillBar, Tolvern::UI::DynamicUnitsBar,
                                        Tolvern::UI::FloatingHealthbar, Tolvern::UI::AttackButton,
                                        Tolvern::UI::AttackSkillButton, SkillsUI, SkillInfo, SkillUISlot,
                                        SkillListElement, ActiveSkillSlot, DragDropSlot, GameOverPanel, SummaryPanel,
                                        AdvertWindow, ProgressiveNumberText, InventoryItemUI, PlayerStatsUI,
                                        CharacterStatsInfo, EquipmentUI, Tolvern::UI::DamageNumbers, RoomClearCue>();
}
