#pragma once
// Procedural meshes: the low-poly primitives the game's props and characters are built from.
//
// Every shape is centred on the object's origin (the plane lies in it), in the game's frame:
//  - Box      `size` = full extents (x, y, z); flat faces.
//  - Sphere   `radius`; `segments` around, segments / 2 from pole to pole; smooth.
//  - Capsule  `radius`, `height` = total height along y (at least 2 × radius); smooth.
//  - Cylinder `radius`, `height` along y; smooth side, flat caps.
//  - Plane    `size.x` × `size.z`, facing +y (one-sided).
//  - Wedge    a ramp in a box of `size`: full height at +z, down to the bottom edge at -z.
// Meshes of equal parameters are shared: SharedMesh returns the same mesh each time.
#include <cstdint>
#include <memory>
#include <span>

#include <glm/vec3.hpp>

#include "engine/render/mesh.h"

namespace engine {

class Binder;

enum class MeshShape { None = 0, Box, Sphere, Capsule, Cylinder, Plane, Wedge };

inline std::span<const char* const> EnumNames(MeshShape*) {
    static constexpr const char* names[] = {"None", "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Wedge"};
    return names;
}

struct MeshParams {
    MeshShape shape = MeshShape::Box;
    glm::vec3 size{1.0f};  // Box, Plane, Wedge [Units: world units] [Limit: > 0]
    float radius = 0.5f;   // Sphere, Capsule, Cylinder [Units: world units] [Limit: > 0]
    float height = 2.0f;   // Capsule, Cylinder [Units: world units] [Limit: > 0]
    int segments = 16;     // around the y axis [Limit: 3..128]

    friend bool operator==(const MeshParams&, const MeshParams&) = default;
};

// A new mesh of the shape (empty for MeshShape::None). Out-of-range values are clamped.
Mesh BuildMesh(const MeshParams& params);

// The shared mesh for `params` (built on first use and kept for the life of the process; only the
// values that matter for the shape take part in the key). Null for MeshShape::None.
std::shared_ptr<const Mesh> SharedMesh(const MeshParams& params);

}  // namespace engine
