/*
 * Gathers build sources from the object's hierarchy and hands them to the shared navigation world
 * as one data set. The sources and the built flag survive a disable, so enabling inserts the last
 * collection again without gathering; RemoveData() forgets both.
 */
#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_source_collector.h"
#include "engine/nav/nav_mesh_world.h"

namespace engine {

NavMeshSurface::~NavMeshSurface() {
    Withdraw();
}

void NavMeshSurface::Fields(Binder& b) {
    _settings.Fields(b);
    b("layerMask", _layerMask);
    b("defaultArea", _defaultArea);
    b.RequireRange("defaultArea", _defaultArea, 0, NavArea::kCount - 1);
}

void NavMeshSurface::BuildNavMesh() {
    _sources.clear();
    if (gameObject()) CollectNavMeshSources(*gameObject(), _layerMask, _defaultArea, _sources);
    _built = true;
    if (IsActiveAndEnabled()) Insert();
}

void NavMeshSurface::RemoveData() {
    Withdraw();
    _sources.clear();
    _built = false;
}

bool NavMeshSurface::HasData() const { return _data != 0 && NavMesh::World().HasData(_data); }

void NavMeshSurface::Insert() {
    NavMeshWorld& world = NavMesh::World();
    // Updating in place keeps the id. UpdateData() returns false for an id the world no longer
    // knows, for instance after Clear(), and a new data set is then added.
    if (_data && world.UpdateData(_data, _sources, _settings)) return;
    _data = world.AddData(_sources, _settings, Handle<Component>(this));
}

void NavMeshSurface::Withdraw() {
    if (!_data) return;
    NavMesh::World().RemoveData(_data);
    _data = 0;
}

void NavMeshSurface::OnEnable() {
    if (_built) Insert();
}

void NavMeshSurface::OnDisable() {
    Withdraw();
}
void NavMeshSurface::OnDestroy() {
    Withdraw();
}

}  // namespace engine
