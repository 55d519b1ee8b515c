/*
 * Tracks the enabled touch rigs in one shared list, from which Active picks the newest usable one,
 * and lays one adjuster, shared by all rigs, over each rig's authored layout.
 */
#include "engine/input/touch_input_rig.h"

#include <algorithm>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

namespace {
// Enabled rigs, oldest first. Handles, so a rig that dies without OnDisable is never reached.
std::vector<Handle<TouchInputRig>>& EnabledRigs() {
    static std::vector<Handle<TouchInputRig>> rigs;
    return rigs;
}
TouchInputRig::Adjuster g_adjuster = nullptr;
void* g_adjusterContext = nullptr;
}  // namespace

void TouchInputRig::SetAdjuster(Adjuster adjuster, void* context) {
    // This only stores the pair; a rig already enabled keeps its layout until its next Refresh.
    g_adjuster = adjuster;
    g_adjusterContext = context;
}

void TouchInputRig::Refresh() {
    // Starting from the authored copy keeps adjustments from piling up: doubling a radius of 0.1
    // gives 0.2 every time, not 0.4 on the second call.
    if (_hasAuthored) _layout = _authored;
    if (g_adjuster) g_adjuster(_layout, g_adjusterContext);
}

TouchInputRig* TouchInputRig::Active() {
    auto& rigs = EnabledRigs();
    for (auto it = rigs.rbegin(); it != rigs.rend(); ++it)
        if (TouchInputRig* rig = it->Get(); rig && rig->IsActiveAndEnabled()) return rig;
    return nullptr;
}

void TouchInputRig::OnEnable() {
    Refresh();
    auto& rigs = EnabledRigs();
    // Removing the old entry first keeps one per rig and moves a re-enabled rig to the end, where
    // Active looks first.
    std::erase_if(rigs, [this](const Handle<TouchInputRig>& h) { return !h || h.Get() == this; });
    rigs.emplace_back(this);
}

void TouchInputRig::OnDisable() {
    std::erase_if(EnabledRigs(), [this](const Handle<TouchInputRig>& h) { return !h || h.Get() == this; });
}

}  // namespace engine
