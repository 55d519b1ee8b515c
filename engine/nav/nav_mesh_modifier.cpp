/*
 * Binds the authored fields and limits the area to the range NavArea defines.
 */
#include "engine/nav/nav_mesh_modifier.h"

namespace engine {

void NavMeshModifier::Fields(Binder& b) {
    b("ignoreFromBuild", _ignoreFromBuild);
    b("overrideArea", _overrideArea);
    b("area", _area);
    b.RequireRange("area", _area, 0, NavArea::kCount - 1);
}

}  // namespace engine
