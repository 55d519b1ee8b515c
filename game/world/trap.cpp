/*
 * Runs a trap's state as a goal and a countdown: Switch sets the goal, and Land, reached at once
 * or when the countdown ends, is the one place where the state changes. The physics step advances
 * the countdown and deals the damage, while the rendered frame only refreshes the animator and
 * runs its hook. Both steps come from the game manager, where the trap is registered between
 * OnEnable and OnDisable.
 */
#include "game/world/trap.h"

#include "engine/anim/animator.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/core/game_manager.h"
#include "game/core/game_setup.h"
#include "game/fight/hit_delivery.h"
#include "game/fight/team_settings.h"

Trap::Trap() = default;
Trap::~Trap() = default;

void Trap::Fields(engine::Binder& b) {
    b("_alwaysOn", _alwaysOn);
    b("_forceActivation", _forceActivation);
    b("_activationDelay", _activationDelay);
    b("_deactivationDelay", _deactivationDelay);
    b("_uses", _uses);
    b("_onAnimation", _onAnimation);
    b("_hitData", _hitData);
    b("_damageOrigin", _damageOrigin);
    b("_deathType", _deathType);
    b("_sliceChance", _sliceChance);
    b("_switchOnAudio", _switchOnAudio);
    // The ranges are checked only when values are read in; writing them out stops here.
    if (!b.Reading()) return;
    b.RequireRange("_activationDelay", _activationDelay, 0.0f, 600.0f);
    b.RequireRange("_deactivationDelay", _deactivationDelay, 0.0f, 600.0f);
    b.RequireRange("_sliceChance", _sliceChance, 0.0f, 1.0f);
}

void Trap::Methods(engine::MethodList& m) {
    m("Switch", &Trap::Switch);
}

glm::vec3 Trap::DamageOrigin() const {
    const engine::Transform* origin = _damageOrigin.Get();
    return origin ? origin->Position() : transform()->Position();
}

// ---- lifecycle ------------------------------------------------------------------------------

void Trap::Awake() {
    // Decided once, before uses are spent, so a limited trap whose count later falls to 0 is used
    // up and not unlimited.
    _infiniteUses = _uses <= 0;
    _animator = gameObject()->GetComponentInChildren<engine::Animator>(true);
    _onAnimationHash = engine::Animator::StringToHash(_onAnimation);
    _targetsLayer = 0;
    if (const GameManager* manager = GameManager::Instance(); manager && manager->HasSetup())
        for (const Tolvern::FightSystem::TeamSettings& team : manager->Setup().Teams())
            _targetsLayer |= engine::LayerBit(team.SelfLayer().LayerIndex());
    // Setup comes before the first request because with no activation delay Switch lands at once
    // and already calls OnSwitch.
    Setup();
    if (_alwaysOn) Switch(true);
}

void Trap::OnEnable() {
    AddUpdateable();
}

void Trap::OnDisable() {
    RemoveUpdateable();
}

void Trap::AddUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->AddUpdateable(this);
}

void Trap::RemoveUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

// ---- requests -------------------------------------------------------------------------------

void Trap::Switch(bool on) {
    if (_alwaysOn && !on) return;
    // Pressing a trap again while it is on or going on costs nothing. With _uses = 1 the first
    // request leaves 0, and the next one from off is refused above the goal change.
    if (on && !_isOn && !_goingOn && !_infiniteUses) {
        if (_uses <= 0) return;
        --_uses;
    }
    if (!on) {
        // The goal stays on here, so the countdown still lands on; Land then repeats the
        // switch-off.
        if (_goingOn && _forceActivation && !_isOn) {
            _postponeDeactivation = true;
            return;
        }
        _postponeDeactivation = false;
    }
    _goingOn = on;
    // With a 0.5 s activation delay, an off request 0.2 s in (without _forceActivation) lets the
    // remaining 0.3 s run and lands on off, so the state never changed and OnSwitch stays silent.
    if (_delayTime > 0.0f) return;  // the running countdown lands on the new goal
    const float delay = on ? _activationDelay : _deactivationDelay;
    if (delay > 0.0f)
        _delayTime = delay;
    else
        Land();
}

void Trap::Land() {
    const bool changed = _isOn != _goingOn;
    _isOn = _goingOn;
    ShowState();
    if (!_isOn) _hitsRecord.Clear();
    if (changed && _isOn && _switchOnAudio.Clip().Get()) _switchOnAudio.Play(DamageOrigin());
    if (changed) OnSwitch(_isOn);
    // Last, so that OnSwitch(true) has run before the switch-off begins. Switch clears the flag as
    // the trap is on by now, which ends the recursion even when the deactivation delay is 0.
    if (_postponeDeactivation && _isOn) Switch(false);
}

void Trap::Countdown(float step) {
    if (_delayTime <= 0.0f) return;
    _delayTime -= step;
    if (_delayTime <= 0.0f) {
        // Zeroed before Land, since Land may start a new countdown for a remembered switch-off;
        // clearing it afterwards would wipe that delay.
        _delayTime = 0.0f;
        Land();
        return;
    }
    ShowState();
    if (!_isOn) _hitsRecord.Clear();
}

void Trap::ShowState() {
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(_onAnimationHash, _isOn);
}

// ---- steps ----------------------------------------------------------------------------------

void Trap::ManagedFixedUpdate() {
    // The countdown goes first, so a trap that lands on deals damage in this same step and one
    // that lands off deals none.
    Countdown(engine::Time::Delta());
    FixedRoutine();
    if (_isOn) DamageRoutine();
}

void Trap::ManagedUpdate() {
    // The animator resets its parameters whenever it is enabled (a trap made on at once included):
    // the model shows the state every frame.
    ShowState();
    UpdateRoutine();
}

void Trap::DamageRoutine() {
    _hitsRecord.Tick(engine::Time::Delta());
    const glm::vec3 origin = DamageOrigin();
    const Tolvern::FightSystem::HitSource source{_world,     nullptr,      _hitsRecord,
                                                 _deathType, _sliceChance, false};
    Tolvern::FightSystem::OverlapHit(_hitData, origin, _collisionHits, source, _targetsLayer, _firstHit,
                                     origin);
}
