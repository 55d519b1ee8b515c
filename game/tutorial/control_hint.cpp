/*
 * Shows a text with its control names filled in, on enabling and again whenever the watch reports
 * a change.
 */
#include "game/tutorial/control_hint.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"

ControlHint::ControlHint() { SetUpdatePhases(engine::UpdatePhase::Update); }

void ControlHint::Fields(engine::Binder& b) {
    b("text", text);
    b("label", label);
}

void ControlHint::Fill() {
    // Without an assigned label, the Text on the same object is used.
    engine::Text* target = label.Get() ? label.Get() : gameObject()->GetComponent<engine::Text>();
    if (target) target->SetText(FillControlNames(text));
}

void ControlHint::OnEnable() {
    _watch = ControlNamesWatch{};
    if (_watch.Changed()) Fill();
}

void ControlHint::Update() {
    if (_watch.Changed()) Fill();
}
