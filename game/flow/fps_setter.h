#pragma once
// FpsSetter: sets the application's target frame rate to `_defaultFps` before its first frame.
#include "engine/core/component.h"

class FpsSetter : public engine::Component {
    QUILLO_COMPONENT(FpsSetter)

public:
    int DefaultFps() const { return _defaultFps; }
    void Fields(engine::Binder& b) override;

protected:
    void Start() override;

private:
    int _defaultFps = 60;
};
