/*
 * Binds and checks timeline times; a range's end needs no test against 0, because it may not lie
 * before a start that has one.
 */
#include "game/fight/frame_data.h"

#include "game/fight/content_checks.h"

namespace Tolvern::FightSystem {

void FrameData::Fields(engine::Binder& b) {
    b("_castTime", _castTime);
    RequireAtLeast(b, "_castTime", _castTime, 0.0f);
}

void FrameRange::Fields(engine::Binder& b) {
    b("_start", _start);
    b("_end", _end);
    RequireAtLeast(b, "_start", _start, 0.0f);
    RequireOrdered(b, "_end", _start, _end, "_start");
}

}  // namespace Tolvern::FightSystem
