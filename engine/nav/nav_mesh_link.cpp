/*
 * Keeps one link in the shared mesh in step with this component: enabling adds it, while disabling
 * or destruction takes it out. The setters only store values, so a change reaches the mesh at the
 * next UpdateLink().
 */
#include "engine/nav/nav_mesh_link.h"

#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_world.h"

namespace engine {

NavMeshLink::~NavMeshLink() {
    Withdraw();
}

void NavMeshLink::Fields(Binder& b) {
    b("startPoint", _startPoint);
    b("endPoint", _endPoint);
    b("radius", _radius);
    b("bidirectional", _bidirectional);
    b("area", _area);
    b.RequireRange("radius", _radius, 0.01f, 100.0f);
    b.RequireRange("area", _area, 0, NavArea::kCount - 1);
}

void NavMeshLink::UpdateLink() {
    // Withdrawing comes before the active check, so repeated calls never leave two links and an
    // inactive component ends with none.
    Withdraw();
    if (!IsActiveAndEnabled()) return;
    NavMeshLinkData d;
    d.start = transform()->TransformPoint(_startPoint);
    d.end = transform()->TransformPoint(_endPoint);
    d.radius = _radius;
    d.area = _area;
    d.bidirectional = _bidirectional;
    _link = NavMesh::World().AddLink(d);
}

void NavMeshLink::Withdraw() {
    if (!_link) return;
    NavMesh::World().RemoveLink(_link);
    _link = 0;
}

void NavMeshLink::OnEnable() {
    UpdateLink();
}
void NavMeshLink::OnDisable() {
    Withdraw();
}

}  // namespace engine
