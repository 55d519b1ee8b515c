/*
 * Turns a RenderFrame into OpenGL draw calls, for the screen or for a render texture that meshes
 * and sprites can show. Create checks the context and runs Impl::Init, which builds the programs,
 * built-in textures and shared buffers. Draw then runs the passes in order: shadow map, opaque
 * meshes, silhouettes, decals, transparent meshes, effects, overlay. Meshes, file textures, fonts
 * and targets reach the GPU when first needed and are cached in Impl. The passes share GL state
 * such as the bound program, depth mask, blending and active texture unit, so moving one affects
 * those after it. The GL context must be current for every call, destruction included.
 */
#include <epoxy/gl.h>

#include "engine/render/gl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/assets/content_paths.h"
#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_texture.h"

namespace engine {

namespace {

// Lighting constants of the look.
constexpr float kRimStrength = 0.22f;
constexpr float kShadowBias = 0.0004f;
// GPU copies of meshes not drawn for this many frames are released (checked now and then).
constexpr long long kMeshIdleFrames = 600;
// Idle meshes go at the first sweep after the limit, not at the limit itself: one last used in
// frame 100 passes 600 idle frames at 701 and is released at 720, the next multiple of 120.
constexpr long long kSweepEvery = 120;

// One mesh's GPU copy, keyed by mesh id in Impl::meshes. `version` is the Mesh::Version() last
// uploaded, and a mismatch makes Upload send the data again; `lastUsed` is the frameIndex of its
// latest draw, which SweepMeshes reads. A zero `vao` means nothing has been created yet.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::uint32_t version = 0;
    long long lastUsed = 0;
};

// Uploads an RGBA image whose first row is the top one and returns a texture the caller must
// delete. It is left bound on whichever texture unit is active, so callers in the middle of a
// frame select unit 0 first to keep the shadow map on unit 1.
GLuint MakeTexture(const Image& topDown, bool mipmaps, bool repeat) {
    // A copy, because the flip below works in place and the caller's image must stay as it is.
    Image img = topDown;
    img.FlipRows();  // GL's rows start at the bottom: texture v then runs up the picture
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // A mipmap filter on a texture without mipmap levels would make it incomplete, so the filter
    // has to follow `mipmaps`.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

// One opaque white texel, bound wherever a draw has no texture of its own and used in place of
// files that fail to load.
Image WhiteImage() {
    Image img;
    img.width = img.height = 1;
    img.pixels = {255, 255, 255, 255};
    return img;
}

Image ClearImage() {
    Image img;
    img.width = img.height = 1;
    img.pixels = {0, 0, 0, 0};
    return img;
}

// A render texture: drawn (multisampled when asked, then resolved) into `texture`.
struct TextureTarget {
    // These three stay 0 when the target is drawn without multisampling; Draw then renders
    // straight into `fbo`.
    GLuint msFbo = 0, msColor = 0, msDepth = 0;  // multisampled target (samples > 0)
    // `depth` exists only without multisampling, because otherwise `fbo` just receives the
    // resolved colours and needs no depth.
    GLuint fbo = 0, texture = 0, depth = 0;      // the texture the interface shows
    int width = 0, height = 0, samples = 0;

    // Deletes the GL objects and returns every field to its default, so a zero `fbo` marks the
    // target as empty and a second call does no harm. GL ignores the name 0 in the delete calls,
    // so a half-filled target can be released too.
    void Release() {
        const GLuint fbos[] = {msFbo, fbo};
        const GLuint rbs[] = {msColor, msDepth, depth};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(3, rbs);
        if (texture) glDeleteTextures(1, &texture);
        *this = TextureTarget{};
    }
};

}  // namespace

// The GL state behind GlRenderer. Everything here is created and deleted with the same context
// current, and the names it holds are owned by this object.
struct GlRenderer::Impl {
    Options options;
    std::filesystem::path contentRoot;

    GLuint lit = 0, sprite = 0, depth = 0;
    // Uniform locations of the lit program. Init fills this struct by position, so the fields and
    // Init's list must keep the same order: a field inserted in only one of them shifts all that
    // follow. A uniform the linker dropped has location -1, which glUniform calls ignore.
    struct {
        GLint model, normalMatrix, viewProjection, color, emission, flags, cameraPosition, ambientSky, ambientGround,
            sh, rimStrength, sunDirection, sunColor, shadowOn, lightViewProjection, shadowStrength,
            shadowNormalOffset, shadowBias, directionalCount, directionalDirection, directionalColor, pointCount,
            pointPositionRange, pointColor, fogMode, fogParams, fogColor, instanced;
    } litU{};
    // The lit program's flash amount for one-by-one draws (a struck body blends toward white);
    // batched draws carry theirs in the instance's emission .w.
    GLint flashU = -1;
    // Filled by position in Init as well, like litU.
    struct {
        GLint viewProjection, coverage, additive, cameraPosition, fogMode, fogParams, fogColor;
    } spriteU{};
    struct {
        GLint pattern, scale, sideShade;
    } surfaceU{};
    GLint depthViewProjection = -1;

    // Batches: draws of one mesh (and, for the lit pass, one texture, lighting flags and winding)
    // go out as one instanced call. Per instance: the model matrix, the probe light and the
    // material's colours.
    struct Instance {
        // The layout is read by BindInstances through offsetof: the matrix takes attributes 3 to
        // 6, `sh` 7 to 13, and `color` and `emission` 14 and 15. With tightly packed glm types an
        // instance is 64 + 112 + 16 + 16 = 208 bytes.
        glm::mat4 model;
        float sh[28];  // the nine probe colours, packed; the last float is padding
        glm::vec4 color;
        glm::vec4 emission;
    };
    GLuint instanceVbo = 0;
    // The capacity allocated for instanceVbo, not the bytes in use. It only grows.
    std::size_t instanceBytes = 0;
    std::vector<std::uint32_t> batchOrder;  // the draws' indices, batch by batch
    std::vector<Instance> instances;        // in batchOrder

    // Node-based, so the pointers Upload returns stay valid while other meshes are added; only
    // SweepMeshes erases entries.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    GLuint white = 0, softCircle = 0, circle = 0, softDisc = 0, splats = 0;
    std::unordered_map<std::uint64_t, GLuint> fontTextures;
    // Files that failed to load are kept here as `white`, so several ids may share one GL name.
    std::unordered_map<TextureId, GLuint> fileTextures;
    std::unordered_map<TextureId, TextureTarget> textureTargets;
    GLuint clear = 0;  // shown for a render texture no camera drew yet

    GLuint spriteVao = 0, spriteVbo = 0;
    std::size_t spriteBytes = 0;

    // These stay 0 when `samples` is 0, and the world is then drawn straight into resolveFbo.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;      // multisampled target
    // Holds the finished screen frame in both cases; presenting and ReadPixels both read from
    // here. `resolveDepth` exists only without multisampling.
    GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;  // single-sampled picture
    // The count in use after the driver's limit was applied: 0 means no multisampling, and 1 never
    // occurs.
    int samples = 0;
    int targetW = 0, targetH = 0;

    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;

    // Counts screen frames only; drawing into a render texture does not advance it. Mesh idle
    // times are measured in it.
    long long frameIndex = 0;
    // Set once a screen frame is complete, so that ReadPixels can refuse before there is a
    // picture.
    bool drawn = false;
    // Points at the current frame's stats during Draw and is null otherwise. The drawing helpers
    // write through it unchecked, so they may run only inside Draw.
    RenderStats* stats = nullptr;

    ~Impl();
    bool Init(std::string& error);
    void EnsureTargets(int w, int h);
    void ReleaseTargets();
    void EnsureShadowMap(int size);
    TextureTarget& EnsureTextureTarget(TextureId id, int w, int h);
    const GpuMesh* Upload(const Mesh& mesh);
    void SweepMeshes();
    GLuint FileTexture(TextureId id);
    // The lit program's surface pattern uniforms for `m` (none for the default material).
    void SetSurface(const Material& m) const;
    GLuint FontTexture(const Font& font);
    GLuint SpriteTextureFor(const SpriteKey& key);

    void SetFrameUniforms(const RenderFrame& frame, bool shadowReady);
    void SetSpriteFog(const RenderFrame& frame, bool fog);
    void DrawShadowMap(const RenderFrame& frame);
    // `batched`: as instanced batches in any order (opaque); otherwise one by one in list order.
    void DrawMeshes(const RenderFrame& frame, const std::vector<MeshDraw>& draws, bool batched);
    // Orders `draws` into batches and uploads their instances; `shadow`: batches by mesh alone.
    void PrepareBatches(const RenderFrame& frame, const std::vector<MeshDraw>& draws, bool shadow);
    // Decides where a batch ends. PrepareBatches sorts by the same criteria, so a change here
    // needs the matching change there.
    static bool SameBatch(const MeshDraw& a, const MeshDraw& b, bool shadow);
    // Points the bound mesh's instance attributes at the instances from `first` on.
    void BindInstances(std::size_t first, bool probes);
    void SetMaterial(const RenderFrame& frame, const MeshDraw& d, bool instanced);
    void DrawSilhouettes(const RenderFrame& frame);
    void DrawSprites(const SpriteStream& stream, bool screen);
};

// Also cleans up after an Init that failed halfway: names never created are still 0, and those are
// either skipped or ignored by GL.
GlRenderer::Impl::~Impl() {
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : fontTextures) glDeleteTextures(1, &t);
    // Failed files all map to `white`, which is deleted with the built-in textures below. The set
    // leaves it out and keeps a shared name from being deleted twice.
    std::unordered_set<GLuint> files;
    for (auto& [id, t] : fileTextures)
        if (t != white) files.insert(t);
    for (GLuint t : files) glDeleteTextures(1, &t);
    for (auto& [id, t] : textureTargets) t.Release();
    const GLuint builtIn[] = {white, softCircle, circle, softDisc, splats, shadowTexture, clear};
    glDeleteTextures(7, builtIn);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    ReleaseTargets();
    if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
    if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
    if (lit) glDeleteProgram(lit);
    if (sprite) glDeleteProgram(sprite);
    if (depth) glDeleteProgram(depth);
}

// Runs once, from Create. Returns false with `error` filled when a program does not build or GL
// reports an error; the destructor then frees whatever was made.
bool GlRenderer::Impl::Init(std::string& error) {
    lit = gl::BuildProgram("lit", gl::kLitVertex, gl::kLitFragment, error);
    if (!lit) return false;
    sprite = gl::BuildProgram("sprite", gl::kSpriteVertex, gl::kSpriteFragment, error);
    if (!sprite) return false;
    depth = gl::BuildProgram("depth", gl::kDepthVertex, gl::kDepthFragment, error);
    if (!depth) return false;

    const auto L = [&](const char* n) { return glGetUniformLocation(lit, n); };
    litU = {L("uModel"),          L("uNormalMatrix"),        L("uViewProjection"),      L("uColor"),
            L("uEmission"),       L("uFlags"),               L("uCameraPosition"),      L("uAmbientSky"),
            L("uAmbientGround"),  L("uSH"),                  L("uRimStrength"),         L("uSunDirection"),
            L("uSunColor"),       L("uShadowOn"),            L("uLightViewProjection"), L("uShadowStrength"),
            L("uShadowNormalOffset"), L("uShadowBias"),      L("uDirectionalCount"),    L("uDirectionalDirection"),
            L("uDirectionalColor"), L("uPointCount"),        L("uPointPositionRange"),  L("uPointColor"),
            L("uFogMode"),        L("uFogParams"),           L("uFogColor"),             L("uInstanced")};
    flashU = L("uFlash");
    // glUniform calls act on the program in use, so the sampler units can only be set after this.
    // Unit 0 is the draw's own texture and unit 1 the shadow map, as Draw binds them.
    glUseProgram(lit);
    glUniform1i(L("uTexture"), 0);
    glUniform1i(L("uShadowMap"), 1);
    surfaceU = {L("uSurface"), L("uSurfaceScale"), L("uSideShade")};
    const auto S = [&](const char* n) { return glGetUniformLocation(sprite, n); };
    spriteU = {S("uViewProjection"), S("uCoverageTexture"), S("uAdditive"), S("uCameraPosition"),
               S("uFogMode"),        S("uFogParams"),       S("uFogColor")};
    glUseProgram(sprite);
    glUniform1i(S("uTexture"), 0);
    depthViewProjection = glGetUniformLocation(depth, "uViewProjection");
    glGenBuffers(1, &instanceVbo);
    glUseProgram(0);

    white = MakeTexture(WhiteImage(), false, true);
    clear = MakeTexture(ClearImage(), false, false);
    softCircle = MakeTexture(MakeSoftCircleImage(), true, false);
    circle = MakeTexture(MakeCircleImage(), true, false);
    softDisc = MakeTexture(MakeSoftDiscImage(), true, false);
    splats = MakeTexture(MakeSplatAtlasImage(), true, false);

    // The VAO records the buffer and layout once. DrawSprites later gives the same buffer name new
    // storage, which leaves these pointers valid.
    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalized: colour bytes 0 to 255 reach the shader as 0.0 to 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);

    // Must exist before EnsureShadowMap, which attaches its texture to it.
    glGenFramebuffers(1, &shadowFbo);
    EnsureShadowMap(std::max(options.shadowMapSize, 1));
    // GL keeps an error flag until it is read, so one check here covers the calls above.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL reported error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

void GlRenderer::Impl::ReleaseTargets() {
    // Names that are 0 in the current mode are ignored by the delete calls.
    const GLuint fbos[] = {sceneFbo, resolveFbo};
    const GLuint rbs[] = {sceneColor, sceneDepth, resolveColor, resolveDepth};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(4, rbs);
    sceneFbo = sceneColor = sceneDepth = resolveFbo = resolveColor = resolveDepth = 0;
    targetW = targetH = 0;
}

// Makes the screen targets match w × h and returns at once when they already do. Leaves
// framebuffer 0 bound, so Draw binds its target afterwards.
void GlRenderer::Impl::EnsureTargets(int w, int h) {
    if (w == targetW && h == targetH && resolveFbo) return;
    ReleaseTargets();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request for 8 samples on a driver that allows 4 gives 4. A request for 1 or less becomes 0
    // below, since one sample would cost a resolve and smooth nothing.
    samples = std::min(options.msaaSamples, static_cast<int>(maxSamples));
    if (samples <= 1) samples = 0;

    glGenFramebuffers(1, &resolveFbo);
    glGenRenderbuffers(1, &resolveColor);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    // Without multisampling the world is drawn into resolveFbo itself, which therefore needs its
    // own depth buffer.
    if (samples == 0) {
        glGenRenderbuffers(1, &resolveDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth);
    } else {
        glGenFramebuffers(1, &sceneFbo);
        glGenRenderbuffers(1, &sceneColor);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("render: no multisampled framebuffer; drawing without anti-aliasing");
            // Clearing the option makes the call below take the single-sample path, so it recurses
            // only once. It also turns multisampling off for every target created later, render
            // textures included.
            options.msaaSamples = 0;
            ReleaseTargets();
            EnsureTargets(w, h);
            // The inner call has already recorded the size and unbound the framebuffer.
            return;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetW = w;
    targetH = h;
}

// Gives the target for render texture `id` at this size, creating or rebuilding it on a size
// change. The reference stays valid while other targets are added, so Draw can hold on to it for
// the frame. A rebuild makes a new GL texture, which is why users look the name up through
// FileTexture at each draw.
TextureTarget& GlRenderer::Impl::EnsureTextureTarget(TextureId id, int w, int h) {
    TextureTarget& t = textureTargets[id];
    if (t.fbo && t.width == w && t.height == h) return t;
    t.Release();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    t.samples = std::min(options.msaaSamples, static_cast<int>(maxSamples));
    if (t.samples <= 1) t.samples = 0;

    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear without mipmaps: only level 0 is ever filled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    // The texture is attached to the single-sampled framebuffer in both modes; with multisampling
    // it receives the resolved picture at the end of Draw.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    if (t.samples == 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    } else {
        glGenFramebuffers(1, &t.msFbo);
        glGenRenderbuffers(1, &t.msColor);
        glGenRenderbuffers(1, &t.msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Without multisampling, then.
            glDeleteFramebuffers(1, &t.msFbo);
            // Only the multisampled parts are dropped. The colour texture and its framebuffer
            // stay, and gain the depth buffer they now need for direct drawing. Unlike in
            // EnsureTargets, options.msaaSamples is left alone, so other targets still try.
            const GLuint rbs[] = {t.msColor, t.msDepth};
            glDeleteRenderbuffers(2, rbs);
            t.msFbo = t.msColor = t.msDepth = 0;
            t.samples = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    t.width = w;
    t.height = h;
    return t;
}

// Makes the shadow texture `size` × `size`. Callers pass at least 1, so a valid depth texture
// exists for unit 1 even when shadows are off.
void GlRenderer::Impl::EnsureShadowMap(int size) {
    if (size == shadowSize && shadowTexture) return;
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of a depth comparison instead of the depth: 1 where the reference
    // is at or before the stored depth. With the linear filter, neighbouring results may be
    // blended, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // The framebuffer has no colour attachment; without these two calls OpenGL 3.3 treats it as
    // incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize = size;
}

// Returns the GPU copy of `mesh`, uploading it when it is new or its version changed, and marks it
// as used in this frame. An up-to-date mesh returns early with no GL calls, so callers must bind
// the VAO themselves.
const GpuMesh* GlRenderer::Impl::Upload(const Mesh& mesh) {
    // Creates an empty entry for an unknown id.
    GpuMesh& g = meshes[mesh.Id()];
    g.lastUsed = frameIndex;
    // `vao` is tested as well because a fresh entry has version 0, which a mesh never uploaded
    // might have too.
    if (g.vao && g.version == mesh.Version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The element buffer binding is stored in the VAO, so later draws and re-uploads get it
        // back just by binding the VAO. The array buffer binding is not, hence the explicit bind
        // in the other branch.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    } else {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(MeshVertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(mesh.Indices().size());
    g.version = mesh.Version();
    return &g;
}

// Called at the end of a screen frame, when no GpuMesh pointer is held any more. A swept mesh that
// is drawn again is simply uploaded anew.
void GlRenderer::Impl::SweepMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frameIndex - it->second.lastUsed > kMeshIdleFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            // erase returns the next entry, so the loop advances only in the other branch.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Resolves a texture id to a GL name: 0 is white, then a render target, then the cache, and
// finally the file, which is loaded here during drawing. Loading binds the new texture on the
// active unit.
GLuint GlRenderer::Impl::FileTexture(TextureId id) {
    if (id == 0) return white;
    // Render targets are looked up first and never cached in fileTextures, because their GL name
    // changes when they are resized.
    if (auto it = textureTargets.find(id); it != textureTargets.end() && it->second.texture) return it->second.texture;
    if (auto it = fileTextures.find(id); it != fileTextures.end()) return it->second;
    const std::string& path = TextureNames::Path(id);
    if (IsRenderTextureName(path)) return clear;  // never a file; drawn once its camera runs
    std::string normalized, problem;
    std::filesystem::path full;
    Image img;
    // Stays white if the path does not resolve or the image does not load.
    GLuint t = white;
    if (!ContentPaths::Resolve(contentRoot, path, normalized, full, problem)) {
        Log::Error("render: texture '" + path + "': " + problem);
    } else if (!Image::Load(full, img, problem)) {
        Log::Error("render: texture '" + path + "': " + problem);
    } else {
        t = MakeTexture(img, true, true);
    }
    // Failures are stored too, so a missing file is logged once and not tried again at every draw.
    fileTextures[id] = t;
    return t;
}

// Uploads a font's atlas the first time its id is seen and reuses it from then on. The rows go up
// in the order the font stores them, without MakeTexture's flip.
GLuint GlRenderer::Impl::FontTexture(const Font& font) {
    if (auto it = fontTextures.find(font.Id()); it != fontTextures.end()) return it->second;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // One byte per texel: with GL's default alignment of 4, an atlas whose width is not a multiple
    // of 4 would be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only the red channel holds data, so DrawSprites sets the coverage uniform for font batches.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasSize(), font.AtlasSize(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.AtlasPixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenerateMipmap(GL_TEXTURE_2D);
    fontTextures[font.Id()] = t;
    return t;
}

// May upload a font or load a file, which binds textures; DrawSprites therefore calls it before
// its own bind takes effect, with unit 0 active.
GLuint GlRenderer::Impl::SpriteTextureFor(const SpriteKey& key) {
    switch (key.texture) {
        case SpriteTexture::White:
            return white;
        case SpriteTexture::SoftCircle:
            return softCircle;
        case SpriteTexture::Circle:
            return circle;
        case SpriteTexture::SoftDisc:
            return softDisc;
        case SpriteTexture::Splats:
            return splats;
        case SpriteTexture::Font:
            return key.font ? FontTexture(*key.font) : white;
        case SpriteTexture::File:
            return FileTexture(key.file);
    }
    return white;
}

// Sends what all lit draws of the frame share. Leaves the lit program in use; the values stay in
// the program, so the later lit passes need not set them again.
void GlRenderer::Impl::SetFrameUniforms(const RenderFrame& f, bool shadowReady) {
    glUseProgram(lit);
    glUniformMatrix4fv(litU.viewProjection, 1, GL_FALSE, glm::value_ptr(f.viewProjection));
    glUniform3fv(litU.cameraPosition, 1, glm::value_ptr(f.cameraPosition));
    const RenderEnvironment& env = f.environment;
    glUniform3f(litU.ambientSky, env.ambientColor.r, env.ambientColor.g, env.ambientColor.b);
    glUniform3f(litU.ambientGround, env.ambientGroundColor.r, env.ambientGroundColor.g, env.ambientGroundColor.b);
    glUniform1f(litU.rimStrength, kRimStrength);
    // Without a sun the colour is black, so sunlight adds nothing whatever its direction holds.
    const glm::vec3 sunColor = f.sun.present ? f.sun.light.color : glm::vec3(0.0f);
    glUniform3fv(litU.sunDirection, 1, glm::value_ptr(f.sun.light.direction));
    glUniform3fv(litU.sunColor, 1, glm::value_ptr(sunColor));
    glUniform1i(litU.shadowOn, shadowReady ? 1 : 0);
    glUniformMatrix4fv(litU.lightViewProjection, 1, GL_FALSE, glm::value_ptr(f.sun.lightViewProjection));
    glUniform1f(litU.shadowStrength, f.sun.shadowStrength);
    // One and a half shadow texels: a texel size of 0.02 gives an offset of 0.03. A coarser shadow
    // map thus gets a larger offset.
    glUniform1f(litU.shadowNormalOffset, f.sun.texelSize * 1.5f);
    glUniform1f(litU.shadowBias, kShadowBias);
    // Sized for two directional lights; any beyond the first two are dropped. Both slots are sent
    // each time, and unused ones are zero.
    glm::vec3 dirs[2]{}, dirColors[2]{};
    const int dirCount = static_cast<int>(std::min<std::size_t>(f.directionalLights.size(), 2));
    for (int i = 0; i < dirCount; ++i) {
        dirs[i] = f.directionalLights[static_cast<std::size_t>(i)].direction;
        dirColors[i] = f.directionalLights[static_cast<std::size_t>(i)].color;
    }
    glUniform1i(litU.directionalCount, dirCount);
    glUniform3fv(litU.directionalDirection, 2, glm::value_ptr(dirs[0]));
    glUniform3fv(litU.directionalColor, 2, glm::value_ptr(dirColors[0]));
    glm::vec4 pr[8]{};
    glm::vec3 pc[8]{};
    // At most eight point lights, the first in the list. Raising the limit means changing the two
    // arrays, this clamp and the upload counts together.
    const int pointCount = static_cast<int>(std::min<std::size_t>(f.pointLights.size(), 8));
    for (int i = 0; i < pointCount; ++i) {
        const PointLightData& p = f.pointLights[static_cast<std::size_t>(i)];
        pr[i] = glm::vec4(p.position, p.range);
        pc[i] = p.color;
    }
    glUniform1i(litU.pointCount, pointCount);
    glUniform4fv(litU.pointPositionRange, 8, glm::value_ptr(pr[0]));
    glUniform3fv(litU.pointColor, 8, glm::value_ptr(pc[0]));
    glUniform1i(litU.fogMode, static_cast<int>(env.fog));
    glUniform3f(litU.fogParams, env.fogStart, env.fogEnd, env.fogDensity);
    glUniform3f(litU.fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
}

// The sprite program must already be in use. With `fog` false the mode is sent as 0, which is how
// the screen overlay avoids the world's fog left from the decals.
void GlRenderer::Impl::SetSpriteFog(const RenderFrame& f, bool fog) {
    const RenderEnvironment& env = f.environment;
    glUniform3fv(spriteU.cameraPosition, 1, glm::value_ptr(f.cameraPosition));
    glUniform1i(spriteU.fogMode, fog ? static_cast<int>(env.fog) : 0);
    glUniform3f(spriteU.fogParams, env.fogStart, env.fogEnd, env.fogDensity);
    glUniform3f(spriteU.fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
}

// Fills the shadow map from the sun's view. It leaves its framebuffer, viewport, depth test and
// disabled culling behind, so Draw sets those again for the main passes.
void GlRenderer::Impl::DrawShadowMap(const RenderFrame& f) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // glClear obeys the depth mask, so writing has to be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Both sides cast: thin and open meshes (planes) shadow too. The offset keeps lit faces
    // from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth);
    glUniformMatrix4fv(depthViewProjection, 1, GL_FALSE, glm::value_ptr(f.sun.lightViewProjection));
    PrepareBatches(f, f.shadowCasters, true);
    // Each turn draws one run of equal meshes. If draws 2, 5 and 0 share a mesh and 1 does not,
    // batchOrder {2, 5, 0, 1} gives a call with start 0 and count 3, then one with start 3 and
    // count 1.
    for (std::size_t start = 0; start < batchOrder.size();) {
        const MeshDraw& d = f.shadowCasters[batchOrder[start]];
        std::size_t end = start + 1;
        while (end < batchOrder.size() && SameBatch(d, f.shadowCasters[batchOrder[end]], true)) ++end;
        const GpuMesh* g = Upload(*d.mesh);
        glBindVertexArray(g->vao);
        // No probe light is needed for depth, and passing false also switches off probe attributes
        // an earlier lit pass may have left enabled on this VAO.
        BindInstances(start, false);
        const auto count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats->drawCalls;
        // Counted per instance: 36 indices drawn 10 times add 120 triangles.
        stats->triangles += g->indexCount / 3 * count;
        start = end;
    }
    // Otherwise the offset would shift the depths of the main pass as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Needs the lit program in use. The values persist between draws, which is why DrawMeshes resets
// them with a default Material when done.
void GlRenderer::Impl::SetSurface(const Material& m) const {
    glUniform1i(surfaceU.pattern, static_cast<int>(m.surface));
    glUniform1f(surfaceU.scale, m.surfaceScale);
    glUniform1f(surfaceU.sideShade, m.sideShade);
}

bool GlRenderer::Impl::SameBatch(const MeshDraw& a, const MeshDraw& b, bool shadow) {
    if (a.mesh != b.mesh) return false;
    if (shadow) return true;
    // These reach the shader as uniforms or GL state set once per batch, so they must agree.
    // Colour, emission, flash and probe values may differ because each instance carries its own;
    // for probes it only matters whether there is one.
    return a.texture == b.texture && a.material->unlit == b.material->unlit &&
           a.material->receiveShadows == b.material->receiveShadows && (a.probe >= 0) == (b.probe >= 0) &&
           a.mirrored == b.mirrored && a.material->surface == b.material->surface &&
           a.material->surfaceScale == b.material->surfaceScale && a.material->sideShade == b.material->sideShade;
}

// Fills `batchOrder` and `instances` in parallel, so entry k of both describes the same draw and a
// batch is a contiguous range. Each call replaces the previous contents; a pass must finish
// drawing before the next one prepares its batches.
void GlRenderer::Impl::PrepareBatches(const RenderFrame& f, const std::vector<MeshDraw>& draws, bool shadow) {
    batchOrder.resize(draws.size());
    for (std::size_t i = 0; i < draws.size(); ++i) batchOrder[i] = static_cast<std::uint32_t>(i);
    // Batch by batch, each in list order (the index breaks ties: no stable sort, which may allocate).
    std::sort(batchOrder.begin(), batchOrder.end(), [&](std::uint32_t x, std::uint32_t y) {
        const MeshDraw& a = draws[x];
        const MeshDraw& b = draws[y];
        // std::less orders unrelated pointers consistently, which a plain < does not guarantee.
        // The order by address has no meaning beyond bringing equal meshes together.
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        if (!shadow) {
            if (a.texture != b.texture) return a.texture < b.texture;
            // For the flags, false sorts before true: when they differ, a comes first exactly if
            // b's is set.
            if (a.material->unlit != b.material->unlit) return b.material->unlit;
            if (a.material->receiveShadows != b.material->receiveShadows) return b.material->receiveShadows;
            // Exactly one of the two is negative here, so this puts draws without a probe first.
            // The probe numbers themselves are not compared, or each probe would split the batch.
            if ((a.probe >= 0) != (b.probe >= 0)) return a.probe < b.probe;
            if (a.mirrored != b.mirrored) return b.mirrored;
            if (a.material->surface != b.material->surface) return a.material->surface < b.material->surface;
            if (a.material->surfaceScale != b.material->surfaceScale)
                return a.material->surfaceScale < b.material->surfaceScale;
            if (a.material->sideShade != b.material->sideShade) return a.material->sideShade < b.material->sideShade;
        }
        return x < y;
    });
    instances.resize(draws.size());
    for (std::size_t k = 0; k < batchOrder.size(); ++k) {
        const MeshDraw& d = draws[batchOrder[k]];
        Instance& instance = instances[k];
        instance.model = d.model;
        instance.color = d.material->color;
        instance.emission = glm::vec4(d.material->emission, d.flash);
        // Copies nine colours of three floats as one run of 27, so the coefficients must be
        // tightly packed. Without a probe `sh` keeps old contents, which go unread because
        // BindInstances disables those attributes.
        if (!shadow && d.probe >= 0)
            std::memcpy(instance.sh, &f.probeSamples[static_cast<std::size_t>(d.probe)].coefficients[0].x,
                        sizeof(float) * 27);
    }
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const std::size_t bytes = instances.size() * sizeof(Instance);
    // Growth at least doubles, so a slowly rising count does not reallocate each frame: with room
    // for 10 instances (2080 bytes), needing 11 (2288) allocates 4160.
    if (bytes > instanceBytes) instanceBytes = std::max(bytes, instanceBytes * 2);
    // Fresh storage each time lets draws already queued, such as the shadow pass, keep reading the
    // old data without making this upload wait.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes), nullptr, GL_STREAM_DRAW);  // orphan
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// The mesh's VAO must be bound, since it stores these attributes. OpenGL 3.3 has no base-instance
// draw, so a batch starts at `first` by moving the pointers: with 208-byte instances, first = 3
// starts at byte 624.
void GlRenderer::Impl::BindInstances(std::size_t first, bool probes) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const std::size_t base = first * sizeof(Instance);
    // A mat4 attribute takes four consecutive locations, one for each column.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
        // Divisor 1 steps the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(3 + c, 1);
    }
    for (GLuint c = 0; c < 2; ++c) {
        glEnableVertexAttribArray(14 + c);
        glVertexAttribPointer(14 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, color) + c * sizeof(glm::vec4)));
        glVertexAttribDivisor(14 + c, 1);
    }
    // The 27 floats are spread over seven vec4s without regard to colour borders: the red of
    // colour 5 is float 15, which is the w of attribute 7 + 3 = 10.
    for (GLuint c = 0; c < 7; ++c) {
        if (!probes) {
            // An earlier batch of the same mesh may have had probes and left these enabled in the
            // VAO.
            glDisableVertexAttribArray(7 + c);
            continue;
        }
        glEnableVertexAttribArray(7 + c);
        glVertexAttribPointer(7 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, sh) + c * sizeof(glm::vec4)));
        glVertexAttribDivisor(7 + c, 1);
    }
}

// Sets the state of one draw, or of a whole batch with `d` as its first member. The lit program
// must be in use. Only what SameBatch compares is valid for the whole batch; the rest comes from
// the instances.
void GlRenderer::Impl::SetMaterial(const RenderFrame& f, const MeshDraw& d, bool instanced) {
    const Material& m = *d.material;
    // A mirroring transform reverses the winding on screen, so the front face is swapped;
    // otherwise culling would remove the visible sides.
    glFrontFace(d.mirrored ? GL_CCW : GL_CW);
    glUniform4fv(litU.color, 1, glm::value_ptr(m.color));
    glUniform3fv(litU.emission, 1, glm::value_ptr(m.emission));
    glUniform1f(flashU, instanced ? 0.0f : d.flash);
    // A bit set for the lit shader: 1 unlit, 2 receives shadows, 4 has probe light. A lit mesh
    // that receives shadows and has a probe gets 2 + 4 = 6.
    int flags = 0;
    if (m.unlit) flags |= 1;
    if (m.receiveShadows) flags |= 2;
    if (d.probe >= 0) {
        flags |= 4;
        if (!instanced)
            glUniform3fv(litU.sh, 9, &f.probeSamples[static_cast<std::size_t>(d.probe)].coefficients[0].x);
    }
    glUniform1i(litU.flags, flags);
    SetSurface(m);
    // Selected before FileTexture runs, because loading a file binds it on the active unit and
    // would otherwise displace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.texture ? FileTexture(d.texture) : white);
}

// Draws `draws` with the frame uniforms already set. Depth, blending and culling are the caller's
// choice, so the same code serves the opaque, silhouetted and transparent lists.
void GlRenderer::Impl::DrawMeshes(const RenderFrame& f, const std::vector<MeshDraw>& draws, bool batched) {
    glUseProgram(lit);
    glUniform1i(litU.instanced, batched ? 1 : 0);
    if (batched) {
        PrepareBatches(f, draws, false);
        for (std::size_t start = 0; start < batchOrder.size();) {
            const MeshDraw& d = draws[batchOrder[start]];
            std::size_t end = start + 1;
            while (end < batchOrder.size() && SameBatch(d, draws[batchOrder[end]], false)) ++end;
            // Before BindInstances, because an upload binds the mesh's own VAO and vertex buffer.
            const GpuMesh* g = Upload(*d.mesh);
            SetMaterial(f, d, true);
            glBindVertexArray(g->vao);
            BindInstances(start, d.probe >= 0);
            const auto count = static_cast<GLsizei>(end - start);
            glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, count);
            ++stats->drawCalls;
            stats->triangles += g->indexCount / 3 * count;
            start = end;
        }
        SetSurface(Material{});
        // Back to GL's default winding, so nothing drawn later depends on the last mesh.
        glFrontFace(GL_CCW);
        return;
    }
    // The list order is kept, which transparent meshes need: they arrive back to front and blend
    // over what is already there.
    for (const MeshDraw& d : draws) {
        const GpuMesh* g = Upload(*d.mesh);
        SetMaterial(f, d, false);
        glUniformMatrix4fv(litU.model, 1, GL_FALSE, glm::value_ptr(d.model));
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling: a
        // mesh stretched by 2 along x has its normals' x halved. The matrix must be invertible.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix3fv(litU.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glBindVertexArray(g->vao);
        // The instance attributes a batch left on this mesh are not read one by one.
        for (GLuint a = 3; a < 16; ++a) glDisableVertexAttribArray(a);
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats->drawCalls;
        stats->triangles += g->indexCount / 3;
    }
    SetSurface(Material{});  // later lit draws (silhouettes) are plain
    glFrontFace(GL_CCW);
}

// The silhouetted meshes where the opaque world drawn so far hides them (the depth test passes
// behind it), flat and unlit in their silhouette colour, writing no depth; then the meshes
// themselves as usual. A character's own limbs never hide it: it is not in the depth yet.
void GlRenderer::Impl::DrawSilhouettes(const RenderFrame& f) {
    // Returns before touching any state, so the caller's opaque settings still hold.
    if (f.silhouetted.empty()) return;
    glUseProgram(lit);
    glUniform1i(litU.instanced, 0);
    // Passes only where something nearer is already in the depth buffer. Over the cleared
    // background, at depth 1, it never passes, so no silhouette shows against the empty sky.
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white);
    const glm::vec3 noEmission(0.0f);
    glUniform3fv(litU.emission, 1, glm::value_ptr(noEmission));
    glUniform1i(litU.flags, 1);  // unlit
    glUniform1f(flashU, 0.0f);
    for (const MeshDraw& d : f.silhouetted) {
        const GpuMesh* g = Upload(*d.mesh);
        // Set here because this pass does without SetMaterial, which normally handles the winding.
        glFrontFace(d.mirrored ? GL_CCW : GL_CW);
        glUniformMatrix4fv(litU.model, 1, GL_FALSE, glm::value_ptr(d.model));
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix3fv(litU.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(litU.color, 1, glm::value_ptr(d.silhouette));
        glBindVertexArray(g->vao);
        for (GLuint a = 3; a < 16; ++a) glDisableVertexAttribArray(a);  // no batch's instances here
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats->drawCalls;
        stats->triangles += g->indexCount / 3;
    }
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Back to the opaque pass's settings, so the draw below tests and writes depth normally.
    // Decals and transparent meshes rely on these too.
    glDepthFunc(GL_LEQUAL);
    DrawMeshes(f, f.silhouetted, false);
}

// Uploads the whole stream and draws it batch by batch in stream order. The caller has the sprite
// program in use with its view projection and fog set, and chooses the depth state. `screen` lets
// batches use their clip rectangles, which are in pixels.
void GlRenderer::Impl::DrawSprites(const SpriteStream& stream, bool screen) {
    if (stream.Vertices().empty()) return;
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    // The buffer is shared by all streams of a frame, and each call replaces its storage so that
    // earlier draws keep their vertices. Capacity grows as for the instances.
    const std::size_t bytes = stream.Vertices().size() * sizeof(SpriteVertex);
    if (bytes > spriteBytes) {
        spriteBytes = std::max(bytes, spriteBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteBytes), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteBytes), nullptr, GL_STREAM_DRAW);  // orphan
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), stream.Vertices().data());
    glActiveTexture(GL_TEXTURE0);
    for (const SpriteBatch& b : stream.Batches()) {
        // Additive sprites add their colour and leave the target's alpha alone. The others build
        // alpha up as coverage: 0.5 over an empty texel gives 0.5, and another 0.5 on top gives
        // 0.75, which matters for see-through render textures.
        const bool additive = b.key.blend == SpriteBlend::Additive;
        if (additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(spriteU.additive, additive ? 1 : 0);
        glUniform1i(spriteU.coverage, b.key.texture == SpriteTexture::Font ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, SpriteTextureFor(b.key));
        if (screen && b.key.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(b.key.clip.x)), static_cast<GLint>(std::floor(b.key.clip.y)),
                      static_cast<GLsizei>(std::ceil(b.key.clip.width)), static_cast<GLsizei>(std::ceil(b.key.clip.height)));
        } else {
            // Each batch sets or clears the scissor, so a clip never carries over to the next one.
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats->drawCalls;
        stats->triangles += b.count / 3;
    }
    // The scissor also limits glClear and blits, so it must not outlive the overlay.
    glDisable(GL_SCISSOR_TEST);
}

// ---- GlRenderer ----

GlRenderer::GlRenderer(const Options& options)
    : Renderer(options.width, options.height), _impl(std::make_unique<Impl>()) {
    _impl->options = options;
    SetShadowMapSize(options.shadowMapSize);
}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
GlRenderer::~GlRenderer() = default;

// Returns null with `error` filled on failure. The context is checked first because the version
// query needs one.
std::unique_ptr<GlRenderer> GlRenderer::Create(const Options& options, std::string& error) {
    if (!SDL_GL_GetCurrentContext()) {
        error = "no current OpenGL context (open a Window first)";
        return nullptr;
    }
    // epoxy gives the version as major × 10 + minor, so 33 stands for 3.3.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed";
        return nullptr;
    }
    std::unique_ptr<GlRenderer> r(new GlRenderer(options));
    r->_impl->contentRoot = options.contentRoot;
    // An empty option means the content root is searched for.
    if (r->_impl->contentRoot.empty()) r->_impl->contentRoot = ContentPaths::FindRoot().path;
    // On failure `r` goes out of scope, and Impl's destructor frees what Init had made.
    if (!r->_impl->Init(error)) return nullptr;
    return r;
}

// No GL work here: the targets follow the frame's own size at the next Draw.
void GlRenderer::Resize(int width, int height) { Renderer::Resize(width, height); }

// Draws one frame into its render texture or, when frame.target is 0, into the screen target.
// Without a camera the target is only cleared and given its overlay.
void GlRenderer::Draw(RenderFrame& frame) {
    Impl& g = *_impl;
    // Reset to null on both ways out, since the frame belongs to the caller.
    g.stats = &frame.stats;
    const bool toTexture = frame.target != 0;
    TextureTarget* texture = nullptr;
    GLuint target = 0;
    if (toTexture) {
        texture = &g.EnsureTextureTarget(frame.target, frame.width, frame.height);
        target = texture->samples > 0 ? texture->msFbo : texture->fbo;
    } else {
        ++g.frameIndex;
        g.EnsureTargets(frame.width, frame.height);
        target = g.samples > 0 ? g.sceneFbo : g.resolveFbo;
    }
    // The targets and the shadow map are made before `target` is bound, because making them leaves
    // framebuffer 0 bound.
    g.EnsureShadowMap(std::max(ShadowMapSize(), 1));

    // Also sent to the lit shader. When false the shadow map keeps old contents, so it must not be
    // used.
    const bool shadowReady = frame.sun.shadows && ShadowMapSize() > 0;
    if (shadowReady) g.DrawShadowMap(frame);

    // Comes after the shadow pass, which leaves its own framebuffer and viewport set.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_SCISSOR_TEST);
    // The preceding frame's decal pass or the shadow pass may have changed the state; the mask
    // must allow writing for the clear below to reset depth.
    glDepthMask(GL_TRUE);
    // A render texture keeps its camera's clear alpha (a see-through background); the screen is opaque.
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, toTexture ? frame.clearColor.a : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Bound for the whole frame. Unit 0 is then selected again, and the passes change textures
    // only there.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadowTexture);
    glActiveTexture(GL_TEXTURE0);

    if (frame.hasCamera) {
        // Opaque world.
        g.SetFrameUniforms(frame, shadowReady);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // First, so that silhouettes, decals and effects have the world's depth to test against.
        g.DrawMeshes(frame, frame.opaque, true);
        g.DrawSilhouettes(frame);

        // Decals on the ground: tested against the world's depth, writing none.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // A negative offset pulls decals slightly toward the camera, so they do not flicker
        // against the surface they lie on.
        glPolygonOffset(-1.0f, -4.0f);
        glUseProgram(g.sprite);
        glUniformMatrix4fv(g.spriteU.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
        g.SetSpriteFog(frame, true);
        g.DrawSprites(frame.decals, false);
        glDisable(GL_POLYGON_OFFSET_FILL);

        // Transparent meshes, back to front.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_CULL_FACE);
        // The depth mask is still off from the decals: transparent meshes are hidden by the world
        // but never hide each other or the effects.
        g.DrawMeshes(frame, frame.transparent, false);
        glDisable(GL_CULL_FACE);

        // Particles, trails, world text.
        glUseProgram(g.sprite);
        // The sprite program kept its world projection and fog from the decal pass, and depth
        // writing is still off. This works only while nothing in between changes those uniforms.
        g.DrawSprites(frame.effects, false);
    }

    // Screen overlay.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glUseProgram(g.sprite);
    // One unit is one pixel with the origin at the bottom left, the same convention glScissor
    // uses, so clip rectangles need no conversion.
    const glm::mat4 screen = glm::orthoRH_NO(0.0f, static_cast<float>(frame.width), 0.0f,
                                             static_cast<float>(frame.height), -1.0f, 1.0f);
    glUniformMatrix4fv(g.spriteU.viewProjection, 1, GL_FALSE, glm::value_ptr(screen));
    g.SetSpriteFog(frame, false);
    g.DrawSprites(frame.overlay.Stream(), true);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);

    // Render textures stop here: they are neither presented nor swept, and they do not count as a
    // drawn screen frame.
    if (toTexture) {
        // A multisampled blit into `fbo` resolves the samples into the texture. Source and
        // destination sizes must be equal for that; depth is not carried over.
        if (texture->samples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, texture->msFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, texture->fbo);
            glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        g.stats = nullptr;
        return;
    }
    if (g.samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolveFbo);
        glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    // Copies the picture to the window's back buffer. Swapping is not done here, and without
    // `present` the frame is still available to ReadPixels.
    if (g.options.present) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.resolveFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.drawn = true;
    // Last, once no draw of this frame refers to a GpuMesh any more.
    if (g.frameIndex % kSweepEvery == 0) g.SweepMeshes();
    g.stats = nullptr;
}

void GlRenderer::Finish() { glFinish(); }

// Copies the latest screen frame into `out`, top row first and fully opaque. It waits for the GPU
// to finish the picture. Returns false, leaving `out` unchanged, before the first screen frame.
bool GlRenderer::ReadPixels(Image& out) {
    Impl& g = *_impl;
    if (!g.drawn || !g.resolveFbo) return false;
    out.width = g.targetW;
    out.height = g.targetH;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.resolveFbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    out.FlipRows();  // GL reads rows from the bottom
    // Blending leaves varying alpha in the target; for a screen picture it carries no meaning, so
    // it is overwritten.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return true;
}

}  // namespace engine

namespace engine {

// Like ReadPixels but for a render texture, and with its alpha kept, so a see-through background
// stays so. Returns false when nothing was drawn under that name yet. It reads the resolved
// framebuffer, since glReadPixels cannot read a multisampled one.
bool GlRenderer::ReadTexturePixels(std::string_view name, Image& out) {
    Impl& g = *_impl;
    const auto it = g.textureTargets.find(TextureNames::Intern(name));
    if (it == g.textureTargets.end() || !it->second.fbo) return false;
    const TextureTarget& t = it->second;
    out.width = t.width;
    out.height = t.height;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    out.FlipRows();
    return true;
}

}  // namespace engine
