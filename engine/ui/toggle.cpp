/*
 * Flips an on/off value on click or submit, negotiates it with an optional group and mirrors it in
 * the check graphic. Set is the common path: it stores the value, lets the group object or switch
 * the others off, redraws, then raises the event. Membership follows the enabled state, so
 * OnEnable registers and OnDisable unregisters.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/toggle_group.h"

namespace engine {

void Toggle::Fields(Binder& b) {
    Selectable::Fields(b);
    b("isOn", _isOn);
    b("graphic", _graphic);
    b("group", _group);
    b("onValueChanged", _onValueChanged);
    b("onClick", _onClick);
}

void Toggle::Methods(MethodList& m) {
    m("SetIsOn", &Toggle::SetIsOn);
    m("SetInteractable", &Toggle::SetInteractable);
}

void Toggle::Awake() { UpdateGraphic(); }

void Toggle::OnEnable() {
    if (ToggleGroup* g = _group.Get()) g->Register(*this);
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = _group.Get()) g->Unregister(*this);
    Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) old->Unregister(*this);
    _group.Set(group);
    // A disabled toggle only stores the group; OnEnable registers it later.
    if (group && IsActiveAndEnabled()) {
        group->Register(*this);
        if (_isOn) group->NotifyToggleOn(*this);
    }
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
    _graphic.Set(graphic);
    UpdateGraphic();
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (_isOn == on) return;
    const bool before = _isOn;
    // Stored before the group is asked, so AnyTogglesOn already sees this toggle's new value.
    _isOn = on;
    ToggleGroup* g = _group.Get();
    if (g && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // A group that may not be empty takes the last toggle back on.
        if (_isOn || (!g->AnyTogglesOn() && !g->AllowSwitchOff())) {
            _isOn = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    UpdateGraphic();
    // A refused switch-off has put _isOn back to true, equal to before, so no event is raised.
    if (notify && before != _isOn) _onValueChanged.Raise(_isOn);
}

void Toggle::Click() {
    if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!_isOn);
    _onClick.Raise();
}

void Toggle::OnPointerClick(PointerEventData&) { Click(); }
void Toggle::OnSubmit() { Click(); }

void Toggle::UpdateGraphic() {
    if (Graphic* g = _graphic.Get()) g->SetEnabled(_isOn);
}

}  // namespace engine
