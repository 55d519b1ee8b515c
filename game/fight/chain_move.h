#pragma once
// ChainMove: a follow-up move with the window (closed, in seconds of the clock of the move that owns
// the entry) in which it may start, and the input that starts it:
//  - Input set, HoldInput None: pressing Input inside the window starts the follow-up;
//  - Input and HoldInput both None: the follow-up starts by itself inside the window;
//  - HoldInput set: the follow-up starts while that input is held inside the window, whatever was
//    pressed.
#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "game/characters/input_type.h"

namespace Tolvern::FightSystem {

class Move;

class ChainMove {
public:
    // [Units: s]
    float MinTime() const { return _minTime; }
    float MaxTime() const { return _maxTime; }
    // MinTime <= t <= MaxTime.
    bool IsInWindow(float t) const { return _minTime <= t && t <= _maxTime; }
    inputType Input() const { return _input; }
    inputType HoldInput() const { return _holdInput; }
    const engine::AssetRef<FightSystem::Move>& Move() const { return _move; }

    // A press of `input` with `holdInput` held matches this entry (the window is not considered).
    bool Matches(inputType input, inputType holdInput) const {
        if (_holdInput != inputType::None) return _holdInput == holdInput;
        return _input == input;
    }

    // "_minTime", "_maxTime" [Limit: >= _minTime], "_input", "_holdInput", "_move" (required).
    void Fields(engine::Binder& b);

private:
    float _minTime = 0.0f;
    float _maxTime = 0.0f;
    inputType _input = inputType::None;
    inputType _holdInput = inputType::None;
    engine::AssetRef<FightSystem::Move> _move;
};

}  // namespace Tolvern::FightSystem
