#pragma once
// Built-in textures, drawn by code so the game needs no image files: particle discs, the blob
// shadow disc and the blood-splat atlas. All are white with the shape in the alpha channel (the
// draw colour tints them). Deterministic: the same pixels on every run.
#include "engine/render/image.h"

namespace engine {

// Round particle with a soft falloff to the edge. 64 × 64.
Image MakeSoftCircleImage();
// Round particle with a crisp (anti-aliased) edge. 64 × 64.
Image MakeCircleImage();
// Blob shadow: solid core, soft rim. 64 × 64.
Image MakeSoftDiscImage();
// Four splash shapes in 2 × 2 tiles (tile 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right).
// 256 × 256.
Image MakeSplatAtlasImage();

}  // namespace engine
