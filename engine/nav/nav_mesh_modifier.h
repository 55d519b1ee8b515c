#pragma once
// NavMeshModifier: changes how the colliders of its object and of everything below it go into a
// navigation surface's build — left out entirely, or with another area (for example kNotWalkable on
// crates and tables, whose tops would otherwise be ground). The nearest modifier above a collider
// (its own object first) decides.
//
// Authored fields: "ignoreFromBuild", "overrideArea", "area".
#include "engine/core/component.h"
#include "engine/nav/nav_area.h"

namespace engine {

class NavMeshModifier final : public Component {
    QUILLO_COMPONENT(NavMeshModifier)

public:
    void Fields(Binder& b) override;

    bool IgnoreFromBuild() const { return _ignoreFromBuild; }
    void SetIgnoreFromBuild(bool ignore) { _ignoreFromBuild = ignore; }
    bool OverrideArea() const { return _overrideArea; }
    void SetOverrideArea(bool on) { _overrideArea = on; }
    // The area used when OverrideArea() is on. [Limit: 0..NavArea::kCount-1]
    int Area() const { return _area; }
    void SetArea(int area) { _area = area; }

private:
    bool _ignoreFromBuild = false;
    bool _overrideArea = false;
    int _area = NavArea::kNotWalkable;
};

}  // namespace engine
