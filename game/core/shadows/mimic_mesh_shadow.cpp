/*
 * Mirrors first, copies the caster, then poses itself; a static shadow skips later placing.
 */
#include "game/core/shadows/mimic_mesh_shadow.h"

void MimicMeshShadow::Fields(engine::Binder& b) {
    MimicShadow::Fields(b);
    b("_static", _static);
}

void MimicMeshShadow::StartStep() {
    Mirror();
    _copy = BuildCopy();
    Place();
}

void MimicMeshShadow::LateStep() {
    if (!_static) Place();
}
