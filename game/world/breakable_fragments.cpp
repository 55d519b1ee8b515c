/*
 * Cuts a mesh into random pieces by recursion: Cut records the centre of the whole mesh, CutPiece
 * halves a piece until its depth runs out, and AddFragment stores what is left. CutPiece returns
 * whether the piece was cut; its own loop keeps a half that was not as one fragment.
 */
#include "game/world/breakable_fragments.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/mesh_slicer.h"

namespace {

glm::vec3 BoundsCentre(const engine::SlicedMesh& piece) {
    glm::vec3 lo(1e30f), hi(-1e30f);
    // An empty mesh is skipped, so that bounds with no vertices behind them do not shift the
    // centre.
    for (const engine::Mesh* mesh : {&piece.surface, &piece.crossSection})
        if (!mesh->Empty()) lo = glm::min(lo, mesh->BoundsMin()), hi = glm::max(hi, mesh->BoundsMax());
    return (lo + hi) * 0.5f;
}

float LargestHalfExtent(const engine::SlicedMesh& piece) {
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const engine::Mesh* mesh : {&piece.surface, &piece.crossSection})
        if (!mesh->Empty()) lo = glm::min(lo, mesh->BoundsMin()), hi = glm::max(hi, mesh->BoundsMax());
    const glm::vec3 half = (hi - lo) * 0.5f;
    return std::max({half.x, half.y, half.z});
}

// Works on a copy, as the source mesh is const; a plain shift leaves normals and indices as they
// are.
std::shared_ptr<const engine::Mesh> Moved(const engine::Mesh& mesh, const glm::vec3& offset) {
    std::vector<engine::MeshVertex> vertices = mesh.Vertices();
    for (engine::MeshVertex& v : vertices) v.position -= offset;
    return std::make_shared<const engine::Mesh>(std::move(vertices), mesh.Indices());
}

}  // namespace

std::shared_ptr<const BreakableFragments> BreakableFragments::Cut(const engine::Mesh& mesh, int iterations) {
    auto fragments = std::make_shared<BreakableFragments>();
    fragments->_center = (mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f;
    fragments->CutPiece(engine::SlicedMesh::FromSurface(mesh), iterations);
    return fragments;
}

bool BreakableFragments::CutPiece(const engine::SlicedMesh& piece, int depth) {
    if (depth < 1 || piece.Empty()) return false;
    std::optional<engine::SliceResult> halves;
    for (int attempt = 0; attempt < 2 && !halves; ++attempt) {
        const glm::vec3 offset = engine::Random::InsideUnitSphere();
        const glm::vec3 normal = engine::math::SafeNormalize(engine::Random::InsideUnitSphere());
        // For bounds of 4 x 2 x 1 the largest half extent is 2, so the plane goes through a point
        // within 1 unit of the centre.
        const glm::vec3 point = BoundsCentre(piece) + offset * (0.5f * LargestHalfExtent(piece));
        halves = engine::SliceMesh(piece, point, normal);
    }
    // The depth falls even though nothing was cut, so the recursion ends on a piece that every
    // plane misses.
    if (!halves) return CutPiece(piece, depth - 1);
    for (const engine::SlicedMesh* half : {&halves->upper, &halves->lower})
        if (!CutPiece(*half, depth - 1)) AddFragment(*half);
    return true;
}

void BreakableFragments::AddFragment(const engine::SlicedMesh& piece) {
    Fragment fragment;
    fragment.center = BoundsCentre(piece);
    fragment.surface = Moved(piece.surface, fragment.center);
    fragment.crossSection = Moved(piece.crossSection, fragment.center);
    _pieces.push_back(std::move(fragment));
}
