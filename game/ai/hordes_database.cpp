/*
 * Binds a horde level's base item fields, then its horde.
 */
#include "game/ai/hordes_database.h"

#include "engine/core/binder.h"

void HordeItem::Fields(engine::Binder& b) {
    DatabaseItem::Fields(b);
    b("_horde", _horde);
    // Outside reading, an empty horde goes unreported.
    if (b.Reading() && _horde.Empty())
        b.Problem("_horde", "a horde level needs its horde (a horde/*.json HordeData)");
}
