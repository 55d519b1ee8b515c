#pragma once
// MenuFocusable: a widget shown during play that the keyboard and the pad reach only from a menu.
// In play the movement keys and the stick are also the navigation keys, so a widget the focus can
// reach there would take the focus at the first step of the hero (and the attack key, which is
// also "Submit", would press it). Its Selectable's navigation is "None" while "menu" (a scene path,
// see scene_path.h) is not active, and "whileMenu" while it is; the pointer can press it always.
//
//     {"type": "MenuFocusable", "menu": "HUD/Pause Overlay/Window", "whileMenu": "Automatic"}
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/selectable.h"

class MenuFocusable : public engine::Component {
    QUILLO_COMPONENT(MenuFocusable)

public:
    MenuFocusable();
    void Fields(engine::Binder& b) override;

protected:
    void Start() override;
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();

    std::string menu;
    engine::NavigationMode whileMenu = engine::NavigationMode::Automatic;

    engine::Handle<engine::GameObject> _menu;
    bool _looked = false;
};
