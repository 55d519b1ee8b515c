#pragma once
// MeshFilter: which mesh an object shows (drawn by a MeshRenderer on the same object).
//
// Authored as a procedural shape or a mesh asset:
//     {"type": "MeshFilter", "mesh": "Capsule", "radius": 0.4, "height": 1.8}
//     {"type": "MeshFilter", "mesh": "Box", "size": [2, 0.5, 1]}
//     {"type": "MeshFilter", "asset": "meshes/rock.json"}
// Fields: "mesh" (None, Box, Sphere, Capsule, Cylinder, Plane, Wedge; see procedural_mesh.h),
// "size", "radius", "height", "segments", and "asset" (a MeshAsset; it wins over "mesh").
// Procedural meshes of equal parameters are shared by every filter.
#include <memory>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_asset.h"
#include "engine/render/procedural_mesh.h"

namespace engine {

class MeshFilter final : public Component {
    QUILLO_COMPONENT(MeshFilter)

public:
    MeshFilter() = default;
    void Fields(Binder& b) override;

    // The mesh shown (null when none): the asset's, a mesh set by code, or the procedural shape.
    const Mesh* GetMesh() const { return SharedMeshPtr().get(); }
    const std::shared_ptr<const Mesh>& SharedMeshPtr() const;

    const MeshParams& Params() const { return _params; }
    // A procedural shape (drops a mesh set by code or an asset).
    void SetParams(const MeshParams& params);
    // A mesh made by code; null shows nothing.
    void SetMesh(std::shared_ptr<const Mesh> mesh);

private:
    MeshParams _params;
    AssetRef<MeshAsset> _asset;
    std::shared_ptr<const Mesh> _custom;
    mutable std::shared_ptr<const Mesh> _cached;  // the procedural mesh of _params
};

}  // namespace engine
