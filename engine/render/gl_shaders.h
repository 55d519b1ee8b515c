#pragma once
// The GLSL 3.30 programs of the GL renderer, and compiling them.
//  - Lit: meshes. Lambert from the sun (with its shadow map), up to two more directional lights
//    and up to eight point lights, over hemisphere or light-probe ambient, a faint rim, emission
//    and fog. Unlit materials skip the lighting.
//  - Sprite: textured, vertex-coloured triangles (decals, particles, trails, text, overlay),
//    optionally fogged; font atlases give coverage in their red channel.
//  - Depth: positions only, for the shadow map.
// Only engine/render/gl_*.cpp include this (with <epoxy/gl.h> before it).
#include <string>

namespace engine::gl {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;

// Links a program from two stages; 0 (and `error`, with the compiler's log) on failure.
unsigned int BuildProgram(const char* name, const char* vertex, const char* fragment, std::string& error);

}  // namespace engine::gl
