/*
 * Turns a scene and a camera into a RenderFrame: mesh draws, lights and sprite quads ready to be
 * drawn. Build resets the frame, takes the camera's matrices and view planes, then runs the
 * collectors, which walk the active sets, keep what belongs to the scene and append to the frame.
 * The order matters: view planes and camera axes come first, CollectLights decides whether there
 * is a sun, SetUpShadow then fills the light planes, and CollectMeshes reads both sets of planes.
 * The member vectors are scratch space, cleared before each use.
 */
#include "engine/render/frame_builder.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/fx/particle_system.h"
#include "engine/core/active_set.h"
#include "engine/render/camera.h"
#include "engine/render/decal_renderer.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/light_probe_group.h"
#include "engine/render/light_probes.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"

namespace engine {

namespace {

// How far beyond the shadow sphere toward the sun casters are still caught (tall walls, props
// standing outside the view). [Units: world units]
constexpr float kShadowCasterReach = 30.0f;

// glm matrices are indexed by column, so r0 to r3 gather the rows. A point is inside the clip
// volume when x, y and z lie between -w and w, and each of these six limits becomes a plane: x >=
// -w, for instance, is dot(r3 + r0, p) >= 0. Inside is therefore the positive side of every plane.
template <typename PlaneT>
void ExtractPlanes(const glm::mat4& m, PlaneT (&planes)[6]) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        // Dividing all four terms by the normal's length makes dot(n, p) + d a true distance,
        // which the radius tests below depend on.
        const float len = glm::length(glm::vec3(p[i]));
        planes[i].n = glm::vec3(p[i]) / len;
        planes[i].d = p[i].w / len;
    }
}

// A box (centre, half extents along the world axes) is at least partly inside the planes.
template <typename PlaneT>
bool BoxInside(const PlaneT (&planes)[6], const glm::vec3& c, const glm::vec3& e) {
    for (const auto& p : planes) {
        // How far the box reaches along the normal: half extents (1, 2, 3) against a normal along
        // y give 2, so the box is rejected once its centre is more than 2 behind the plane. A box
        // near a corner of the volume can pass while lying outside, which costs a draw but loses
        // nothing visible.
        const float r = e.x * std::fabs(p.n.x) + e.y * std::fabs(p.n.y) + e.z * std::fabs(p.n.z);
        if (glm::dot(p.n, c) + p.d < -r) return false;
    }
    return true;
}

template <typename PlaneT>
bool SphereInside(const PlaneT (&planes)[6], const glm::vec3& c, float radius) {
    for (const auto& p : planes)
        if (glm::dot(p.n, c) + p.d < -radius) return false;
    return true;
}

glm::vec3 Rgb(const glm::vec4& c) { return {c.r, c.g, c.b}; }

// The active sets are not split by scene, so each collector has to filter with this.
bool InScene(const Component* c, const Scene& scene) { return c->gameObject()->Scene() == &scene; }

}  // namespace

void FrameBuilder::Build(Scene& scene, Camera* camera, int width, int height, int shadowMapSize, RenderFrame& frame,
                         const OverlayFill& overlay) {
    frame.width = std::max(1, width);
    frame.height = std::max(1, height);
    frame.stats = RenderStats{};
    frame.opaque.clear();
    frame.silhouetted.clear();
    frame.transparent.clear();
    frame.shadowCasters.clear();
    frame.probeSamples.clear();
    frame.pointLights.clear();
    frame.directionalLights.clear();
    frame.decals.Clear();
    frame.effects.Clear();
    frame.overlay.Clear();
    frame.sun = SunData{};
    frame.environment = RenderSettings::Of(scene);
    frame.hasCamera = camera != nullptr;

    if (camera) {
        camera->SetPixelSize(frame.width, frame.height);
        const Transform* t = camera->transform();
        frame.view = camera->ViewMatrix();
        frame.projection = camera->ProjectionMatrix();
        frame.viewProjection = frame.projection * frame.view;
        frame.cameraPosition = t->Position();
        const glm::quat r = t->Rotation();
        // Local +Z is forward, +X right and +Y up; particles, trails and billboard text use these
        // world axes to face the camera.
        frame.cameraForward = r * glm::vec3(0.0f, 0.0f, 1.0f);
        frame.cameraRight = r * glm::vec3(1.0f, 0.0f, 0.0f);
        frame.cameraUp = r * glm::vec3(0.0f, 1.0f, 0.0f);
        frame.clearColor = camera->ClearColor();
        ExtractPlanes(frame.viewProjection, _view);

        CollectLights(scene, frame);
        // _light is refilled only in this branch, so readers must check frame.sun.shadows first;
        // otherwise the planes may be left from an earlier frame.
        if (frame.sun.present) {
            Light* sun = Light::Sun(scene);
            if (sun && sun->Shadows() == LightShadows::Hard && shadowMapSize > 0)
                SetUpShadow(*camera, *sun, shadowMapSize, frame);
        }
        CollectMeshes(scene, frame);
        CollectDecals(scene, frame);
        CollectParticles(scene, frame);
        CollectTrails(scene, frame);
        CollectText(scene, frame);
    } else {
        frame.clearColor = frame.environment.fogColor;
    }

    // Runs without a camera as well, so an overlay can still be drawn over the clear colour.
    if (overlay) overlay(scene, frame.overlay);
    frame.stats.overlayQuads = static_cast<int>(frame.overlay.Stream().QuadCount());
}

void FrameBuilder::CollectLights(const Scene& scene, RenderFrame& frame) {
    if (Light* sun = Light::Sun(scene)) {
        frame.sun.present = true;
        frame.sun.light = {sun->DirectionToLight(), Rgb(sun->Color()) * sun->Intensity()};
    }
    Light* sun = frame.sun.present ? Light::Sun(scene) : nullptr;
    _points.clear();
    for (Light* l : ActiveSet<Light>::Instance().Items()) {
        if (!InScene(l, scene) || l == sun) continue;
        if (l->Type() == LightType::Directional) {
            if (static_cast<int>(frame.directionalLights.size()) < RenderFrame::kMaxExtraDirectional)
                frame.directionalLights.push_back({l->DirectionToLight(), Rgb(l->Color()) * l->Intensity()});
            continue;
        }
        if (l->Intensity() <= 0.0f) continue;
        if (!SphereInside(_view, l->transform()->Position(), l->Range())) continue;
        _points.push_back(l);
    }
    const glm::vec3 eye = frame.cameraPosition;
    const auto nearer = [&](const Light* a, const Light* b) {
        const glm::vec3 da = a->transform()->Position() - eye, db = b->transform()->Position() - eye;
        return glm::dot(da, da) < glm::dot(db, db);
    };
    // Only the kept lights need an order, so the partial sort puts the nearest first and leaves
    // the rest unsorted. Squared distances compare like distances and save the root.
    const auto keep = std::min<std::size_t>(_points.size(), Light::kMaxPointLights);
    std::partial_sort(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(keep), _points.end(), nearer);
    for (std::size_t i = 0; i < keep; ++i) {
        const Light* l = _points[i];
        frame.pointLights.push_back({l->transform()->Position(), l->Range(), Rgb(l->Color()) * l->Intensity()});
    }
    frame.stats.pointLights = static_cast<int>(keep);
}

void FrameBuilder::SetUpShadow(const Camera& camera, const Light& sun, int shadowMapSize, RenderFrame& frame) {
    // A sphere around the part of the view the shadows cover.
    const float nearD = camera.NearClip();
    // Shadows stop at the shorter of the shadow distance and the far plane; the extra 0.01 keeps
    // the slice from being empty when that falls at or before the near plane.
    const float farD = std::max(nearD + 0.01f, std::min(sun.ShadowDistance(), camera.FarClip()));
    glm::vec3 corners[8];
    int k = 0;
    for (float d : {nearD, farD})
        for (float u : {0.0f, 1.0f})
            for (float v : {0.0f, 1.0f}) corners[k++] = camera.ViewportToWorldPoint({u, v, d});
    glm::vec3 centre(0.0f);
    for (const auto& c : corners) centre += c;
    centre /= 8.0f;
    // A sphere keeps its size when the camera only turns, unlike a box fitted to the corners.
    // Rounding up to half units then hides small float changes: 12.3 becomes ceil(24.6) / 2 =
    // 12.5.
    float radius = 0.0f;
    for (const auto& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius * 2.0f) * 0.5f;  // steps of half a unit keep the texel size steady

    const glm::vec3 toLight = sun.DirectionToLight();
    // The look-at matrix needs an up vector that is not parallel to the viewing direction, so a
    // sun within about 8 degrees of vertical uses z instead of y.
    const glm::vec3 up = std::fabs(toLight.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const float back = radius + kShadowCasterReach;
    glm::mat4 view = glm::lookAtRH(centre + toLight * back, centre, up);
    // Snap the centre to whole texels so the shadow edges do not crawl as the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(shadowMapSize);
    const glm::vec4 origin = view * glm::vec4(centre, 1.0f);
    const glm::vec2 snapped = glm::round(glm::vec2(origin) / texel) * texel;
    view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * view;
    // Depth starts at the light's eye and ends at the far side of the sphere: with radius 12.5,
    // back is 42.5 and the range is 0 to 55, of which the first 30 are there for casters outside
    // the sphere.
    const glm::mat4 projection = glm::orthoRH_NO(-radius, radius, -radius, radius, 0.0f, back + radius);

    frame.sun.shadows = true;
    frame.sun.shadowStrength = sun.ShadowStrength();
    frame.sun.lightViewProjection = projection * view;
    frame.sun.texelSize = texel;
    ExtractPlanes(frame.sun.lightViewProjection, _light);
}

void FrameBuilder::CollectMeshes(const Scene& scene, RenderFrame& frame) {
    // Baked probes of this scene, once per frame.
    _probePositions.clear();
    _probeCoefficients.clear();
    for (LightProbeGroup* g : ActiveSet<LightProbeGroup>::Instance().Items()) {
        if (!InScene(g, scene) || !g->Baked()) continue;
        for (std::size_t i = 0; i < g->Count(); ++i) _probePositions.push_back(g->WorldPosition(i));
        _probeCoefficients.insert(_probeCoefficients.end(), g->Coefficients().begin(), g->Coefficients().end());
    }

    for (MeshRenderer* r : ActiveSet<MeshRenderer>::Instance().Items()) {
        if (!InScene(r, scene)) continue;
        const Mesh* mesh = r->GetMesh();
        if (!mesh || mesh->Empty()) continue;
        const Material& material = r->GetMaterial();
        const glm::mat4& model = r->transform()->LocalToWorldMatrix();
        const glm::vec3 lc = 0.5f * (mesh->BoundsMin() + mesh->BoundsMax());
        const glm::vec3 le = 0.5f * (mesh->BoundsMax() - mesh->BoundsMin());
        const glm::vec3 wc = glm::vec3(model * glm::vec4(lc, 1.0f));
        const glm::mat3 m3(model);
        // Half extents of the world box around the turned local box: each local axis adds its
        // reach to each world axis, with signs dropped. (2, 1, 1) after a quarter turn about y
        // becomes (1, 1, 2).
        const glm::vec3 we = glm::abs(m3[0]) * le.x + glm::abs(m3[1]) * le.y + glm::abs(m3[2]) * le.z;

        MeshDraw draw;
        draw.mesh = mesh;
        // The draw keeps the material's address, not a copy, so the material must outlive the use
        // of the frame.
        draw.material = &material;
        draw.model = model;
        // A negative determinant means an odd number of flipped axes, which reverses the winding
        // of the triangles.
        draw.mirrored = glm::determinant(m3) < 0.0f;
        draw.flash = r->Flash();
        draw.viewDepth = glm::dot(wc - frame.cameraPosition, frame.cameraForward);

        const bool transparent = material.Transparent();
        // Tested before the view cull because a mesh out of sight can still throw its shadow into
        // view. The copy stored here has no texture, probe or silhouette yet.
        if (frame.sun.shadows && material.castShadows && !transparent && BoxInside(_light, wc, we)) {
            frame.shadowCasters.push_back(draw);
            ++frame.stats.shadowCasters;
        }
        if (!BoxInside(_view, wc, we)) {
            ++frame.stats.meshesCulled;
            continue;
        }
        if (!material.texture.empty()) draw.texture = TextureNames::Intern(material.texture);
        // Blended at the centre of the world bounds, not at the object's origin. draw.probe is the
        // index the sample is about to take, so it is read before push_back.
        if (material.useProbes && !material.unlit && !_probePositions.empty()) {
            SphericalHarmonicsL2 sample;
            LightProbes::Blend(_probePositions, _probeCoefficients, wc, sample);
            draw.probe = static_cast<int>(frame.probeSamples.size());
            frame.probeSamples.push_back(sample);
        }
        draw.silhouette = r->Silhouette();
        const bool silhouetted = !transparent && draw.silhouette.a > 0.0f;
        (transparent ? frame.transparent : silhouetted ? frame.silhouetted : frame.opaque).push_back(draw);
        ++frame.stats.meshesDrawn;
    }
    // Nearest first lets the depth test reject hidden pixels early; the transparent list below
    // runs the other way, since blending needs the farther surface already drawn.
    std::sort(frame.opaque.begin(), frame.opaque.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth < b.viewDepth; });
    std::sort(frame.silhouetted.begin(), frame.silhouetted.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth < b.viewDepth; });
    std::sort(frame.transparent.begin(), frame.transparent.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.viewDepth > b.viewDepth; });
}

void FrameBuilder::CollectDecals(const Scene& scene, RenderFrame& frame) {
    for (DecalRenderer* d : ActiveSet<DecalRenderer>::Instance().Items()) {
        if (!InScene(d, scene)) continue;
        const std::size_t n = d->Count();
        if (n == 0) continue;
        SpriteKey key;
        switch (d->Atlas()) {
            case DecalAtlas::SoftDisc:
                key.texture = SpriteTexture::SoftDisc;
                break;
            case DecalAtlas::Splats:
                key.texture = SpriteTexture::Splats;
                break;
            case DecalAtlas::Texture:
                key.texture = SpriteTexture::File;
                key.file = TextureNames::Intern(d->Texture());
                break;
        }
        const glm::ivec2 tiles = d->Tiles();
        const int tileCount = tiles.x * tiles.y;
        for (std::size_t i = 0; i < n; ++i) {
            const Decal& decal = d->At(i);
            const float h = 0.5f * decal.size;
            // 1.4143 is just over the square root of 2, so the sphere reaches the square's corners
            // whatever its turn.
            if (!SphereInside(_view, decal.position, h * 1.4143f)) continue;
            // The remainder of a negative number is negative or zero in C++, hence the second
            // step: with 4 tiles, -1 stays -1, then becomes 3. Tiles() returns at least 1 each
            // way, so tileCount is not zero.
            const int tile = ((decal.tile % tileCount) + tileCount) % tileCount;
            // In a 2 × 2 atlas tile 3 is column 1, row 1, giving uv (0.5, 0) to (1, 0.5), the
            // bottom right quarter.
            const int col = tile % tiles.x, row = tile / tiles.x;
            // Tiles count from the top row; texture v runs up.
            const glm::vec2 uv0(static_cast<float>(col) / tiles.x, 1.0f - static_cast<float>(row + 1) / tiles.y);
            const glm::vec2 uv1(static_cast<float>(col + 1) / tiles.x, 1.0f - static_cast<float>(row) / tiles.y);
            const float c = std::cos(decal.angle), s = std::sin(decal.angle);
            const glm::vec3 right(c * h, 0.0f, s * h), fwd(-s * h, 0.0f, c * h);
            Color32 color = decal.color;
            // Fade is at most 1, so adding 0.5 rounds without passing 255: 255 * 0.25 = 63.75
            // becomes 64.
            color.a = static_cast<std::uint8_t>(static_cast<float>(color.a) * d->Fade(i) + 0.5f);
            const glm::vec3& p = decal.position;
            frame.decals.Quad(key, p - right - fwd, p + right - fwd, p + right + fwd, p - right + fwd, uv0, uv1, color);
            ++frame.stats.decals;
        }
    }
}

void FrameBuilder::CollectParticles(Scene& scene, RenderFrame& frame) {
    // The systems of this scene with particles, in creation order (the set's own order changes as
    // systems come and go): the same frame draws its sprites in the same order every time.
    _systems.clear();
    for (ParticleSystem* ps : ActiveSet<ParticleSystem>::Instance().Items())
        if (ps->ParticleCount() > 0 && InScene(ps, scene)) _systems.push_back(ps);
    std::sort(_systems.begin(), _systems.end(),
              [](const ParticleSystem* a, const ParticleSystem* b) { return a->Id() < b->Id(); });
    for (ParticleSystem* ps : _systems) {
        SpriteKey key;
        key.texture = SpriteTexture::SoftCircle;
        // A missing or disabled ParticleRenderer does not hide the system; its particles fall back
        // to soft circles with the key's default blend.
        if (const auto* look = ps->gameObject()->GetComponent<ParticleRenderer>(); look && look->Enabled()) {
            key.texture = look->Shape() == ParticleShapeLook::Circle   ? SpriteTexture::Circle
                          : look->Shape() == ParticleShapeLook::Square ? SpriteTexture::White
                                                                       : SpriteTexture::SoftCircle;
            if (look->Additive()) key.blend = SpriteBlend::Additive;
        }
        const bool local = ps->Settings().simulationSpace == SimulationSpace::Local;
        const glm::mat4& model = ps->transform()->LocalToWorldMatrix();
        for (const Particle& p : ps->Particles()) {
            // Only the centre goes through the object's matrix; the size is used as it is, so
            // scaling the object spreads a local system without enlarging its sprites.
            const glm::vec3 c = local ? glm::vec3(model * glm::vec4(p.position, 1.0f)) : p.position;
            const float h = 0.5f * p.size;
            if (h <= 0.0f || !SphereInside(_view, c, h * 1.4143f)) continue;
            const glm::vec3 r = frame.cameraRight * h, u = frame.cameraUp * h;
            frame.effects.Quad(key, c - r - u, c + r - u, c + r + u, c - r + u, {0.0f, 0.0f}, {1.0f, 1.0f},
                               Color32::FromColor(p.color));
            ++frame.stats.particles;
        }
    }
}

void FrameBuilder::CollectTrails(const Scene& scene, RenderFrame& frame) {
    for (TrailRenderer* t : ActiveSet<TrailRenderer>::Instance().Items()) {
        if (!InScene(t, scene) || t->PointCount() == 0) continue;
        SpriteKey key;
        key.blend = t->Additive() ? SpriteBlend::Additive : SpriteBlend::Alpha;
        // Points from the newest (the object itself) back to the oldest.
        const std::size_t recorded = t->PointCount();
        const glm::vec3 head = t->transform()->Position();
        // The object's current position is joined to the recorded points, so even a single
        // recorded point gives one segment. With 3 recorded, i = 1 reads PointAt(2), the newest,
        // and i = 3 reads PointAt(0).
        const std::size_t n = recorded + 1;
        const auto pointAt = [&](std::size_t i) { return i == 0 ? head : t->PointAt(recorded - i).position; };
        const auto ageAt = [&](std::size_t i) { return i == 0 ? 0.0f : t->NormalizedAge(recorded - i); };
        glm::vec3 prevLeft(0.0f), prevRight(0.0f);
        Color32 prevColor;
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3 p = pointAt(i);
            const glm::vec3 ahead = i == 0 ? p : pointAt(i - 1);
            const glm::vec3 behind = i + 1 < n ? pointAt(i + 1) : p;
            glm::vec3 along = ahead - behind;
            if (glm::dot(along, along) < 1e-12f) along = frame.cameraRight;
            // Perpendicular to both the trail and the line to the camera, so the strip turns its
            // face to the viewer. When the trail points straight at the camera the product
            // vanishes and the camera's up axis stands in.
            glm::vec3 side = glm::cross(along, frame.cameraPosition - p);
            const float len = glm::length(side);
            side = len > 1e-9f ? side / len : frame.cameraUp;
            const float age = ageAt(i);
            const float w = 0.5f * (t->StartWidth() + (t->EndWidth() - t->StartWidth()) * age);
            const Color32 color = Color32::FromColor(t->StartColor() + (t->EndColor() - t->StartColor()) * age);
            const glm::vec3 left = p - side * w, right = p + side * w;
            if (i > 0) {
                // Corners go round the outline; swapping the last two would twist the quad. Each
                // segment starts with the edge and colour the previous one ended with, so the
                // strip has no gaps.
                const glm::vec3 corners[4] = {prevLeft, prevRight, right, left};
                const glm::vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
                const Color32 colors[4] = {prevColor, prevColor, color, color};
                frame.effects.Quad(key, corners, uvs, colors);
                ++frame.stats.trailSegments;
            }
            prevLeft = left, prevRight = right, prevColor = color;
        }
    }
}

void FrameBuilder::CollectText(const Scene& scene, RenderFrame& frame) {
    const Font* font = nullptr;
    constexpr int kMaxLines = 32;
    for (TextMesh* text : ActiveSet<TextMesh>::Instance().Items()) {
        if (!InScene(text, scene) || text->Text().empty()) continue;
        if (!font) font = Font::Default();
        if (!font) return;
        const Transform* tr = text->transform();
        const glm::vec3 anchor = tr->Position();
        const float size = text->Size();
        // A rough reach of one text size per byte, which avoids measuring text far out of view: 10
        // bytes at size 0.5 give a radius of 5.
        if (!SphereInside(_view, anchor, size * static_cast<float>(text->Text().size()))) continue;
        glm::vec3 right = frame.cameraRight, up = frame.cameraUp;
        if (!text->Billboard()) {
            right = tr->TransformVector({1.0f, 0.0f, 0.0f});
            up = tr->TransformVector({0.0f, 1.0f, 0.0f});
        }
        // Width of each line for the alignment.
        float widths[kMaxLines] = {};
        const std::string_view s = text->Text();
        int lines = 0;
        // The <= lets a closing newline count as the start of one more, empty line, whose width is
        // measured from an empty string.
        for (std::size_t start = 0; start <= s.size() && lines < kMaxLines;) {
            const std::size_t end = std::min(s.find('\n', start), s.size());
            widths[lines++] = font->MeasureWidth(s.substr(start, end - start), size);
            start = end + 1;
        }
        // The size is in world units, and passing it as the pixel size makes the font's metrics
        // come out in world units too.
        const float lineHeight = font->LineHeight(size);
        // Centres the block vertically on the anchor: two lines of height 1.2 put the top at 1.2,
        // and an ascent of 0.9 then puts the first baseline 0.3 above the anchor.
        const float top = 0.5f * lineHeight * static_cast<float>(Font::LineCount(s));
        const float firstBaseline = top - font->Ascent(size);
        const float align = text->Alignment() == TextAlignment::Left ? 0.0f
                            : text->Alignment() == TextAlignment::Center ? 0.5f
                                                                         : 1.0f;
        SpriteKey key;
        key.texture = SpriteTexture::Font;
        key.font = font;
        const Color32 color = Color32::FromColor(text->Color());
        font->Layout(s, size, [&](const Font::GlyphQuad& q, int line) {
            // Moves each line left by a share of its own width: centred, a width of 3 shifts by
            // -1.5. Lines past the 32 measured reuse the last measured width, which keeps the
            // index in range.
            const float shift = -align * widths[std::min(line, kMaxLines - 1)];
            const auto at = [&](float x, float y) { return anchor + right * (x + shift) + up * (y + firstBaseline); };
            // The quad starts at the bottom left, while the glyph's uvs are given from the top
            // left, so the two v values swap places.
            frame.effects.Quad(key, at(q.min.x, q.min.y), at(q.max.x, q.min.y), at(q.max.x, q.max.y),
                               at(q.min.x, q.max.y), {q.uvTopLeft.x, q.uvBottomRight.y},
                               {q.uvBottomRight.x, q.uvTopLeft.y}, color);
            ++frame.stats.glyphs;
        });
    }
}

}  // namespace engine
