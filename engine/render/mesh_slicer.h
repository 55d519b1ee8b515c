#pragma once
// MeshSlicer: cuts a closed triangle mesh by a plane into two closed halves.
//
//     engine::SlicedMesh crate = engine::SlicedMesh::FromSurface(boxMesh);
//     if (auto halves = engine::SliceMesh(crate, point, normal)) {
//         // halves->upper: the part on the side `normal` points to; halves->lower: the other part.
//     }
//
// A piece of a solid is two meshes that share nothing: its `surface` (the faces of the original
// mesh that it keeps, drawn with the original material) and its `crossSection` (the faces of the
// cuts it went through, drawn with a cross-section material). Cutting a piece cuts both; the new
// cut face is added to the cross-section of each half.
//
// What a cut keeps:
//  - every triangle on one side goes to that half whole; a triangle the plane crosses is split
//    along the plane, its new corners interpolated (position, texture coordinate, and normal
//    renormalised), so the halves' surfaces add up to the piece's surface;
//  - the opening along the plane is closed on both halves by a flat face (the cap), facing out of
//    its half (+normal on the lower half, -normal on the upper one), with flat normals and texture
//    coordinates spread over the cut's extent and mapped into `capRegion`. The cap follows every
//    outline the plane leaves, several separate ones and outlines inside others (a hollow piece
//    gets a ring) included;
//  - so a closed, consistently wound piece gives two closed, consistently wound halves whose
//    volumes add up to the piece's.
// Vertices of the piece at the same place (a hard edge duplicates them) are treated as one point,
// so the corners a cut makes on two triangles that share an edge are the very same point. Points
// within a hair of the plane (a hundred-thousandth of the piece's size) count as on it, and points on the
// plane belong to the upper side, except faces lying in the plane, which belong to the half they
// face away from.
//
// The plane misses (std::nullopt) when either half would be left without a triangle: the whole
// piece on one side (touching the plane counts as one side), an empty piece, or a zero normal.
//
// Slicing is for preparation (a scene's start, a level's build), not for every frame: it allocates
// the halves it returns and some working memory.
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/mesh.h"

namespace engine {

struct SlicedMesh {
    Mesh surface;
    Mesh crossSection;

    // A whole piece: `mesh` as its surface, no cut faces yet.
    static SlicedMesh FromSurface(const Mesh& mesh);
    bool Empty() const { return surface.Empty() && crossSection.Empty(); }
    std::size_t TriangleCount() const { return surface.TriangleCount() + crossSection.TriangleCount(); }
};

// The rectangle of texture space a cap's coordinates are spread over.
struct UvRegion {
    glm::vec2 min{0.0f, 0.0f};
    glm::vec2 max{1.0f, 1.0f};
};

struct SliceResult {
    SlicedMesh upper;  // on the side the plane's normal points to
    SlicedMesh lower;
};

// Cuts `piece` by the plane through `point` with `normal` (any length > 0). Both in the mesh's own
// space. See above.
std::optional<SliceResult> SliceMesh(const SlicedMesh& piece, const glm::vec3& point, const glm::vec3& normal,
                                     const UvRegion& capRegion = {});

}  // namespace engine
