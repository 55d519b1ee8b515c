#pragma once
// TouchInputRig: the scene object that stands for the on-screen touch controls.
//
// While it is active and enabled, Input feeds touches and mouse presses to its layout (see
// touch_rig.h) and the interface draws the rig. The game hides the rig by deactivating this
// object (for example while paused); the player's own placement is laid over the scene's
// layout by the adjuster (SetAdjuster); Input also hides it while a gamepad is in use. With several
// active rigs the one enabled last is used.
//
//     {"type": "TouchInputRig", "joystickRadius": 0.12,
//      "buttons": [{"button": "Fire1", "position": [0.88, 0.2], "radius": 0.1, "label": "A"}]}
#include "engine/core/component.h"
#include "engine/input/touch_rig.h"

namespace engine {

class TouchInputRig final : public Component {
    QUILLO_COMPONENT(TouchInputRig)
public:
    void Fields(Binder& b) override {
        _layout.Fields(b);
        _authored = _layout;
        _hasAuthored = true;
    }

    const TouchRigLayout& Layout() const { return _layout; }
    TouchRigLayout& Layout() { return _layout; }
    // The layout as the scene gave it (before the adjuster).
    const TouchRigLayout& AuthoredLayout() const { return _authored; }

    // A change the player made to every rig (moved or resized controls): applied to the authored
    // layout each time a rig is enabled and on Refresh. Null: the authored layout as it is.
    using Adjuster = void (*)(TouchRigLayout& layout, void* context);
    static void SetAdjuster(Adjuster adjuster, void* context);
    // The layout again from the authored one and the adjuster (after the player changed it).
    void Refresh();

    // The rig in use: the last one enabled that is still active and enabled, or null.
    static TouchInputRig* Active();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    TouchRigLayout _layout;
    TouchRigLayout _authored;
    bool _hasAuthored = false;  // read from data (a rig made in code keeps its own layout)
};

}  // namespace engine
