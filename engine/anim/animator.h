#pragma once
// Animator: runs an AnimatorController (bool and trigger parameters driving a small state graph)
// on the ClipPlayer of its object — chests (closed → opening → open), traps, and the interface's
// panels, popups, banners and flashes (their clips animate alpha, colour, anchored position and
// scale: engine/anim/clip_channels.h).
//
//  - Awake registers the controller's state clips on the ClipPlayer of the same object (one is
//    added when the object has none).
//  - Each time the Animator is enabled (a pooled object spawned again included) the parameters
//    take their defaults, triggers are cleared and the entry state is played at once.
//  - Every frame, after the clip players advanced (Update, execution order 10), Evaluate() checks
//    the transitions: those from "*" first, then those of the current state, each list in authored
//    order. The first whose conditions hold (and whose exit time is reached) fires: its triggers are
//    consumed, OnStateExit(old) and OnStateEnter(new) are raised, and the new state's clip is
//    cross-faded in. At most one transition fires per evaluation.
//  - A trigger stays set until a transition consumes it or ResetTrigger clears it.
//  - Parameters are named by string or by the id StringToHash gives. Naming a parameter the
//    controller does not have logs a warning (once per name) and does nothing.
//  - Play(state) enters a state by name at once (or cross-faded), whatever the transitions say:
//    OnStateExit / OnStateEnter are raised as for a transition.
//  - OnStateFinished(name) is raised once each time a state is entered, in the evaluation in which
//    its non-looping clip has reached its end (before that evaluation's transitions are checked),
//    so code can act when a hide animation is over. Looping states and states without a clip
//    never finish. A state left before its end does not raise it.
//  - Time: with "unscaledTime" the clips advance with the real frame time (the ClipPlayer's
//    unscaledTime is switched on), so a popup animates while the game is paused (time scale 0).
//    The graph is evaluated every frame either way.
//
//     popup->GetComponent<engine::Animator>()->SetTrigger("Show");
//     animator->OnStateFinished().Subscribe([go](const std::string& s) { if (s == "Hide") go->SetActive(false); });
//
// Authored fields: "controller" (content path of an AnimatorController), "unscaledTime" (default
// false).
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_player.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"

namespace engine {

class Animator final : public Component {
    QUILLO_COMPONENT(Animator)

public:
    Animator();
    void Fields(Binder& b) override;
    int ExecutionOrder() const override { return 10; }

    const AnimatorController* Controller() const { return _controller.Get(); }
    // Replaces the graph: clips are registered and, while enabled, the entry state is entered.
    void SetController(const AnimatorController* controller);
    ClipPlayer* Player() const { return _player.Get(); }

    // Id of a parameter name (the same as AnimatorController::StringToHash).
    static int StringToHash(std::string_view name) { return AnimatorController::StringToHash(name); }

    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
    void SetTrigger(int id) { SetTrigger(id, {}); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    bool IsTriggerSet(std::string_view name) const { return GetBool(StringToHash(name)); }

    // Name of the current state (empty before the first enable or without a controller).
    std::string_view CurrentState() const;
    bool IsInState(std::string_view name) const { return !name.empty() && CurrentState() == name; }
    // Progress of the current state as exit times read it (see animator_controller.h).
    float StateProgress() const;

    // Enters state `name` now, cross-fading its clip over `fadeSeconds` (0: at once). False (and
    // nothing changes) without such a state. [Units: s] [Limit: >= 0]
    bool Play(std::string_view name, float fadeSeconds = 0.0f);

    // Clips advance with the real (unscaled) frame time. Setting it also sets the ClipPlayer's.
    bool UnscaledTime() const { return _unscaledTime; }
    void SetUnscaledTime(bool unscaled);

    // Checks the transitions once (the engine does it every frame).
    void Evaluate();

    // Raised with the state's name when a transition leaves / enters it (and on entering the entry
    // state when enabled).
    Event<const std::string&>& OnStateEnter() { return _onStateEnter; }
    Event<const std::string&>& OnStateExit() { return _onStateExit; }
    // Raised with the state's name when its non-looping clip has reached its end (see above).
    Event<const std::string&>& OnStateFinished() { return _onStateFinished; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Parameter {
        int id;
        AnimatorParameterType type;
        bool defaultValue;
        bool value;
    };
    struct Condition {
        int parameter;  // index into _parameters
        bool value;
    };
    struct Transition {
        int from;  // state index, -1 = any state
        int to;
        std::size_t firstCondition;
        std::size_t conditionCount;
        float exitTime;
        float duration;
    };

    void Setup();
    void Reset();
    void Enter(int state, float duration);
    void ChangeState(int state, float duration);
    void CheckFinished();
    bool Holds(const Transition& t) const;
    Parameter* Find(int id, std::string_view name, AnimatorParameterType type);
    const Parameter* Find(int id) const;
    void SetBool(int id, bool value, std::string_view name);
    void SetTrigger(int id, std::string_view name);

    AssetRef<AnimatorController> _controller;
    Handle<ClipPlayer> _player;
    std::vector<Parameter> _parameters;
    std::vector<Condition> _conditions;
    std::vector<Transition> _transitions;
    bool _unscaledTime = false;
    int _state = -1;
    bool _finishedRaised = false;  // OnStateFinished went out for the current state
    std::vector<int> _warned;  // ids of unknown parameters already reported
    Event<const std::string&> _onStateEnter;
    Event<const std::string&> _onStateExit;
    Event<const std::string&> _onStateFinished;
};

}  // namespace engine
