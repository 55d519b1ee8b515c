/*
 * Binds the beam's speed and visual parts and, while reading, reports a speed below 0.
 */
#include "game/fight/beam_data.h"

#include "game/fight/content_checks.h"

namespace Tolvern::FightSystem {

void BeamData::Fields(engine::Binder& b) {
    b("_speed", _speed);
    b("_tail", _tail);
    b("_body", _body);
    b("_head", _head);
    RequireAtLeast(b, "_speed", _speed, 0.0f);
}

}  // namespace Tolvern::FightSystem
