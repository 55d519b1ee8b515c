#pragma once
// BreakableFragments: the pieces a breakable object shatters into, cut from its intact mesh by
// random planes and then shared, read-only, by every copy of the object that takes them (cutting is
// the costly part, so a level cuts each kind of breakable a few times and copies the result).
//
// Cutting a piece with depth n (Cut):
//  1. n < 1: not cut;
//  2. a random plane through a point near the piece's centre (the centre of its bounds moved by a
//     random point inside a sphere of half the piece's largest half extent) with a random normal;
//  3. the piece is cut by it (engine/render/mesh_slicer.h); when the plane misses, a second random
//     plane is tried, and when that misses too the piece is cut with depth n - 1 instead;
//  4. each half is cut again with depth n - 1; the halves that are not cut further are fragments.
// So depth n gives up to 2^n fragments, and a mesh that is never cut gives none.
//
// Every fragment is recentred: its meshes are moved so that the centre of its bounds is at its
// origin, and `center` says where that centre lies in the space of the intact mesh given.
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/mesh.h"

namespace engine {
struct SlicedMesh;
}

class BreakableFragments {
public:
    struct Fragment {
        std::shared_ptr<const engine::Mesh> surface;       // drawn with the object's own material
        std::shared_ptr<const engine::Mesh> crossSection;  // the cut faces
        glm::vec3 center{0.0f};                            // [Units: world units, intact mesh's space]
    };

    // Cuts `mesh` with depth `iterations` (random planes from engine::Random). [Limit: iterations >= 0]
    static std::shared_ptr<const BreakableFragments> Cut(const engine::Mesh& mesh, int iterations);

    std::span<const Fragment> Pieces() const { return _pieces; }
    // Centre of the intact mesh's bounds.
    const glm::vec3& Center() const { return _center; }

private:
    bool CutPiece(const engine::SlicedMesh& piece, int depth);
    void AddFragment(const engine::SlicedMesh& piece);

    std::vector<Fragment> _pieces;
    glm::vec3 _center{0.0f};
};
