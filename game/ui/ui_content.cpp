/*
 * Makes both interface components known to the component registry in one call.
 */
#include "game/ui/ui_content.h"

#include "engine/assets/component_registry.h"
#include "game/ui/hud_readout.h"
#include "game/ui/pause_control.h"

void RegisterUiGameComponents() {
    engine::ComponentRegistry::Register<HudReadout, PauseControl>();
}
