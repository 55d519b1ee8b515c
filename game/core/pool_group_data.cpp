/*
 * Binds a pool group's label and cap, requiring a cap of 1 or more.
 */
#include "game/core/pool_group_data.h"

#include <limits>

#include "engine/core/binder.h"

void PoolGroupData::Fields(engine::Binder& b) {
    b("_name", _name);
    b("_maxAmount", _maxAmount);
    b.RequireRange("_maxAmount", _maxAmount, 1, std::numeric_limits<int>::max());
}
