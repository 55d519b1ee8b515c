#pragma once
// DamageAreaTrap: spikes, blades and the like that hurt every character within their damage sphere
// while they are on. It adds nothing to Trap; its model shows the state through the animator's
// "On" bool.
#include "game/world/trap.h"

class DamageAreaTrap : public Trap {
    QUILLO_COMPONENT(DamageAreaTrap)
};
