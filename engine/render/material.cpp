/*
 * Binds the material's fields by name and, after a read, reports bad values to the binder without
 * correcting them.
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
    b("surface", surface);
    b("surfaceScale", surfaceScale);
    b("sideShade", sideShade);
    if (b.Reading()) {
        // Stops at the first bad channel, so (2, -1, 0, 1) gives one report, not two.
        for (int i = 0; i < 4; ++i)
            if (color[i] < 0.0f || color[i] > 1.0f) {
                b.Problem("color", "colour components must be between 0 and 1");
                break;
            }
        if (emission.x < 0.0f || emission.y < 0.0f || emission.z < 0.0f)
            b.Problem("emission", "emission must not be negative");
        // The negated test also catches NaN, for which every ordered comparison is false.
        if (!(surfaceScale > 0.0f)) b.Problem("surfaceScale", "the surface pattern's size must be above 0");
        if (!(sideShade >= 0.0f && sideShade <= 1.0f)) b.Problem("sideShade", "side shade must be between 0 and 1");
        std::string normalized, problem;
        // An empty path skips the check; the normalized form is discarded after it.
        if (!texture.empty() && !ContentPaths::Normalize(texture, normalized, problem)) b.Problem("texture", problem);
    }
}

}  // namespace engine
