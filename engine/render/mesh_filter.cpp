/*
 * Chooses between three mesh sources: an asset, a mesh set by code, and a procedural shape. The
 * setters clear the sources they replace, and SharedMeshPtr applies the order of precedence.
 */
#include "engine/render/mesh_filter.h"

#include "engine/core/binder.h"

namespace engine {

void MeshFilter::Fields(Binder& b) {
    b("mesh", _params.shape);
    b("size", _params.size);
    b("radius", _params.radius);
    b("height", _params.height);
    b("segments", _params.segments);
    b("asset", _asset);
    if (b.Reading()) {
        if (!(_params.size.x > 0.0f && _params.size.y > 0.0f && _params.size.z > 0.0f))
            b.Problem("size", "every extent must be greater than 0");
        if (!(_params.radius > 0.0f)) b.Problem("radius", "must be greater than 0");
        if (!(_params.height > 0.0f)) b.Problem("height", "must be greater than 0");
        b.RequireRange("segments", _params.segments, 3, 128);
        // The cached mesh was made for the old parameters and would otherwise still be shown.
        _cached.reset();
        _custom.reset();
    }
}

const std::shared_ptr<const Mesh>& MeshFilter::SharedMeshPtr() const {
    // A resolved asset wins even if its own mesh is null, with no fallback to the shape.
    if (const MeshAsset* asset = _asset.Get()) return asset->GetMesh();
    // With shape None and no custom mesh this returns the null _custom, a member the reference can
    // point to.
    if (_custom || _params.shape == MeshShape::None) return _custom;
    if (!_cached) _cached = SharedMesh(_params);
    return _cached;
}

void MeshFilter::SetParams(const MeshParams& params) {
    _params = params;
    _asset = AssetRef<MeshAsset>();
    _custom.reset();
    _cached.reset();
}

void MeshFilter::SetMesh(std::shared_ptr<const Mesh> mesh) {
    _asset = AssetRef<MeshAsset>();
    _cached.reset();
    // Without this, setting a null mesh would bring the procedural shape back.
    _params.shape = MeshShape::None;
    _custom = std::move(mesh);
}

}  // namespace engine
