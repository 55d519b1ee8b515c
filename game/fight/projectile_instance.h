#pragma once
// Move::MoveInstance::ProjectileInstance: a projectile in flight. (Being written: the flight, hit
// test and ending; this shell holds the place in the build.)
#include "game/fight/move_instance.h"

namespace Tolvern::FightSystem {

class Move::MoveInstance::ProjectileInstance {
public:
    void Tick() {}
    void TickUpdate() {}
    void Destroy() {}
};

}  // namespace Tolvern::FightSystem
