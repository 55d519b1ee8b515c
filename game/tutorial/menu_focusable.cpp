/*
 * Switches a widget's keyboard and pad navigation on while a named menu is active and off
 * otherwise, checking again each frame.
 */
#include "game/tutorial/menu_focusable.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/tutorial/scene_path.h"

MenuFocusable::MenuFocusable() { SetUpdatePhases(engine::UpdatePhase::Update); }

void MenuFocusable::Fields(engine::Binder& b) {
    b("menu", menu);
    b("whileMenu", whileMenu);
}

void MenuFocusable::Start() {
    _looked = true;
    _menu = FindScenePath(*gameObject()->Scene(), menu);
    if (!_menu) engine::Log::Error("MenuFocusable: no object \"" + menu + "\" in the scene");
    Apply();
}

void MenuFocusable::Apply() {
    engine::Selectable* selectable = gameObject()->GetComponent<engine::Selectable>();
    if (!selectable) return;
    const engine::GameObject* m = _menu.Get();
    // OnEnable can come before Start, when the menu has not been looked up; until then, and when
    // the lookup failed, navigation stays off.
    const bool up = _looked && m && m->ActiveInHierarchy();
    selectable->SetNavigation(up ? whileMenu : engine::NavigationMode::None);
}
