/*
 * Binds one hit window by field name and checks its limits.
 */
#include "game/fight/hit_frame_data.h"

#include "game/fight/content_checks.h"

namespace Tolvern::FightSystem {

void HitFrameData::Fields(engine::Binder& b) {
    b("_hitData", _hitData);
    b("_start", _start);
    b("_end", _end);
    b("_hitsPerTarget", _hitsPerTarget);
    b("_hitsFrequency", _hitsFrequency);
    // The checks look at the values just bound, so they come after the bindings.
    RequireAtLeast(b, "_start", _start, 0.0f);
    RequireOrdered(b, "_end", _start, _end, "_start");
    RequireAtLeast(b, "_hitsPerTarget", _hitsPerTarget, 0);
    RequireAtLeast(b, "_hitsFrequency", _hitsFrequency, 0.0f);
}

}  // namespace Tolvern::FightSystem
