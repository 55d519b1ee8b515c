/*
 * Turns a controller asset into flat, index-based tables and steps a state machine over them.
 * Setup resolves names to indices once, so Evaluate compares integers and bools instead of
 * strings; Reset then picks the entry state, and without it the state stays -1 and evaluation does
 * nothing. Play and a firing transition both end in ChangeState, which swaps the state, starts its
 * clip through Enter and raises the events. The ClipPlayer feeds back the clip progress that exit
 * times and the finished event depend on.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

Animator::Animator() {
    SetUpdatePhases(UpdatePhase::Update);
}

void Animator::Fields(Binder& b) {
    b("controller", _controller);
    b("unscaledTime", _unscaledTime);
}

void Animator::SetUnscaledTime(bool unscaled) {
    _unscaledTime = unscaled;
    if (ClipPlayer* player = _player.Get()) player->SetUnscaledTime(unscaled);
}

void Animator::SetController(const AnimatorController* controller) {
    _controller.Set(controller, std::string());
    // Before Awake only the reference is stored, since Awake runs Setup itself. While awake but
    // disabled the tables are rebuilt and entering the entry state is left to OnEnable.
    if (!IsAwake()) return;
    Setup();
    if (IsActiveAndEnabled()) Reset();
}

// Builds the runtime tables from the controller and registers its clips.
void Animator::Setup() {
    _parameters.clear();
    _conditions.clear();
    _transitions.clear();
    // State indices belong to the previous graph, so the old one must not survive a rebuild.
    _state = -1;
    const AnimatorController* graph = _controller.Get();
    if (!graph) return;

    ClipPlayer* player = gameObject()->GetComponent<ClipPlayer>();
    if (!player) player = gameObject()->AddComponent<ClipPlayer>();
    _player = player;
    // Only ever switches the option on here, so a ClipPlayer configured with unscaled time by
    // itself keeps it when this Animator's flag is false.
    if (_unscaledTime) player->SetUnscaledTime(true);
    for (const AnimatorState& s : graph->states)
        if (const AnimationClip* clip = s.clip.Get()) player->AddClip(clip, s.name, s.speed, s.wrapMode);

    for (const AnimatorParameter& p : graph->parameters)
        _parameters.push_back({StringToHash(p.name), p.type, p.defaultValue, p.defaultValue});
    for (const AnimatorTransition& t : graph->transitions) {
        const int to = graph->FindState(t.to);
        const int from = t.FromAnyState() ? -1 : graph->FindState(t.from);
        if (to < 0 || (from < 0 && !t.FromAnyState())) continue;  // reported when the asset was read
        // Conditions of all transitions share one array, and each transition holds a start and a
        // count. With two conditions on the first transition and one on the second, the ranges are
        // (0, 2) and (2, 1). The start must be taken before the loop below appends.
        Transition rt{from, to, _conditions.size(), 0, t.exitTime, std::max(t.duration, 0.0f)};
        for (const AnimatorCondition& c : t.conditions) {
            const int p = graph->FindParameter(c.parameter);
            if (p < 0) continue;
            _conditions.push_back({p, c.value});
            ++rt.conditionCount;
        }
        _transitions.push_back(rt);
    }
}

void Animator::Reset() {
    // Triggers come out false whatever default they were authored with.
    for (Parameter& p : _parameters) p.value = p.type == AnimatorParameterType::Bool && p.defaultValue;
    _state = -1;
    const AnimatorController* graph = _controller.Get();
    if (!graph) return;
    const int entry = graph->EntryState();
    if (entry < 0) return;
    _state = entry;
    _finishedRaised = false;
    Enter(entry, 0.0f);
    // No exit event is raised on this path, even if a state was current before the reset.
    _onStateEnter.Raise(graph->states[static_cast<std::size_t>(entry)].name);
}

void Animator::Enter(int state, float duration) {
    ClipPlayer* player = _player.Get();
    if (!player) return;
    const std::string& name = _controller.Get()->states[static_cast<std::size_t>(state)].name;
    if (!player->HasClip(name)) {
        // Without this the clip of the state just left would go on playing under a state that has
        // none.
        player->Stop();
    } else if (duration > 0.0f) {
        player->CrossFade(name, duration);
    } else {
        player->Play(name);
    }
}

std::string_view Animator::CurrentState() const {
    const AnimatorController* graph = _controller.Get();
    if (!graph || _state < 0 || static_cast<std::size_t>(_state) >= graph->states.size()) return {};
    return graph->states[static_cast<std::size_t>(_state)].name;
}

// Without a clip state the result is 1, so an exit time of 1.0 or less is met at the next
// evaluation. A looping clip halfway through its second cycle gives 1 + 0.5 = 1.5, which lets exit
// times above 1 wait for several cycles.
float Animator::StateProgress() const {
    const ClipPlayer* player = _player.Get();
    const std::string_view name = CurrentState();
    const ClipState* s = player && !name.empty() ? player->GetState(name) : nullptr;
    if (!s) return 1.0f;
    return s->Loops() ? static_cast<float>(s->CycleCount()) + s->NormalizedTime() : s->NormalizedTime();
}

// A transition without conditions and without an exit time holds at once.
bool Animator::Holds(const Transition& t) const {
    if (t.exitTime >= 0.0f && StateProgress() < t.exitTime) return false;
    for (std::size_t i = 0; i < t.conditionCount; ++i) {
        const Condition& c = _conditions[t.firstCondition + i];
        if (_parameters[static_cast<std::size_t>(c.parameter)].value != c.value) return false;
    }
    return true;
}

void Animator::CheckFinished() {
    if (_finishedRaised) return;
    const ClipPlayer* player = _player.Get();
    const std::string_view name = CurrentState();
    const ClipState* s = player && !name.empty() ? player->GetState(name) : nullptr;
    if (!s || !s->IsActive() || !s->IsFinished()) return;  // looping states never finish
    // Set before raising: a handler may call Play, and ChangeState clears the flag for the new
    // state. Setting it afterwards would mark that new state as already finished.
    _finishedRaised = true;
    const std::string& finished = _controller.Get()->states[static_cast<std::size_t>(_state)].name;
    _onStateFinished.Raise(finished);
}

// Needs a controller and a valid state index, which both callers ensure. State and clip are
// switched before the events go out, so handlers of the exit event already see the new state in
// CurrentState().
void Animator::ChangeState(int state, float duration) {
    const AnimatorController* graph = _controller.Get();
    const int left = _state;
    _state = state;
    _finishedRaised = false;
    Enter(_state, duration);
    if (left >= 0) _onStateExit.Raise(graph->states[static_cast<std::size_t>(left)].name);
    _onStateEnter.Raise(graph->states[static_cast<std::size_t>(state)].name);
}

bool Animator::Play(std::string_view name, float fadeSeconds) {
    const AnimatorController* graph = _controller.Get();
    const int state = graph ? graph->FindState(name) : -1;
    if (state < 0) return false;
    // A negative fade counts as 0. Naming the current state enters it again and raises both events
    // for it.
    ChangeState(state, fadeSeconds > 0.0f ? fadeSeconds : 0.0f);
    return true;
}

void Animator::Evaluate() {
    const AnimatorController* graph = _controller.Get();
    if (!graph || _state < 0) return;
    const int before = _state;
    CheckFinished();
    // A handler that moved the graph on, or switched the object off, has the last word this frame.
    if (_state != before || !IsActiveAndEnabled()) return;
    const Transition* fire = nullptr;
    // The test against the current state keeps an any-state transition whose bool stays true from
    // restarting its own target every frame.
    for (const Transition& t : _transitions)
        if (t.from < 0 && t.to != _state && Holds(t)) {
            fire = &t;
            break;
        }
    if (!fire)
        for (const Transition& t : _transitions)
            if (t.from == _state && Holds(t)) {
                fire = &t;
                break;
            }
    if (!fire) return;

    // Triggers are consumed before the events are raised, so one that a handler sets again
    // survives for the next evaluation. Bools keep their value.
    for (std::size_t i = 0; i < fire->conditionCount; ++i) {
        Parameter& p = _parameters[static_cast<std::size_t>(_conditions[fire->firstCondition + i].parameter)];
        if (p.type == AnimatorParameterType::Trigger) p.value = false;
    }
    ChangeState(fire->to, fire->duration);
}

// ---- parameters ----

const Animator::Parameter* Animator::Find(int id) const {
    for (const Parameter& p : _parameters)
        if (p.id == id) return &p;
    return nullptr;
}

// A parameter of the other type counts as missing, so SetTrigger on a bool warns and changes
// nothing. The warning is remembered by id, which keeps a call made every frame from flooding the
// log.
Animator::Parameter* Animator::Find(int id, std::string_view name, AnimatorParameterType type) {
    Parameter* found = nullptr;
    for (Parameter& p : _parameters)
        if (p.id == id) found = &p;
    if (found && found->type == type) return found;
    if (std::find(_warned.begin(), _warned.end(), id) == _warned.end()) {
        _warned.push_back(id);
        const std::string label = name.empty() ? "id " + std::to_string(id) : "\"" + std::string(name) + "\"";
        const char* kind = type == AnimatorParameterType::Bool ? "bool" : "trigger";
        Log::Warning("Animator on '" + (gameObject() ? gameObject()->Name() : std::string("?")) + "': no " +
                     kind + " parameter " + label);
    }
    return nullptr;
}

// Reads without a type check, which is what lets IsTriggerSet share it. An unknown id gives false
// with no warning.
bool Animator::GetBool(int id) const {
    const Parameter* p = Find(id);
    return p && p->value;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
    if (Parameter* p = Find(id, name, AnimatorParameterType::Bool)) p->value = value;
}

void Animator::SetTrigger(int id, std::string_view name) {
    if (Parameter* p = Find(id, name, AnimatorParameterType::Trigger)) p->value = true;
}

void Animator::ResetTrigger(int id) {
    for (Parameter& p : _parameters)
        if (p.id == id && p.type == AnimatorParameterType::Trigger) p.value = false;
}

// ---- lifecycle ----

void Animator::Awake() {
    Setup();
}

void Animator::OnEnable() {
    Reset();
}

void Animator::Update() {
    Evaluate();
}

}  // namespace engine
