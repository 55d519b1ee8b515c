#pragma once
// RenderFrame: everything one frame draws, collected from the scene by FrameBuilder
// (engine/render/frame_builder.h) and then consumed by a renderer back end (OpenGL, or the null
// renderer, which stops here). Every vector is kept from frame to frame. The mesh and material
// pointers point into the scene's components: they are good until the scene next changes.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/render_settings.h"
#include "engine/render/screen_draw_list.h"
#include "engine/render/spherical_harmonics.h"
#include "engine/render/sprite_stream.h"
#include "engine/render/texture_names.h"

namespace engine {

class Mesh;
struct Material;

struct MeshDraw {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    float viewDepth = 0.0f;  // distance along the camera's forward [Units: world units]
    int probe = -1;          // index into RenderFrame::probeSamples, or -1
    TextureId texture = 0;
    bool mirrored = false;   // negative determinant: faces wind the other way
    glm::vec4 silhouette{0.0f};  // shown where opaque geometry hides the mesh (alpha 0: never)
    float flash = 0.0f;      // blend toward white [Limit: 0..1]
};

struct PointLightData {
    glm::vec3 position{0.0f};
    float range = 1.0f;
    glm::vec3 color{0.0f};  // colour × intensity
};

struct DirectionalLightData {
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // toward the light, unit length
    glm::vec3 color{0.0f};                   // colour × intensity
};

struct SunData {
    bool present = false;
    DirectionalLightData light;
    bool shadows = false;       // a shadow map is drawn this frame
    float shadowStrength = 0.0f;
    glm::mat4 lightViewProjection{1.0f};
    float texelSize = 0.0f;     // world size of one shadow-map texel [Units: world units]
};

struct RenderStats {
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int shadowCasters = 0;
    int pointLights = 0;
    int decals = 0;
    int particles = 0;
    int trailSegments = 0;
    int glyphs = 0;
    int overlayQuads = 0;
    // Filled by the GL back end.
    int drawCalls = 0;
    long long triangles = 0;
};

struct RenderFrame {
    static constexpr int kMaxExtraDirectional = 2;

    int width = 1;
    int height = 1;
    // Where the frame goes: 0 the screen, else the render texture of that name (TextureNames id;
    // engine/render/render_texture.h). A texture frame has no overlay.
    TextureId target = 0;
    bool hasCamera = false;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    RenderEnvironment environment;

    SunData sun;
    std::vector<DirectionalLightData> directionalLights;  // besides the sun, at most 2
    std::vector<PointLightData> pointLights;              // nearest first, at most 8

    std::vector<MeshDraw> opaque;         // front to back
    // Opaque meshes with a silhouette, front to back: drawn after the rest of the opaque world, first
    // as their silhouette where that world hides them, then as themselves.
    std::vector<MeshDraw> silhouetted;
    std::vector<MeshDraw> transparent;    // back to front
    std::vector<MeshDraw> shadowCasters;
    std::vector<SphericalHarmonicsL2> probeSamples;

    SpriteStream decals;   // world space, after the opaque meshes
    SpriteStream effects;  // world space, after the transparent meshes: particles, trails, text
    ScreenDrawList overlay;

    RenderStats stats;
};

}  // namespace engine
