#include "game/ui/ui_content.h"

#include "engine/assets/component_registry.h"
#include "game/ui/hud_readout.h"
#include "game/ui/messages_manager.h"
#include "game/ui/pause_control.h"
#include "game/ui/popup_manager.h"
#include "game/ui/ui_panel.h"

void RegisterUiGameComponents() {
    engine::ComponentRegistry::Register<HudReadout, PauseControl, UIPanel, UIPanelsManager, PopupWindow, PopupManager,
                                       MessagesManager>();
}
