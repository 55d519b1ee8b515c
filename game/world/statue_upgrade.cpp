/*
 * Binds an upgrade's fields; the name must be filled and the price not negative, while an empty
 * description passes.
 */
#include "game/world/statue_upgrade.h"

#include "engine/core/binder.h"

void StatueUpgrade::Fields(engine::Binder& b) {
    b("_name", _name);
    b("_description", _description);
    b("_price", _price);
    b.RequireNotEmpty("_name", _name);
    b.RequireRange("_price", _price, 0, 2147483647);
}
