#pragma once
// ControlHint: a hint label whose text names controls ("Press {Back} to close it", see
// control_names.h). It writes the filled-in text into "label" (by default the Text on its own
// object) when it is enabled and again whenever the device in use, the bindings or the touch
// buttons' labels change, so the hint always names what the player would press now.
//
//     {"type": "ControlHint", "text": "Open the skills with {Back}.", "label": "#Label"}
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/ui/text.h"
#include "game/tutorial/control_names.h"

class ControlHint : public engine::Component {
    QUILLO_COMPONENT(ControlHint)

public:
    ControlHint();
    void Fields(engine::Binder& b) override;
    const std::string& Template() const { return text; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Fill();

    std::string text;
    engine::ObjectRef<engine::Text> label;

    ControlNamesWatch _watch;
};
