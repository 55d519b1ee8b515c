#pragma once
// SandboxPanel: the Sandbox scene's interface. Its button shakes the camera, its toggle switches
// the sun's real-time shadows (with them off the walkers show their blob shadows), its slider sets
// the speed of the walker the camera follows, and its text says what is on.
//
// Authored fields: "_shakeButton", "_shadowsToggle", "_speedSlider", "_status" (parts of the same
// template).
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

class SandboxPanel : public engine::Component {
    QUILLO_COMPONENT(SandboxPanel)

public:
    SandboxPanel() = default;
    void Fields(engine::Binder& b) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Shake();
    void SetShadows(bool on);
    void SetSpeed(float speed);
    void Refresh();

    engine::ObjectRef<engine::Button> _shakeButton;
    engine::ObjectRef<engine::Toggle> _shadowsToggle;
    engine::ObjectRef<engine::Slider> _speedSlider;
    engine::ObjectRef<engine::Text> _status;
};
