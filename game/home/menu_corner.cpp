/*
 * Polls the panel stack each frame and, only when the menu gains or loses the top place, switches
 * the CanvasGroup's alpha, interaction and raycast blocking together.
 */
#include "game/home/menu_corner.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "game/ui/ui_panel.h"

MenuCorner::MenuCorner() { SetUpdatePhases(engine::UpdatePhase::Update); }

void MenuCorner::Fields(engine::Binder& b) { b("_coveredAlpha", _coveredAlpha); }

void MenuCorner::Update() {
    const UIPanelsManager* panels = UIPanelsManager::Instance();
    const UIPanel* top = panels ? panels->LastPanel() : nullptr;
    const bool onTop = !top || top == panels->RootPanel();
    if (static_cast<int>(onTop) == _shown) return;
    // It starts at -1, so the first Update applies a state either way.
    _shown = onTop;
    if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) {
        group->SetAlpha(onTop ? 1.0f : _coveredAlpha);
        group->SetInteractable(onTop);
        group->SetBlocksRaycasts(onTop);
    }
}
