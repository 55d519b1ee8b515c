#pragma once
// TrapSwitch: a pressure plate (any trigger volume) that switches its traps while something
// stands on it.
//
// Creation (Awake): its box collider becomes a trigger and its physics body kinematic (a trigger
// needs a body to meet static things and characters alike); the animator is the first among its
// children (itself included); `_onAnimation` is hashed.
// A collider on one of `_switchersLayer`'s layers entering the volume, not yet listed, is listed
// and the plate switches on; a listed collider leaving it is unlisted, and when none is left the
// plate switches off. Switching sets the animator's bool and sends Switch(on) to every connected
// trap that exists.
//
// Leaving, by rule: the physics world reports a collider that is switched off, deactivated or
// destroyed inside the volume as leaving it, so it is unlisted like one that walked off. A plate
// that is itself switched off (or deactivated) counts everything on it as gone: the list empties
// and, when it held anything, the traps are sent off. Switched on again, the plate hears the
// colliders still on it enter anew at the next physics step.
//
// Authored fields: "_connectedTraps" (traps, usually inside the same template), "_onAnimation"
// ("On"), "_switchersLayer" (which layers press the plate: a mask, default every layer; the
// floor under a plate must not touch it, or it would hold the plate down).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/physics/layer_mask.h"

namespace engine {
class Animator;
class BoxCollider;
class Rigidbody;
}  // namespace engine
class Trap;

class TrapSwitch : public engine::Component {
    QUILLO_COMPONENT(TrapSwitch)

public:
    void Fields(engine::Binder& b) override;

    // The colliders on the plate now.
    std::size_t SwitcherCount() const { return _switchers.size(); }
    bool Pressed() const { return !_switchers.empty(); }

    void OnTriggerEnter(engine::Component* other) override;
    void OnTriggerExit(engine::Component* other) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void SwitchTraps(bool on);

    std::vector<engine::ObjectRef<Trap>> _connectedTraps;
    std::string _onAnimation = "On";
    engine::LayerMask _switchersLayer = engine::kAllLayers;

    // ---- run state ----
    engine::Handle<engine::BoxCollider> _collider;
    engine::Handle<engine::Rigidbody> _body;
    engine::Handle<engine::Animator> _animator;
    int _onAnimationHash = 0;
    std::vector<engine::Handle<engine::Component>> _switchers;
};
