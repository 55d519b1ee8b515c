/*
 * Drives a flash value on mesh renderers from a fixed set of slots. Start picks a slot and
 * collects the body's renderers, Step ages the slots and writes the falling value, and Clear
 * writes zero and frees them. The list is gathered only in Start, so a renderer added during a
 * flash stays unlit until the next hit.
 */
#include "game/core/effects/hit_flash.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

float HitFlashes::Amount(float age, float duration) {
    if (!(duration > 0.0f) || !(age < duration)) return 0.0f;
    return std::clamp(1.0f - age / duration, 0.0f, 1.0f);
}

void HitFlashes::Start(engine::GameObject& body) {
    const engine::Handle<engine::GameObject> handle(&body);
    Slot* slot = nullptr;
    // The body's own running slot is sought before a free one; otherwise two slots would write
    // different amounts to the same renderers.
    for (Slot& s : _slots)
        if (s.active && s.body == handle) slot = &s;
    if (!slot)
        for (Slot& s : _slots)
            if (!s.active) {
                slot = &s;
                break;
            }
    if (!slot) {
        slot = &*std::max_element(_slots.begin(), _slots.end(),
                                  [](const Slot& a, const Slot& b) { return a.age < b.age; });
        // Puts out the evicted body now, since the slot is about to forget its renderers and Step
        // could no longer reset them.
        Apply(*slot, 0.0f);
    }
    _found.clear();
    body.GetComponentsInChildren<engine::MeshRenderer>(_found);
    slot->renderers.clear();
    for (engine::MeshRenderer* r : _found) slot->renderers.emplace_back(r);
    slot->body = handle;
    slot->age = 0.0f;
    slot->active = true;
    Apply(*slot, Amount(0.0f));
}

void HitFlashes::Step(float dt) {
    for (Slot& s : _slots) {
        if (!s.active) continue;
        s.age += std::max(dt, 0.0f);
        const float amount = Amount(s.age);
        Apply(s, amount);
        // The final zero was applied just above, so a finished slot is freed with its renderers
        // already reset.
        if (amount <= 0.0f || !s.body.Get()) s.active = false;
    }
}

void HitFlashes::Clear() {
    for (Slot& s : _slots)
        if (s.active) {
            Apply(s, 0.0f);
            s.active = false;
        }
}

int HitFlashes::Active() const {
    return static_cast<int>(std::count_if(_slots.begin(), _slots.end(), [](const Slot& s) { return s.active; }));
}

void HitFlashes::Apply(Slot& slot, float amount) {
    for (const auto& handle : slot.renderers)
        if (engine::MeshRenderer* r = handle.Get()) r->SetFlash(amount);
}
