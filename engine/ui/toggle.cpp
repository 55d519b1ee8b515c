#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/toggle_group.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Toggle

Toggle::Toggle(const Toggle& other)
    : Selectable(other),
      IPointerClickHandler(other),
      ISubmitHandler(other),
      _isOn(other._isOn),
      _group(other._group),
      _graphic(other._graphic) {}

void Toggle::Fields(Binder& b) {
    Selectable::Fields(b);
    b("isOn", _isOn);
    b("graphic", _graphic);
    b("group", _group);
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

// ---------------------------------------------------------------------------------------------
// ToggleGroup

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& h : _toggles)
        if (Toggle* t = h.Get(); t && t->IsOn()) return t;
    return nullptr;
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const auto& h : _toggles)
        if (Toggle* t = h.Get()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    for (const auto& h : _toggles) {
        Toggle* t = h.Get();
        if (t && t != &toggle) t->Set(false, notify);
    }
}

void ToggleGroup::Register(Toggle& toggle) {
    std::erase_if(_toggles, [](const Handle<Toggle>& h) { return !h; });
    for (const auto& h : _toggles)
        if (h.Get() == &toggle) return;
    _toggles.emplace_back(&toggle);
    // Joining while on: the group keeps only one on (the newcomer wins, as when clicked).
    if (toggle.IsOn()) NotifyToggleOn(toggle, false);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(_toggles, [&](const Handle<Toggle>& h) { return !h || h.Get() == &toggle; });
}

void ToggleGroup::EnsureValidState() {
    std::erase_if(_toggles, [](const Handle<Toggle>& h) { return !h; });
    if (_allowSwitchOff || AnyTogglesOn()) return;
    for (const auto& h : _toggles)
        if (Toggle* t = h.Get(); t && t->IsActiveAndEnabled()) {
            t->SetIsOnWithoutNotify(true);
            return;
        }
}

}  // namespace engine
