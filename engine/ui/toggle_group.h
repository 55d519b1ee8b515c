#pragma once
// ToggleGroup: keeps at most one of its toggles on. Toggles join it when enabled (their `group`
// field) and leave when disabled. Without allowSwitchOff it also keeps at least one on: once the
// group and its toggles are running, if none is on the first one is switched on.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

class Toggle;

class ToggleGroup final : public Component {
    QUILLO_COMPONENT(ToggleGroup)
public:
    ToggleGroup() = default;
    void Fields(Binder& b) override { b("allowSwitchOff", _allowSwitchOff); }

    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { _allowSwitchOff = allow; }

    bool AnyTogglesOn() const;
    // The first toggle that is on, or null.
    Toggle* ActiveToggle() const;
    // Every member toggle in joining order.
    std::vector<Toggle*> Toggles() const;

    // Switches every member but `toggle` off.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // Without allowSwitchOff: switches the first member on when none is (silently).
    void EnsureValidState();

protected:
    void Start() override { EnsureValidState(); }

private:
    bool _allowSwitchOff = false;
    std::vector<Handle<Toggle>> _toggles;
};

}  // namespace engine
