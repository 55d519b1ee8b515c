/*
 * Binds a material's fields by name and, when reading, reports values out of range or a texture
 * path that does not normalize.
 */
#include "engine/render/material.h"

#include "engine/assets/content_paths.h"
#include "engine/core/binder.h"

namespace engine {

void Material::Fields(Binder& b) {
    b("color", color);
    b("emission", emission);
    b("texture", texture);
    b("unlit", unlit);
    b("castShadows", castShadows);
    b("receiveShadows", receiveShadows);
    b("useProbes", useProbes);
    if (b.Reading()) {
        for (int i = 0; i < 4; ++i)
            if (color[i] < 0.0f || color[i] > 1.0f) {
                // One report covers the whole colour, hence the break after the first bad
                // component.
                b.Problem("color", "colour components must be between 0 and 1");
                break;
            }
        if (emission.x < 0.0f || emission.y < 0.0f || emission.z < 0.0f)
            b.Problem("emission", "emission must not be negative");
        std::string normalized, problem;
        // Only the verdict is used: `texture` keeps the path as authored. An empty path means no
        // texture and is not checked.
        if (!texture.empty() && !ContentPaths::Normalize(texture, normalized, problem)) b.Problem("texture", problem);
    }
}

}  // namespace engine
