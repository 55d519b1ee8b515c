/*
 * Turns authored arrays into a shared, read-only Mesh. Fields only binds the arrays; Validate must
 * run after it to check them and assemble the vertices. Mesh::SetData then makes the final index
 * checks, and its message is passed on as a problem.
 */
#include "engine/render/mesh_asset.h"

#include <string>

#include "engine/core/binder.h"

namespace engine {

void MeshAsset::Fields(Binder& b) {
    b("positions", _positions);
    b("normals", _normals);
    b("uvs", _uvs);
    b("indices", _indices);
}

void MeshAsset::Validate(Binder& b) {
    // Dropped first, so each early return below leaves a null mesh rather than one from older
    // data.
    _mesh.reset();
    if (!_normals.empty() && _normals.size() != _positions.size()) {
        b.Problem("normals", "expected one normal per position (" + std::to_string(_positions.size()) + ")");
        return;
    }
    if (!_uvs.empty() && _uvs.size() != _positions.size()) {
        b.Problem("uvs", "expected one texture coordinate per position (" + std::to_string(_positions.size()) + ")");
        return;
    }
    std::vector<MeshVertex> vertices(_positions.size());
    for (std::size_t i = 0; i < _positions.size(); ++i) {
        vertices[i].position = _positions[i];
        if (!_normals.empty()) vertices[i].normal = _normals[i];
        if (!_uvs.empty()) vertices[i].uv = _uvs[i];
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(_indices.size());
    for (std::size_t i = 0; i < _indices.size(); ++i) {
        // Checked before the cast, which would turn -1 into 4294967295 and make the range message
        // misleading.
        if (_indices[i] < 0) {
            b.Problem("indices", "index " + std::to_string(i) + " is negative");
            return;
        }
        indices.push_back(static_cast<std::uint32_t>(_indices[i]));
    }
    // SetData accepts an empty index list, so it has to be refused here.
    if (indices.empty()) {
        b.Problem("indices", "a mesh needs at least one triangle");
        return;
    }
    auto mesh = std::make_shared<Mesh>();
    std::string problem;
    if (!mesh->SetData(std::move(vertices), std::move(indices), &problem)) {
        b.Problem("indices", problem);
        return;
    }
    // Done while the mesh is still held as non-const; _mesh only gives const access.
    if (_normals.empty()) mesh->RecalculateNormals();
    _mesh = std::move(mesh);
}

}  // namespace engine
