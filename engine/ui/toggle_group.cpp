/*
 * Keeps the list of member toggles and enforces that one at most is on. Toggles register and
 * unregister themselves, and the group changes them through Toggle::Set, which may call back into
 * it. Members are held by handles, so entries can expire and are pruned when the list is changed
 * or checked.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace engine {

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
    // Expired handles go first, then a repeated registration returns early, so a toggle is listed
    // once.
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
            // Set calls NotifyToggleOn while the group is active, which leaves the list itself
            // unchanged during this loop.
            t->SetIsOnWithoutNotify(true);
            return;
        }
}

}  // namespace engine
