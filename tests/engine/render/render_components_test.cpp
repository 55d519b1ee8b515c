// Render components as content: authored in templates, copied by Instantiate, checked at load.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/decal_renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_registration.h"
#include "engine/render/text_mesh.h"

namespace {

// Every test gets a new database and a new scene, because GoogleTest builds a fresh fixture object
// per test. Content is given as text in memory files, so a test shows its whole input.
class RenderContentTest : public ::testing::Test {
protected:
    // RegisterRenderComponents takes no database, so what it registers is not tied to this
    // fixture. It runs again before each test in this class and has to bear being repeated. The
    // other two calls fill the new database, which must happen before Load asks it for a template.
    void SetUp() override {
        engine::RegisterRenderComponents();
        engine::RegisterTemplateTypes(db);
        engine::RegisterRenderAssets(db);
    }
    // Stores the text under the path and then loads it through the normal asset route, so parsing
    // and checking run as they would for a file. A null result means that the template was
    // refused; the reasons are then in the database's problem list.
    const engine::Template* Load(const std::string& path, const std::string& text) {
        db.AddMemoryFile(path, text);
        return db.Load<engine::Template>(path);
    }
    // Joins the recorded problems, one per line, for use as the message of a failed check.
    std::string Problems() const {
        std::string out;
        for (const auto& p : db.Problems()) out += p.ToString() + "\n";
        return out;
    }

    // Declared before the scene, so it is destroyed after it: objects copied from templates go
    // away while the database still exists.
    engine::AssetDatabase db{std::filesystem::path(::testing::TempDir())};
    engine::Scene scene{"test"};
};

TEST_F(RenderContentTest, TemplatesAuthorMeshesMaterialsLightsAndDecals) {
    // The mesh file is added before the template, because the Sign child refers to it by this
    // path.
    db.AddMemoryFile("meshes/tri.json", R"({"positions": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "indices": [0, 1, 2]})");
    const engine::Template* t = Load("templates/lamp.json", R"({
        "name": "Lamp",
        "components": [
            {"type": "MeshFilter", "mesh": "Cylinder", "radius": 0.2, "height": 1.5},
            {"type": "MeshRenderer", "color": [0.1, 0.2, 0.3, 0.5], "emission": [1, 0.5, 0], "unlit": true,
             "castShadows": false, "useProbes": true, "surface": "moss", "surfaceScale": 2, "sideShade": 0.4},
            {"type": "Light", "lightType": "Point", "range": 6, "intensity": 2, "shadows": "None"},
            {"type": "DecalRenderer", "mode": "Persistent", "capacity": 12, "fadeCount": 3, "atlas": "Splats"}
        ],
        "children": [
            {"name": "Sign", "components": [
                {"type": "MeshFilter", "asset": "meshes/tri.json"},
                {"type": "MeshRenderer"},
                {"type": "TextMesh", "text": "Shop", "size": 0.4, "alignment": "Left", "billboard": false}]}
        ]
    })");
    // This has to stop the test, since the pointer is dereferenced by the two Instantiate calls
    // that follow.
    ASSERT_NE(t, nullptr) << Problems();
    engine::GameObject* a = engine::Instantiate(scene, *t);
    engine::GameObject* b = engine::Instantiate(scene, *t);

    const auto* filter = a->GetComponent<engine::MeshFilter>();
    EXPECT_EQ(filter->Params().shape, engine::MeshShape::Cylinder);
    ASSERT_NE(filter->GetMesh(), nullptr);
    // The cylinder is centred on its origin, so a height of 1.5 puts its top at 0.75.
    EXPECT_NEAR(filter->GetMesh()->BoundsMax().y, 0.75f, 1e-5f);
    EXPECT_EQ(filter->GetMesh(), b->GetComponent<engine::MeshFilter>()->GetMesh()) << "copies share the mesh";

    const engine::Material& m = a->GetComponent<engine::MeshRenderer>()->GetMaterial();
    // The fourth number of the template's colour is the alpha. At 0.5 it is below one, and the
    // material is then expected to count as transparent.
    EXPECT_FLOAT_EQ(m.color.a, 0.5f);
    EXPECT_TRUE(m.Transparent());
    // The template doesn't mention receiveShadows, so this also checks that an omitted field keeps
    // its default of true, while castShadows was authored as false.
    EXPECT_TRUE(m.unlit && m.useProbes && !m.castShadows && m.receiveShadows);
    EXPECT_FLOAT_EQ(m.emission.y, 0.5f);
    EXPECT_EQ(m.surface, engine::SurfacePattern::Moss);
    EXPECT_FLOAT_EQ(m.surfaceScale, 2.0f);
    EXPECT_FLOAT_EQ(m.sideShade, 0.4f);

    const auto* light = a->GetComponent<engine::Light>();
    EXPECT_EQ(light->Type(), engine::LightType::Point);
    EXPECT_EQ(light->Shadows(), engine::LightShadows::None);
    EXPECT_FLOAT_EQ(light->Range(), 6.0f);

    auto* decalsA = a->GetComponent<engine::DecalRenderer>();
    const auto* decalsB = b->GetComponent<engine::DecalRenderer>();
    EXPECT_EQ(decalsA->Mode(), engine::DecalMode::Persistent);
    EXPECT_EQ(decalsA->Capacity(), 12);
    // No tile counts are authored: the 2 by 2 grid follows from choosing the Splats atlas.
    EXPECT_EQ(decalsA->Tiles(), glm::ivec2(2, 2));
    // Only the first copy draws. If the two instances shared their decal storage, the second one's
    // count would rise to 1 as well.
    decalsA->Draw({0, 0, 0}, 1.0f, 0, engine::Color32());
    EXPECT_EQ(decalsA->Count(), 1u);
    EXPECT_EQ(decalsB->Count(), 0u) << "each copy keeps its own decals";

    engine::GameObject* sign = a->transform()->Find("Sign")->gameObject();
    ASSERT_NE(sign->GetComponent<engine::MeshFilter>()->GetMesh(), nullptr);
    EXPECT_EQ(sign->GetComponent<engine::MeshFilter>()->GetMesh()->TriangleCount(), 1u);
    EXPECT_EQ(sign->GetComponent<engine::TextMesh>()->Alignment(), engine::TextAlignment::Left);
}

// Each case is one faulty component, placed alone in a template's component list, which is why the
// expected pointers start with /components/0. Where two fields disagree, the pointer names the one
// that is held against the other: nearClip 5 with farClip 4 is reported at farClip. An atlas of
// "Texture" without a texture is reported at the field that is absent.
TEST_F(RenderContentTest, BadValuesAreReportedWhereTheyAre) {
    struct Case {
        const char* component;
        const char* pointer;
    } cases[] = {
        {R"({"type": "MeshFilter", "mesh": "Cube"})", "/components/0/mesh"},
        {R"({"type": "MeshFilter", "mesh": "Box", "size": [1, 0, 1]})", "/components/0/size"},
        {R"({"type": "MeshFilter", "segments": 2})", "/components/0/segments"},
        {R"({"type": "MeshRenderer", "color": [2, 0, 0]})", "/components/0/color"},
        {R"({"type": "MeshRenderer", "texture": "../outside.png"})", "/components/0/texture"},
        {R"({"type": "MeshRenderer", "surface": "marble"})", "/components/0/surface"},
        {R"({"type": "MeshRenderer", "surface": "tiles", "surfaceScale": 0})", "/components/0/surfaceScale"},
        {R"({"type": "MeshRenderer", "sideShade": 1.5})", "/components/0/sideShade"},
        {R"({"type": "Camera", "nearClip": 5, "farClip": 4})", "/components/0/farClip"},
        {R"({"type": "Light", "range": 0})", "/components/0/range"},
        {R"({"type": "DecalRenderer", "capacity": 0})", "/components/0/capacity"},
        {R"({"type": "DecalRenderer", "atlas": "Texture"})", "/components/0/texture"},
        {R"({"type": "RenderSettings", "fog": "Linear", "fogStart": 10, "fogEnd": 5})", "/components/0/fogEnd"},
        {R"({"type": "TrailRenderer", "time": 0})", "/components/0/time"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Without this, front() would still return the first problem of an earlier case.
        db.ClearProblems();
        // Each case gets its own path, bad0 to bad13, so none can meet the content or the result
        // of an earlier load.
        const std::string path = "templates/bad" + std::to_string(n++) + ".json";
        EXPECT_EQ(Load(path, std::string(R"({"components": [)") + c.component + "]}"), nullptr);
        // Stops here when nothing was reported, because front() on an empty list is undefined.
        ASSERT_FALSE(db.Problems().empty());
        EXPECT_EQ(db.Problems().front().pointer, c.pointer) << Problems();
    }
}

TEST_F(RenderContentTest, AMeshAssetMustHoldWholeTrianglesOfItsVertices) {
    // Three positions allow the indices 0 to 2. The last entry, at position 2 counted from zero,
    // is 5, which gives the "index 2 is 5" expected in the message.
    db.AddMemoryFile("meshes/bad.json", R"({"positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "indices": [0, 1, 5]})");
    EXPECT_EQ(db.Load<engine::MeshAsset>("meshes/bad.json"), nullptr);
    ASSERT_FALSE(db.Problems().empty());
    EXPECT_EQ(db.Problems().front().file, "meshes/bad.json");
    EXPECT_NE(db.Problems().front().message.find("index 2 is 5"), std::string::npos) << Problems();
}

}  // namespace
