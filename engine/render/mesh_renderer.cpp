/*
 * Finds the mesh to draw through the object's MeshFilter, and is listed in the active set while
 * enabled.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"

namespace engine {

MeshFilter* MeshRenderer::Filter() const {
    // The owner check rejects a remembered filter that belongs to another object; a failed lookup
    // is retried on the next call.
    if (MeshFilter* f = _filter.Get(); f && f->gameObject() == gameObject()) return f;
    MeshFilter* f = gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr;
    _filter = f;
    return f;
}

const Mesh* MeshRenderer::GetMesh() const {
    const MeshFilter* f = Filter();
    return f ? f->GetMesh() : nullptr;
}

void MeshRenderer::OnEnable() { ActiveSet<MeshRenderer>::Instance().Add(this); }
void MeshRenderer::OnDisable() { ActiveSet<MeshRenderer>::Instance().Remove(this); }

}  // namespace engine
