#pragma once
// Trap: a hazard of the rooms that hurts every character inside its damage sphere, friend or foe,
// while it is on. It is switched by requests (Switch), from pressure plates (TrapSwitch) or from
// its own `_alwaysOn`; DamageAreaTrap and RailTrap are its kinds.
//
// Requests (Switch(on)):
//  1. an always-on trap ignores requests to switch off;
//  2. a request to switch on uses one of the limited uses (`_uses` > 0 at creation) only when it
//     turns a trap that is off, and not already on its way on, toward on; with no use left such a
//     request is ignored. A request to a trap that is on (or going on) uses nothing;
//  3. a request to switch off that comes while the trap is going on but not on yet, with
//     `_forceActivation` set, is remembered instead ("Don't interrupt activation after trying to
//     deactivate"): once the trap is on it switches off again. Any other request to switch off
//     forgets that memory;
//  4. the requested state becomes the goal. A countdown that runs keeps running and lands on the
//     new goal (a request never restarts it); otherwise a countdown of `_activationDelay` (on) or
//     `_deactivationDelay` (off) starts. A delay of 0 or less changes the state at once.
// Landing (when the countdown reaches 0, or at once): the state becomes the goal; the animator's
// `_onAnimation` bool follows the state; when off, the hit records are forgotten; when the state
// changed, OnSwitch(state) runs; then a remembered switch-off is requested again when the trap is on.
// While a countdown runs, every step also sets the animator's bool and, while off, forgets the
// hit records.
//
// Each physics step (managed loop; registered while enabled): the countdown, FixedRoutine(), then
// while on DamageRoutine(): the hit records' cooldowns run down by the step, and `_hitData`'s
// sphere (its radius) around `_damageOrigin` (or the trap) hits every character on the self layers
// of all teams, through the hit delivery without an attacker (no team filter, unscaled damage,
// pushes away from that point, the trap's death type and slice chance for kills). Each rendered
// frame: UpdateRoutine().
//
// Creation (Awake): `_uses` <= 0 means unlimited; the animator is the first among the trap's
// children (itself included); the targets are the self layers of every team of the game manager's
// setup. Setup() runs, then an always-on trap requests on.
//
// Turning on (a landing that changes the state to on) plays `_switchOnAudio` at the damage origin.
//
// Authored fields: "_alwaysOn", "_forceActivation", "_activationDelay", "_deactivationDelay" (s),
// "_uses" (0: unlimited), "_onAnimation" ("On"), "_hitData" (a HitFrameData: the hit, its radius,
// "_hitsPerTarget", "_hitsFrequency"), "_damageOrigin" (a transform inside the trap; empty: the
// trap), "_deathType", "_sliceChance" [Limit: 0..1], "_switchOnAudio".
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/object_ref.h"
#include "engine/physics/layer_mask.h"
#include "game/core/audio_data.h"
#include "game/core/i_updateable.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/hit_frame_data.h"
#include "game/fight/hit_records.h"
#include "game/fight/scene_hit_world.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

class Trap : public engine::Component, public IUpdateable {
    QUILLO_COMPONENT(Trap)

public:
    Trap();
    ~Trap() override;
    void Fields(engine::Binder& b) override;
    // Event methods: "Switch" (bool), so that content (a lever, a room's events) can switch traps.
    static void Methods(engine::MethodList& m);

    // A request to switch on or off (see above).
    void Switch(bool on);

    bool IsOn() const { return _isOn; }
    // The state the trap is on its way to (its state when no countdown runs).
    bool GoingOn() const { return _goingOn; }
    // [Units: s] 0: no countdown runs.
    float DelayTime() const { return _delayTime; }
    bool PostponedDeactivation() const { return _postponeDeactivation; }
    // Activations left (meaningless when InfiniteUses).
    int Uses() const { return _uses; }
    bool InfiniteUses() const { return _infiniteUses; }
    bool AlwaysOn() const { return _alwaysOn; }
    engine::LayerMask TargetsLayer() const { return _targetsLayer; }
    const Tolvern::FightSystem::HitFrameData& HitFrame() const { return _hitData; }
    // The centre of the damage sphere. [Units: world units]
    glm::vec3 DamageOrigin() const;

    void AddUpdateable() override;
    void RemoveUpdateable() override;
    void ManagedUpdate() override;
    void ManagedFixedUpdate() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The kinds' hooks, in the order they were listed: creation, a change of state, every frame,
    // every physics step (whether on or not), and the damage of a step while on.
    virtual void Setup() {}
    virtual void OnSwitch(bool on) { (void)on; }
    virtual void UpdateRoutine() {}
    virtual void FixedRoutine() {}
    virtual void DamageRoutine();

private:
    void Countdown(float step);
    void Land();
    void ShowState();

    bool _alwaysOn = false;
    bool _forceActivation = false;
    float _activationDelay = 0.5f;    // [Units: s]
    float _deactivationDelay = 0.5f;  // [Units: s]
    int _uses = 0;
    std::string _onAnimation = "On";
    Tolvern::FightSystem::HitFrameData _hitData;
    engine::ObjectRef<engine::Transform> _damageOrigin;
    Tolvern::FightSystem::DeathTypeReference _deathType;
    float _sliceChance = 0.0f;
    AudioData _switchOnAudio;

    // ---- run state ----
    float _delayTime = 0.0f;
    bool _infiniteUses = false;
    bool _isOn = false;
    bool _goingOn = false;
    bool _postponeDeactivation = false;
    engine::Handle<engine::Animator> _animator;
    int _onAnimationHash = 0;
    std::array<engine::Collider*, 5> _collisionHits{};
    Tolvern::FightSystem::HitRecords _hitsRecord;
    engine::Collider* _firstHit = nullptr;
    engine::LayerMask _targetsLayer = 0;
    Tolvern::FightSystem::SceneHitWorld _world{*this};
};
