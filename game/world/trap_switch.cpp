/*
 * Keeps a list of the colliders standing on the plate and turns it into requests to the connected
 * traps. Each newly listed collider sends on, and only the list becoming empty sends off, whether
 * through the last exit or through disabling. The delays and limited uses are left to the traps.
 */
#include "game/world/trap_switch.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/world/trap.h"

void TrapSwitch::Fields(engine::Binder& b) {
    b("_connectedTraps", _connectedTraps);
    b("_onAnimation", _onAnimation);
    b("_switchersLayer", _switchersLayer);
}

void TrapSwitch::Awake() {
    _collider = gameObject()->GetComponent<engine::BoxCollider>();
    if (engine::BoxCollider* collider = _collider.Get()) collider->SetIsTrigger(true);
    _body = gameObject()->GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = _body.Get()) body->SetIsKinematic(true);
    _animator = gameObject()->GetComponentInChildren<engine::Animator>(true);
    _onAnimationHash = engine::Animator::StringToHash(_onAnimation);
}

void TrapSwitch::OnTriggerEnter(engine::Component* other) {
    // The layer is tested only on entry; leaving goes by the list, so a collider that changes
    // layer while on the plate is still unlisted.
    if (!other || !engine::MaskHasLayer(_switchersLayer, other->gameObject()->Layer())) return;
    // One entry per collider: a second one would survive the single erase on exit and hold the
    // plate down.
    const bool listed =
        std::any_of(_switchers.begin(), _switchers.end(),
                    [other](const engine::Handle<engine::Component>& s) { return s.Get() == other; });
    if (listed) return;
    _switchers.emplace_back(other);
    SwitchTraps(true);
}

void TrapSwitch::OnTriggerExit(engine::Component* other) {
    const auto it =
        std::find_if(_switchers.begin(), _switchers.end(),
                     [other](const engine::Handle<engine::Component>& s) { return s.Get() == other; });
    if (it == _switchers.end()) return;
    _switchers.erase(it);
    // With two colliders listed, the first to leave makes the count 1 and sends nothing; the
    // second makes it 0 and sends off.
    if (_switchers.empty()) SwitchTraps(false);
}

void TrapSwitch::OnDisable() {
    // An empty plate sends nothing, so disabling it does not switch off traps that something else
    // turned on.
    if (_switchers.empty()) return;
    _switchers.clear();
    SwitchTraps(false);
}

void TrapSwitch::SwitchTraps(bool on) {
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(_onAnimationHash, on);
    for (const engine::ObjectRef<Trap>& ref : _connectedTraps)
        if (Trap* trap = ref.Get()) trap->Switch(on);
}
