#pragma once
// Move::MoveInstance::BeamInstance: a beam growing from its owner. (Being written: growth, cut and
// hits; this shell holds the place in the build.)
#include "game/fight/move_instance.h"

namespace Tolvern::FightSystem {

class Move::MoveInstance::BeamInstance {
public:
    void Tick() {}
    void TickUpdate() {}
};

}  // namespace Tolvern::FightSystem
