/*
 * Small scenes are built, drawn offscreen and checked by comparing pixels of the read-back
 * picture, or the renderer's counters, with values worked out from the scene. Draw replaces the
 * picture that Pixel and Centre read, so a change to the scene shows up there after another Draw.
 * World points are turned into pixels through the main camera, which must exist first; screen y
 * counts from the bottom while Pixel counts rows from the top, hence the recurring kHeight - 1 -
 * y. Unlit colours allow close comparisons, while lit surfaces, decals and particles are mostly
 * held to bounds.
 */
#include "engine/render/gl_renderer.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/decal_renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/render/light.h"
#include "engine/render/light_probe_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/text_mesh.h"
#include "tests/engine/render/gl_test_context.h"

namespace {

using engine::MeshParams;
using engine::MeshShape;

const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

MeshParams Box(float size = 1.0f) {
    MeshParams p;
    p.shape = MeshShape::Box;
    p.size = glm::vec3(size);
    return p;
}

class GlRendererTest : public GlSceneTest {};

TEST_F(GlRendererTest, DrawsWhatTheCameraSeesWhereItShouldBe) {
    engine::Camera* cam = AddCamera({0.0f, 1.0f, -6.0f}, {0.0f, 1.0f, 0.0f});
    AddMesh(Scene(), "Red", Box(), Unlit(kRed), {0.0f, 1.0f, 0.0f});
    AddMesh(Scene(), "Green", Box(), Unlit(kGreen), {2.5f, 1.0f, 0.0f});  // to the camera's right (+x)
    Draw();
    Save("draws_where_expected");

    EXPECT_TRUE(Near(Centre(), {1.0f, 0.0f, 0.0f})) << "the red box straight ahead";
    // The green box is looked up by projection instead of a fixed pixel, so the check also ties
    // WorldToScreenPoint to what is really drawn.
    const glm::vec3 green = cam->WorldToScreenPoint({2.5f, 1.0f, 0.0f});
    EXPECT_GT(green.x, kWidth / 2.0f) << "+x is the right of the screen";
    EXPECT_TRUE(Near(Pixel(static_cast<int>(green.x), kHeight - 1 - static_cast<int>(green.y)), {0.0f, 1.0f, 0.0f}));
    const glm::vec4 clear = cam->ClearColor();
    // The tighter tolerance keeps a faint trace of either box from passing as background.
    EXPECT_TRUE(Near(Pixel(2, 2), {clear.r, clear.g, clear.b}, 0.01f)) << "nothing in the corner";
    EXPECT_EQ(renderer->Stats().meshesDrawn, 2);
}

TEST_F(GlRendererTest, ASilhouetteShowsOnlyWhereTheWorldHidesItsMesh) {
    // Half alpha makes the blend visible: over the red wall it gives 0.5 red + 0.5 blue, the {0.5,
    // 0, 0.5} of the first row. A full alpha could not show whether blending happens.
    const glm::vec4 blue{0.0f, 0.0f, 1.0f, 0.5f};
    struct Case {
        const char* name;
        float wallZ;           // the red wall, in front of the green mesh (-2) or behind it (+2)
        glm::vec3 expected;    // at the centre
    };
    // The wall is 3 deep, so at z -2 it fills -3.5 to -0.5 and hides the green box, whose front is
    // at -0.5, from the camera at -6. At z +2 it starts at 0.5, just behind the green box.
    const Case cases[] = {
        {"hidden behind the wall: half its silhouette over the wall", -2.0f, {0.5f, 0.0f, 0.5f}},
        {"in front of the wall: itself, no silhouette over it", 2.0f, {0.0f, 1.0f, 0.0f}},
    };
    AddCamera({0.0f, 1.0f, -6.0f}, {0.0f, 1.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* wall = AddMesh(Scene(), "Wall", Box(3.0f), Unlit(kRed), {0.0f, 1.0f, c.wallZ});
        engine::GameObject* hidden = AddMesh(Scene(), "Green", Box(), Unlit(kGreen), {0.0f, 1.0f, 0.0f});
        hidden->GetComponent<engine::MeshRenderer>()->SetSilhouette(blue);
        Draw();
        EXPECT_TRUE(Near(Centre(), c.expected, 0.05f)) << Centre().r << " " << Centre().g << " " << Centre().b;
        // Both objects go before the next row, or the first wall would still hide the second green
        // box.
        Scene().DestroyImmediate(wall);
        Scene().DestroyImmediate(hidden);
    }
}

TEST_F(GlRendererTest, TheSunsShadowFallsOnTheFloorOnlyWhileShadowsAreOn) {
    // The small z offset leaves the view a horizontal part, which settles which way is up on the
    // screen; an exactly vertical view would leave the roll open.
    AddCamera({0.0f, 8.0f, -0.01f}, {0.0f, 0.0f, 0.0f});
    MeshParams floor;
    floor.shape = MeshShape::Plane;
    floor.size = glm::vec3(20.0f);
    AddMesh(Scene(), "Floor", floor, Lit({0.8f, 0.8f, 0.8f, 1.0f}), {0.0f, 0.0f, 0.0f});
    // A roof high above the middle: from the camera it hides only a little, its shadow a lot.
    AddMesh(Scene(), "Slab", Box(1.0f), Lit({0.8f, 0.8f, 0.8f, 1.0f}), {3.0f, 3.0f, 0.0f});
    engine::GameObject* sunObject = Create("Sun");
    sunObject->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});  // straight down
    auto* sun = sunObject->AddComponent<engine::Light>();

    const auto screen = [&](const glm::vec3& p) {
        const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(p);
        return glm::ivec2(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    Draw();
    Save("sun_shadow_on");
    EXPECT_EQ(renderer->Stats().shadowCasters, 2);
    // The slab does not cover its own shadow: the line from the camera at height 8 to (3, 0, 0) is
    // at x 1.7 to 2.1 between heights 3.5 and 2.5, left of the slab's edge at 2.5. The camera
    // stays put, so both pixels remain valid for the second picture.
    const glm::ivec2 under = screen({3.0f, 0.0f, 0.0f}), open = screen({-3.0f, 0.0f, 0.0f});
    const float shaded = Pixel(under.x, under.y).r, lit = Pixel(open.x, open.y).r;
    EXPECT_LT(shaded, lit - 0.2f) << "the floor under the slab is in its shadow";

    // Only the shadow setting changes, so the pixel that was shaded must now match the open floor.
    sun->SetShadows(engine::LightShadows::None);
    Draw();
    Save("sun_shadow_off");
    EXPECT_EQ(renderer->Stats().shadowCasters, 0);
    EXPECT_NEAR(Pixel(under.x, under.y).r, lit, 0.02f) << "no shadow map, no shadow";
}

TEST_F(GlRendererTest, DecalsDarkenTheFloorUnderThemAndTheirTileShapeShows) {
    AddCamera({0.0f, 6.0f, -0.01f}, {0.0f, 0.0f, 0.0f});
    MeshParams floor;
    floor.shape = MeshShape::Plane;
    floor.size = glm::vec3(20.0f);
    // The floor is unlit white, so any darkening or tint read below comes from a decal and not
    // from lighting.
    AddMesh(Scene(), "Floor", floor, Unlit({1.0f, 1.0f, 1.0f, 1.0f}), {0.0f, 0.0f, 0.0f});
    auto* blob = Create("Blobs")->AddComponent<engine::DecalRenderer>();
    auto* blood = Create("Blood")->AddComponent<engine::DecalRenderer>();
    blood->Configure(engine::DecalMode::Persistent, 8, 0);
    blood->SetAtlas(engine::DecalAtlas::Splats);
    blob->Draw({-2.0f, 0.0f, 0.0f}, 2.0f, 0, engine::Color32(0, 0, 0, 255));
    // The four tiles form a two by two grid: tile 0 lands at x 0.5, z 0.8 and tile 3 at x 2.1, z
    // -0.8. The 1.6 spacing is wider than the 1.5 size, so neighbours do not overlap.
    for (int tile = 0; tile < 4; ++tile)
        blood->Draw({0.5f + 1.6f * static_cast<float>(tile % 2), 0.0f, 0.8f - 1.6f * static_cast<float>(tile / 2)}, 1.5f,
                    tile, engine::Color32(200, 0, 0, 255));
    Draw();
    Save("decals");
    const auto at = [&](const glm::vec3& p) {
        const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(p);
        return Pixel(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    EXPECT_LT(at({-2.0f, 0.0f, 0.0f}).r, 0.35f) << "the blob shadow's core is dark";
    // The blob has size 2, so its edge lies 1 unit from its centre and 0.99 is just inside the
    // rim.
    EXPECT_GT(at({-2.0f, 0.0f, 0.99f}).r, 0.9f) << "its rim fades out";
    // This is the centre of tile 0. Red stays high while green drops, which tells a red splat from
    // plain darkening.
    const glm::vec3 splat = at({0.5f, 0.0f, 0.8f});
    EXPECT_GT(splat.r, 0.6f);
    EXPECT_LT(splat.g, 0.2f) << "a red splat in the middle of its tile";
    EXPECT_TRUE(Near(at({4.0f, 0.0f, -3.0f}), {1.0f, 1.0f, 1.0f})) << "nothing where no decal is";
}

TEST_F(GlRendererTest, AFarClipChangedAtRunTimeHidesWhatLiesBeyondIt) {
    engine::Camera* cam = AddCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AddMesh(Scene(), "Far box", Box(2.0f), Unlit(kRed), {0.0f, 0.0f, 20.0f});
    const glm::vec3 clear(cam->ClearColor());
    // The box spans z 19 to 21: a far clip of 50 includes it and 15 ends before its front face.
    // The third step leaves a view just 0.01 deep, the narrowest range tried, and the last one
    // proves that the box comes back after being clipped away.
    struct Step {
        float farClip;
        bool drawn;
    } steps[] = {{50.0f, true}, {15.0f, false}, {cam->NearClip() + 0.01f, false}, {50.0f, true}};
    for (const Step& step : steps) {
        cam->SetFarClip(step.farClip);
        Draw();
        EXPECT_EQ(Near(Centre(), {1.0f, 0.0f, 0.0f}), step.drawn) << "far clip " << step.farClip;
        if (!step.drawn) {
            // Not being red is too weak a check here; the pixel has to be the plain background.
            EXPECT_TRUE(Near(Centre(), clear, 0.01f));
        }
    }
}

TEST_F(GlRendererTest, FacesShowFromTheFrontOnlyAndMirrorCopiesTurnTheRightWayOut) {
    MeshParams plane;
    plane.shape = MeshShape::Plane;
    plane.size = glm::vec3(4.0f);
    engine::GameObject* p = AddMesh(Scene(), "Plane", plane, Unlit(kGreen), {0.0f, 0.0f, 0.0f});
    engine::Camera* cam = AddCamera({0.0f, 5.0f, -0.01f}, {0.0f, 0.0f, 0.0f});
    // The plane faces up. A y scale of -1 leaves a flat plane where it is but turns its front
    // downwards and reverses its winding, so the visible side swaps: the camera at y -5 sees the
    // mirrored copy and the one at y 5 does not.
    struct Case {
        float cameraY, scaleY;
        bool seen;
    } cases[] = {{5.0f, 1.0f, true}, {-5.0f, 1.0f, false}, {5.0f, -1.0f, false}, {-5.0f, -1.0f, true}};
    for (const Case& c : cases) {
        cam->transform()->SetPosition({0.0f, c.cameraY, -0.01f});
        // The aim depends on the position just set, so this has to follow the move.
        cam->transform()->LookAt({0.0f, 0.0f, 0.0f});
        p->transform()->SetLocalScale({1.0f, c.scaleY, 1.0f});
        Draw();
        EXPECT_EQ(Near(Centre(), {0.0f, 1.0f, 0.0f}), c.seen) << "camera y " << c.cameraY << ", scale y " << c.scaleY;
    }
}

TEST_F(GlRendererTest, LightReachesTheFloorFromPointLightsProbesAndFogTintsTheDistance) {
    // A dark world: no sun, black ambient.
    auto* settings = Create("Settings")->AddComponent<engine::RenderSettings>();
    settings->EditEnvironment().ambientColor = {0, 0, 0, 1};
    settings->EditEnvironment().ambientGroundColor = {0, 0, 0, 1};
    AddCamera({0.0f, 10.0f, -0.01f}, {0.0f, 0.0f, 0.0f});
    MeshParams floor;
    floor.shape = MeshShape::Plane;
    floor.size = glm::vec3(30.0f);
    engine::GameObject* ground = AddMesh(Scene(), "Floor", floor, Lit({1, 1, 1, 1}), {0.0f, 0.0f, 0.0f});
    engine::GameObject* lamp = Create("Lamp");
    // The distance from here to the dark sample at (2, 0, 0) is about 5.1, well past the range of
    // 3, while the floor straight below is 1 away.
    lamp->transform()->SetPosition({-3.0f, 1.0f, 0.0f});
    auto* light = lamp->AddComponent<engine::Light>();
    light->SetType(engine::LightType::Point);
    light->SetRange(3.0f);
    light->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
    light->SetIntensity(2.0f);
    const auto at = [&](const glm::vec3& w) {
        const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(w);
        return Pixel(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    Draw();
    Save("point_light");
    EXPECT_GT(at({-3.0f, 0.0f, 0.0f}).r, 0.5f) << "lit under the lamp";
    // The lamp's red is twice its green, so a white floor must keep red ahead of green.
    EXPECT_GT(at({-3.0f, 0.0f, 0.0f}).r, at({-3.0f, 0.0f, 0.0f}).g) << "in the lamp's colour";
    EXPECT_LT(at({2.0f, 0.0f, 0.0f}).r, 0.02f) << "dark beyond its range";

    // Probes: the floor takes a blue ambient from the probe set instead of the black one.
    light->SetEnabled(false);
    auto* probes = Create("Probes")->AddComponent<engine::LightProbeGroup>();
    // A single probe gives the same light everywhere, so the sample point is free to choose. One
    // set of coefficients is supplied for the one position.
    probes->SetLocalPositions({{0, 1, 0}});
    engine::SphericalHarmonicsL2 blue;
    blue.AddAmbientLight({0.0f, 0.0f, 0.8f});
    ASSERT_TRUE(probes->SetCoefficients(std::vector<engine::SphericalHarmonicsL2>{blue}));
    // The floor's material has to ask for probe light; with the lamp off and the ambient black,
    // blue can come from nowhere else.
    ground->GetComponent<engine::MeshRenderer>()->EditMaterial().useProbes = true;
    Draw();
    EXPECT_TRUE(Near(at({2.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 0.8f}, 0.04f));

    // Linear fog from 0 to 20 units: the floor 10 units away is half fog colour.
    settings->EditEnvironment().fog = engine::FogMode::Linear;
    settings->EditEnvironment().fogStart = 0.0f;
    settings->EditEnvironment().fogEnd = 20.0f;
    settings->EditEnvironment().fogColor = {1.0f, 1.0f, 1.0f, 1.0f};
    Draw();
    // Half of the probe-lit floor (0, 0, 0.8) plus half of the white fog gives (0.5, 0.5, 0.9).
    EXPECT_TRUE(Near(Centre(), {0.5f, 0.5f, 0.9f}, 0.04f));
}

// Copies of one mesh are drawn together, each still in its own place, colour and probe light:
// the calls do not grow with the copies.
TEST_F(GlRendererTest, CopiesOfAMeshKeepTheirOwnPlaceColourAndLightAndShareTheirCalls) {
    auto* settings = Create("Settings")->AddComponent<engine::RenderSettings>();
    // Black ambient keeps the later probe readings free of any other light.
    settings->EditEnvironment().ambientColor = {0, 0, 0, 1};
    settings->EditEnvironment().ambientGroundColor = {0, 0, 0, 1};
    AddCamera({0.0f, 1.0f, -8.0f}, {0.0f, 1.0f, 0.0f});
    const auto at = [&](const glm::vec3& w) {
        const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(w);
        return Pixel(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
    };
    AddMesh(Scene(), "Red", Box(), Unlit(kRed), {-2.0f, 1.0f, 0.0f});
    Draw();
    // The cost of one box is measured here and not written down as a number, so passes added to
    // every frame do not break the comparison.
    const int callsForOne = renderer->Stats().drawCalls;
    AddMesh(Scene(), "Green", Box(), Unlit(kGreen), {0.0f, 1.0f, 0.0f});
    AddMesh(Scene(), "Blue", Box(), Unlit({0, 0, 1, 1}), {2.0f, 1.0f, 0.0f});
    Draw();
    // Equality is the point: three boxes with the same shape but different colours must cost what
    // one did.
    EXPECT_EQ(renderer->Stats().drawCalls, callsForOne);
    EXPECT_TRUE(Near(at({-2.0f, 1.0f, 0.0f}), {1, 0, 0}));
    EXPECT_TRUE(Near(at({0.0f, 1.0f, 0.0f}), {0, 1, 0}));
    EXPECT_TRUE(Near(at({2.0f, 1.0f, 0.0f}), {0, 0, 1}));

    // Lit by probes: a red one on the left, a blue one on the right, each box near its own.
    for (const char* name : {"Red", "Green", "Blue"}) Scene().DestroyImmediate(Scene().Find(name));
    auto* probes = Create("Probes")->AddComponent<engine::LightProbeGroup>();
    probes->SetLocalPositions({{-2, 1, 0}, {2, 1, 0}});
    engine::SphericalHarmonicsL2 red, blue;
    red.AddAmbientLight({0.8f, 0.0f, 0.0f});
    blue.AddAmbientLight({0.0f, 0.0f, 0.8f});
    // The coefficients follow the order of the positions: red belongs to x -2 and blue to x 2.
    ASSERT_TRUE(probes->SetCoefficients(std::vector<engine::SphericalHarmonicsL2>{red, blue}));
    for (const float x : {-2.0f, 2.0f})
        AddMesh(Scene(), "Lit", Box(), Lit({1, 1, 1, 1}), {x, 1.0f, 0.0f})
            ->GetComponent<engine::MeshRenderer>()
            ->EditMaterial()
            .useProbes = true;
    Draw();
    Save("copies_in_probe_light");
    // The samples lie on the front faces, at z -0.5 for unit boxes centred on z 0. The bounds
    // below leave room for shading and some blending between the probes, yet fail if both copies
    // share one light.
    const glm::vec3 left = at({-2.0f, 1.0f, -0.5f}), right = at({2.0f, 1.0f, -0.5f});
    EXPECT_GT(left.r, 0.3f);
    EXPECT_LT(left.b, 0.1f);
    EXPECT_GT(right.b, 0.3f);
    EXPECT_LT(right.r, 0.1f);
}

TEST_F(GlRendererTest, EffectsAndTheOverlayAreDrawnOverTheWorld) {
    AddCamera({0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f});
    // The wall is 20 deep, so its front is at z 2, behind the particle at the origin, and it gives
    // the effect a dark background.
    AddMesh(Scene(), "Wall", Box(20.0f), Unlit({0.2f, 0.2f, 0.2f, 1.0f}), {0.0f, 0.0f, 12.0f});
    engine::GameObject* fx = Create("Sparks");
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    engine::ParticleSettings settings = ps->Settings();
    // Nothing may be emitted on its own, here or when the object is activated again later, because
    // the particle counts are compared exactly.
    settings.playOnEnable = false;
    // Zero speed keeps the particle in the middle of the picture, and equal start and end colours
    // below keep it yellow at any age.
    settings.startSpeed = {0.0f, 0.0f};
    settings.startSize = {2.0f, 2.0f};
    settings.startLifetime = {5.0f, 5.0f};
    settings.startColor = settings.endColor = {1.0f, 1.0f, 0.0f, 1.0f};
    settings.simulationSpace = engine::SimulationSpace::World;
    ps->SetSettings(settings);
    ps->Emit(1);

    // Providers are registered with the renderer as a whole, not with this scene, so the returned
    // id is needed to remove this one before another test draws.
    const int provider = engine::Renderer::AddOverlayProvider([](engine::Scene&, engine::ScreenDrawList& list) {
        list.DrawRect({0, 0, 30, 20}, {0.0f, 0.0f, 1.0f, 1.0f});  // bottom-left corner
        list.DrawText("Hi", {100, 90}, 24.0f, {1, 1, 1, 1});
    });
    Draw();
    engine::Renderer::RemoveOverlayProvider(provider);
    Save("effects_overlay");

    EXPECT_EQ(renderer->Stats().particles, 1);
    EXPECT_GT(Centre().r, 0.8f);
    EXPECT_GT(Centre().g, 0.8f) << "a yellow particle in the middle";
    EXPECT_LT(Centre().b, 0.3f);
    // Row kHeight - 5 is 5 pixels above the bottom edge, inside the 20 high rectangle.
    EXPECT_TRUE(Near(Pixel(5, kHeight - 5), {0.0f, 0.0f, 1.0f})) << "the overlay's origin is bottom-left";
    // Requiring both red and blue picks out the white text: the particle lacks blue, the rectangle
    // lacks red and the wall is dark grey. A modest count avoids depending on the exact glyph
    // shapes.
    int white = 0;
    for (int y = kHeight - 120; y < kHeight - 85; ++y)
        for (int x = 98; x < 140; ++x)
            if (y >= 0 && Pixel(x, y).r > 0.9f && Pixel(x, y).b > 0.9f) ++white;
    EXPECT_GT(white, 20) << "the text's glyphs";

    // The renderer follows systems as they go inactive and come back, without walking the scene.
    fx->SetActive(false);
    Draw();
    EXPECT_EQ(renderer->Stats().particles, 0);
    fx->SetActive(true);
    ps->Emit(2);
    Draw();
    // The count is 2 and not 3: the particle from before the deactivation does not return.
    EXPECT_EQ(renderer->Stats().particles, 2);
}

TEST_F(GlRendererTest, TexturesComeFromTheContentFolderTheRightWayUpAndAMissingOneIsReportedOnce) {
    // A picture whose top-left quarter is red and the rest blue.
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "render_textures";
    std::filesystem::create_directories(root / "textures");
    engine::Image quarter;
    quarter.width = quarter.height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool red = x < 2 && y < 2;
            quarter.pixels.insert(quarter.pixels.end(), {std::uint8_t(red ? 255 : 0), 0, std::uint8_t(red ? 0 : 255), 255});
        }
    std::string error;
    ASSERT_TRUE(quarter.WritePng(root / "textures" / "quarter.png", error)) << error;
    // The content folder is given when a renderer is created, so the test replaces the fixture's
    // renderer with one rooted at the temporary folder.
    engine::GlRenderer::Options o;
    o.width = kWidth;
    o.height = kHeight;
    o.msaaSamples = 0;
    o.present = false;
    o.contentRoot = root;
    renderer = engine::GlRenderer::Create(o, error);
    ASSERT_TRUE(renderer) << error;

    AddCamera({0.0f, 5.0f, -0.001f}, {0.0f, 0.0f, 0.0f});  // looking down, +z up the screen
    MeshParams plane;
    plane.shape = MeshShape::Plane;
    plane.size = glm::vec3(4.0f);
    engine::Material textured = Unlit({1, 1, 1, 1});
    textured.texture = "textures/quarter.png";
    engine::GameObject* floor = AddMesh(Scene(), "Floor", plane, textured, {0.0f, 0.0f, 0.0f});
    const int provider = engine::Renderer::AddOverlayProvider([](engine::Scene&, engine::ScreenDrawList& list) {
        list.DrawImage({0, 0, 40, 40}, "textures/quarter.png", {1, 1, 1, 1});
    });
    const auto at = [&](const glm::vec3& w) {
        const glm::vec3 sp = engine::Camera::Main()->WorldToScreenPoint(w);
        return Pixel(static_cast<int>(sp.x), kHeight - 1 - static_cast<int>(sp.y));
    };
    Draw();
    Save("textures");
    // The plane spans -2 to 2, so each quarter of the picture is 2 units wide and these two points
    // are the centres of opposite quarters. A flipped or mirrored picture would swap or lose the
    // red one.
    EXPECT_TRUE(Near(at({-1.0f, 0.0f, 1.0f}), {1, 0, 0}, 0.05f)) << "the picture's top-left on the far left";
    EXPECT_TRUE(Near(at({1.0f, 0.0f, -1.0f}), {0, 0, 1}, 0.05f));
    // In the 40 by 40 image, this pixel is 8 from the left and 32 from the bottom, inside the
    // upper left quarter; the next is 32 across and 8 up, inside the lower right one.
    EXPECT_TRUE(Near(Pixel(8, kHeight - 32), {1, 0, 0}, 0.05f)) << "the same on the overlay";
    EXPECT_TRUE(Near(Pixel(32, kHeight - 8), {0, 0, 1}, 0.05f));

    engine::LogCapture log;
    floor->GetComponent<engine::MeshRenderer>()->EditMaterial().texture = "textures/missing.png";
    Draw();
    // The second picture shows whether the failed load is remembered; trying again on each draw
    // would log a second error.
    Draw();
    engine::Renderer::RemoveOverlayProvider(provider);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "reported once, with its path";
    EXPECT_TRUE(log.Contains("textures/missing.png"));
    // The material is white, so a white replacement for the missing picture leaves the floor plain
    // white.
    EXPECT_TRUE(Near(at({1.0f, 0.0f, -1.0f}), {1, 1, 1}, 0.02f)) << "and drawn white";
}

}  // namespace
