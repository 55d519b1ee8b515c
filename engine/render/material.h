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
// "useProbes", "surface", "surfaceScale", "sideShade".
//
// "surface" lays a pattern drawn by the lit shader over the colour, in world space and projected
// along the face's dominant axis, so pieces of any size tile seamlessly and no image is needed:
// "tiles" (square tiles with grout), "flagstones" (stones in offset courses), "moss" (flagstones
// grown over with moss, most on floors and wall feet) and "cracked" (dark rock split by glowing
// cracks). "surfaceScale" is the pattern's cell size in metres. "sideShade" darkens the
// near-vertical faces by that fraction, so the edge of a raised floor reads as a drop and not as
// more floor; sloped faces of a patterned surface also show treads across the slope.
#include <span>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Binder;

// A pattern the lit shader draws over a material's colour (values are the shader's codes).
enum class SurfacePattern { None, Tiles, Flagstones, Moss, Cracked };

inline std::span<const char* const> EnumNames(SurfacePattern*) {
    static const char* const names[] = {"none", "tiles", "flagstones", "moss", "cracked"};
    return names;
}

struct Material {
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};  // linear RGBA [Limit: 0..1]
    glm::vec3 emission{0.0f};                 // added light [Limit: >= 0]
    std::string texture;                      // content path ("textures/stone.png"); empty: none
    bool unlit = false;
    bool castShadows = true;
    bool receiveShadows = true;
    bool useProbes = false;  // ambient from the scene's light probes instead of the flat ambient
    SurfacePattern surface = SurfacePattern::None;
    float surfaceScale = 1.0f;  // pattern cell size in metres [Limit: > 0]
    float sideShade = 0.0f;     // darkening of near-vertical faces [Limit: 0..1]

    bool Transparent() const { return color.a < 0.999f; }
    void Fields(Binder& b);

    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace engine
