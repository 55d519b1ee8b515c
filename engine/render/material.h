#pragma once
// Material: how a mesh's surface looks.
//
// Lit surfaces are Lambert-shaded by the sun and the point lights, over an ambient term (the
// scene's sky/ground ambient, or the nearest light probes for `useProbes`), with a faint rim
// light that keeps silhouettes readable. Unlit surfaces show their colour as it is. Emission is
// added on top in both cases (glowing pickups, hazards). A colour alpha below 1 makes the surface
// transparent: it is drawn after the opaque world, back to front, and casts no shadow.
//
// Authored fields (flat in a MeshRenderer, or as a nested object where a component holds a
// material): "color" [r, g, b, a], "emission" [r, g, b], "texture" (content path of a PNG,
// multiplied with the colour; empty: none), "unlit", "castShadows", "receiveShadows",
// "useProbes".
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Binder;

struct Material {
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};  // linear RGBA [Limit: 0..1]
    glm::vec3 emission{0.0f};                 // added light [Limit: >= 0]
    std::string texture;                      // content path ("textures/stone.png"); empty: none
    bool unlit = false;
    bool castShadows = true;
    bool receiveShadows = true;
    bool useProbes = false;  // ambient from the scene's light probes instead of the flat ambient

    bool Transparent() const { return color.a < 0.999f; }
    void Fields(Binder& b);

    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace engine
