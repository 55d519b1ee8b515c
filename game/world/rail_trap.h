#pragma once
// RailTrap: a blade that runs back and forth along a rail between two points while the trap is on,
// hurting what it passes (its damage sphere is usually centred on the moving part).
//
// Switching on puts the moving part at `_startingPoint` and starts the leg toward `_endPoint`
// after a wait of `_moveDelay`. Each physics step while on: the wait runs down, and while it is
// positive nothing moves; after it, the first step of the leg plays `_moveAudio` at the trap, the
// distance travelled grows by the step times `_movingSpeed`, and the part stands that far from the
// leg's start toward its end (never beyond). When the part is within sqrt(0.1) of the end the leg
// is over: the part is put at the end, start and end swap, the wait starts again, the distance
// goes back to 0 and the sound is armed again. Switching off freezes the part where it is.
//
// Authored fields (besides Trap's): "_movingPart", "_startingPoint", "_endPoint" (transforms inside
// the trap), "_movingSpeed" (world units / s, default 1), "_moveDelay" (s, "Time to start moving
// again after stoping in a point"), "_moveAudio".
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "game/core/audio_data.h"
#include "game/world/trap.h"

class RailTrap : public Trap {
    QUILLO_COMPONENT(RailTrap)

public:
    void Fields(engine::Binder& b) override;

    engine::Transform* MovingPart() const { return _movingPart.Get(); }
    // The end the current leg runs toward (null before the first switch on).
    engine::Transform* TargetPoint() const { return _targetPoint.Get(); }
    // [Units: s]
    float CurrentDelay() const { return _currentDelay; }

protected:
    void OnSwitch(bool on) override;
    void FixedRoutine() override;

private:
    engine::ObjectRef<engine::Transform> _movingPart;
    engine::ObjectRef<engine::Transform> _startingPoint;
    engine::ObjectRef<engine::Transform> _endPoint;
    float _movingSpeed = 1.0f;  // [Units: world units / s]
    float _moveDelay = 0.0f;    // [Units: s]
    AudioData _moveAudio;

    // ---- run state ----
    engine::Handle<engine::Transform> _currentPoint;
    engine::Handle<engine::Transform> _targetPoint;
    float _currentDelay = 0.0f;  // [Units: s]
    float _movingTime = 0.0f;    // distance travelled on this leg [Units: world units]
    bool _playedAudio = false;
};
