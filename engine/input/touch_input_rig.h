#pragma once
// TouchInputRig: the scene object that stands for the on-screen touch controls.
//
// While it is active and enabled, Input feeds touches and mouse presses to its layout (see
// touch_rig.h) and the interface draws the rig. The game hides the rig by deactivating this
// object (for example while paused); Input also hides it while a gamepad is in use. With several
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
    void Fields(Binder& b) override { _layout.Fields(b); }

    const TouchRigLayout& Layout() const { return _layout; }
    TouchRigLayout& Layout() { return _layout; }

    // The rig in use: the last one enabled that is still active and enabled, or null.
    static TouchInputRig* Active();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    TouchRigLayout _layout;
};

}  // namespace engine
