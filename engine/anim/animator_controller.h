#pragma once
// AnimatorController: a small state graph driven by bool and trigger parameters (a shared data
// asset, played by an Animator).
//
//  - A state plays a clip on the Animator's ClipPlayer under the state's name, with the state's
//    speed and wrap mode. A state without a clip uses the player's own state of the same name when
//    there is one, and otherwise plays nothing (it still takes part in the graph).
//  - A transition leaves `from` (a state name, or "*" for any state other than `to`) for `to` when
//    every condition holds and, when it has an exit time, once the state's progress reached it.
//    Progress is the normalized time of the state's clip, counting cycles for looping clips (1.0 is
//    the end of a once clip or of the first cycle of a loop); a state without a clip is at 1.
//    The change cross-fades over `duration` seconds (0: at once).
//  - A condition reads one parameter: a bool equal to `value`, or a trigger that is set (triggers
//    only take `value` true). Triggers used by the transition that fires are consumed.
//
// Authored as JSON (a file under clips/ with "type": "AnimatorController"):
//     {
//       "type": "AnimatorController",
//       "parameters": [{"name": "Open", "type": "Bool"}, {"name": "Shake", "type": "Trigger"}],
//       "entry": "Closed",
//       "states": [{"name": "Closed", "clip": "clips/chest_closed.json"},
//                  {"name": "Opening", "clip": "clips/chest_opening.json", "wrapMode": "Once"},
//                  {"name": "Open", "clip": "clips/chest_open.json"}],
//       "transitions": [
//         {"from": "Closed", "to": "Opening", "conditions": [{"parameter": "Open"}], "duration": 0.1},
//         {"from": "Opening", "to": "Open", "exitTime": 1.0}
//       ]
//     }
// "entry" defaults to the first state; "exitTime" absent (or negative) means none.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/wrap_mode.h"

namespace engine {

class AnimationClip;
class Binder;

enum class AnimatorParameterType { Bool = 0, Trigger = 1 };

inline std::span<const char* const> EnumNames(AnimatorParameterType*) {
    static constexpr const char* names[] = {"Bool", "Trigger"};
    return names;
}

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultValue = false;  // "default"; bools only
    void Fields(Binder& b);
};

struct AnimatorState {
    std::string name;
    AssetRef<AnimationClip> clip;  // may be empty
    float speed = 1.0f;            // [Limit: >= 0]
    engine::WrapMode wrapMode = engine::WrapMode::Default;
    void Fields(Binder& b);
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;
    void Fields(Binder& b);
};

struct AnimatorTransition {
    static constexpr const char* kAnyState = "*";

    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float exitTime = -1.0f;  // state progress; negative: none
    float duration = 0.0f;   // cross-fade [Units: s] [Limit: >= 0]

    bool HasExitTime() const { return exitTime >= 0.0f; }
    bool FromAnyState() const { return from == kAnyState; }
    void Fields(Binder& b);
};

class AnimatorController {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string entry;  // empty: the first state

    // The id of a parameter name (32-bit FNV-1a), for callers that keep ids instead of strings.
    static int StringToHash(std::string_view name);

    // Index of the state / parameter named `name`, or -1.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    // The entry state's index (-1 without states).
    int EntryState() const;

    // Reading checks that names resolve and are unique (parameter ids too), that conditions fit
    // their parameters and that no transition would fire on every frame.
    void Fields(Binder& b);
};

}  // namespace engine
