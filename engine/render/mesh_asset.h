#pragma once
// MeshAsset: a hand-made mesh as content (content/meshes/NAME.json):
//
//     {"positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "indices": [0, 2, 1],
//      "normals": [...], "uvs": [[0, 0], ...]}
//
// "normals" and "uvs" are optional (missing normals are computed smooth; missing uvs are 0) and
// must have one entry per position when given. Indices come three per triangle and follow the
// winding rule of engine/render/mesh.h. Problems are reported with the file and field at load.
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/mesh.h"

namespace engine {

class AssetDatabase;
class Binder;

class MeshAsset {
public:
    void Fields(Binder& b);
    // Builds the mesh (after Fields read it); problems go to `b`.
    void Validate(Binder& b);

    // The mesh, or null when the data was refused.
    const std::shared_ptr<const Mesh>& GetMesh() const { return _mesh; }

private:
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uvs;
    std::vector<int> _indices;
    std::shared_ptr<const Mesh> _mesh;
};

}  // namespace engine
