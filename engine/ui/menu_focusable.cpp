/*
 * Gives the Selectable on the same object its navigation mode: whileMenu while the object found at
 * path `menu` is active in the hierarchy, None otherwise.
 */
#include "engine/ui/menu_focusable.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

MenuFocusable::MenuFocusable() { SetUpdatePhases(UpdatePhase::Update); }

void MenuFocusable::Fields(Binder& b) {
    b("menu", menu);
    b("whileMenu", whileMenu);
}

void MenuFocusable::Start() {
    _looked = true;
    _menu = gameObject()->Scene()->FindPath(menu);
    if (!_menu) Log::Error("MenuFocusable: no object \"" + menu + "\" in the scene");
    Apply();
}

void MenuFocusable::Apply() {
    Selectable* selectable = gameObject()->GetComponent<Selectable>();
    if (!selectable) return;
    const GameObject* m = _menu.Get();
    // Until Start has looked the path up, or when the handle yields no object, the menu counts as
    // closed.
    const bool up = _looked && m && m->ActiveInHierarchy();
    selectable->SetNavigation(up ? whileMenu : NavigationMode::None);
}

}  // namespace engine
