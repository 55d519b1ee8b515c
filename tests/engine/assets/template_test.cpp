/*
 * Loads object templates from JSON text held in memory, instantiates them in a scene, and checks
 * the hierarchy, poses, field values and references of the copies. Components with bound fields
 * serve as test subjects, and some of them count their callbacks to show when creation ran. Text
 * goes through the fixture's Load, which yields a template or null; after a null, Problems gives
 * the reasons as text. Instantiate then takes either a loaded template or a live object. The
 * component and asset types have to be registered before the first Load, and each test gets its
 * own database and scene.
 */
#include "engine/assets/template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/asset_ref.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/core/scene.h"

namespace {

// A plain asset, not a component, so its Fields overrides nothing. It gives the live-copy test
// something for an AssetRef to point at.
struct Tuning {
    float _value = 0.0f;
    void Fields(engine::Binder& b) { b("_value", _value); }
};

class Weapon : public engine::Component {
    QUILLO_COMPONENT(Weapon)
public:
    // The default differs from the 7 and 3 written in the templates, so a value that never arrived
    // from the JSON is noticed.
    int _damage = 1;
    engine::ObjectRef<engine::Transform> _tip;
    void Fields(engine::Binder& b) override {
        b("_damage", _damage);
        b("_tip", _tip);
    }
};

class Body : public engine::Component {
    QUILLO_COMPONENT(Body)
public:
    float _health = 100.0f;
    engine::ObjectRef<engine::Transform> _hand;
    engine::ObjectRef<Weapon> _weapon;
    engine::ObjectRef<engine::GameObject> _other;
    // This flag and the two counters are left out of Fields, so a template cannot set them; they
    // change only through the callbacks below.
    bool awokeWithRefs = false;
    int awakeCount = 0;
    int enableCount = 0;
    void Fields(engine::Binder& b) override {
        b("_health", _health);
        b("_hand", _hand);
        b("_weapon", _weapon);
        b("_other", _other);
    }

protected:
    void Awake() override {
        ++awakeCount;
        // Records the state at the moment of Awake. References filled in later would leave this
        // false, so a true value proves that they were set first.
        awokeWithRefs = _hand.Get() != nullptr && _weapon.Get() != nullptr;
    }
    void OnEnable() override { ++enableCount; }
};

// No copy constructor: copies go through its Fields.
class Pinned : public engine::Component {
    QUILLO_COMPONENT(Pinned)
public:
    // Has to be spelled out: declaring the copy constructor below, even as deleted, stops the
    // compiler from providing a default constructor.
    Pinned() = default;
    Pinned(const Pinned&) = delete;
    int _count = 0;
    // Together with _count and _tuning this covers three kinds of field in a copy: a plain value,
    // a reference to an object and a reference to an asset.
    engine::ObjectRef<engine::Transform> _anchor;
    engine::AssetRef<Tuning> _tuning;
    void Fields(engine::Binder& b) override {
        b("_count", _count);
        b("_anchor", _anchor);
        b("_tuning", _tuning);
    }
};

// Reference paths start at the template's root "#", follow child names, and may end in ":Type" to
// pick a component. Sword's "#Model" therefore means the Model under the knight, although Sword
// sits several levels below it.
const char* kKnight = R"({
    "name": "Knight", "layer": 6,
    "transform": {"position": [1, 0, 2], "rotation": [0, 90, 0]},
    "components": [{"type": "Body", "_health": 50, "_hand": "#Model/Hips/Hand_R",
                    "_weapon": "#Model/Hips/Hand_R/Sword:Weapon"}],
    "children": [
        {"name": "Model", "children": [{"name": "Hips", "children": [{"name": "Hand_R", "children": [
            {"name": "Sword", "components": [{"type": "Weapon", "_damage": 7, "_tip": "#Model"}]}]}]}]},
        {"name": "Shadow", "active": false, "layer": 2}
    ]
})";

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before any Load because the templates name their components by these
        // types, and the live-copy test loads a Tuning.
        engine::ComponentRegistry::Register<Body, Weapon, Pinned>();
        engine::RegisterTemplateTypes(_db);
        _db.RegisterType<Tuning>("tuning");
    }
    // Stores the text under `path` and loads it from there. Null means that the text had problems,
    // which Problems() then lists.
    const engine::Template* Load(const std::string& path, const std::string& text) {
        _db.AddMemoryFile(path, text);
        return _db.Load<engine::Template>(path);
    }
    // Each entry reads "file: pointer: message", the form that the expected texts below are
    // written in.
    std::vector<std::string> Problems() const {
        std::vector<std::string> out;
        for (const auto& p : _db.Problems()) out.push_back(p.ToString());
        return out;
    }

    // The root is just an existing folder; the tests supply their files with AddMemoryFile.
    engine::AssetDatabase _db{std::filesystem::path(::testing::TempDir())};
    engine::Scene _scene{"test"};
};

// Makes two copies of one template and runs the same checks on both, then confirms that they share
// no parts.
TEST_F(TemplateTest, EachCopyGetsItsOwnPartsAndReferencesBeforeItAwakes) {
    const engine::Template* knight = Load("templates/knight.json", kKnight);
    ASSERT_NE(knight, nullptr) << ::testing::PrintToString(Problems());

    engine::GameObject* a = engine::Instantiate(_scene, *knight);
    // Gives a world pose that differs from the authored one in both position and rotation.
    engine::GameObject* b = engine::Instantiate(_scene, *knight, {5, 0, 0}, engine::math::Yaw(180));
    for (engine::GameObject* copy : {a, b}) {
        EXPECT_EQ(copy->Name(), "Knight");
        EXPECT_EQ(copy->Layer(), 6);
        Body* body = copy->GetComponent<Body>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->_health, 50.0f);
        engine::Transform* hand = copy->transform()->Find("Model/Hips/Hand_R");
        ASSERT_NE(hand, nullptr);
        // Compared with the hand found inside this very copy, so a reference into the other copy
        // or into the template would fail.
        EXPECT_EQ(body->_hand.Get(), hand);
        Weapon* sword = hand->Find("Sword")->gameObject()->GetComponent<Weapon>();
        EXPECT_EQ(body->_weapon.Get(), sword);
        EXPECT_EQ(sword->_damage, 7);
        EXPECT_EQ(sword->_tip.Get(), copy->transform()->Find("Model"));
        // Creation callbacks ran inside Instantiate, once, with the references already set.
        EXPECT_EQ(body->awakeCount, 1);
        EXPECT_EQ(body->enableCount, 1);
        EXPECT_TRUE(body->awokeWithRefs);
        engine::GameObject* shadow = copy->transform()->Find("Shadow")->gameObject();
        EXPECT_FALSE(shadow->ActiveSelf());
        EXPECT_EQ(shadow->Layer(), 2);
    }
    // Both references come from the same path text, yet each has to end at a different object.
    EXPECT_NE(a->GetComponent<Body>()->_hand.Get(), b->GetComponent<Body>()->_hand.Get());
    EXPECT_NE(a->GetComponent<Body>()->_weapon.Get(), b->GetComponent<Body>()->_weapon.Get());
    // Authored pose, and an explicit world pose.
    EXPECT_EQ(a->transform()->Position(), glm::vec3(1, 0, 2));
    // The authored yaw of 90 degrees turns forward from +z to +x. The second copy's yaw of 180
    // replaces it and gives -z; added to it, the yaw would be 270 and forward.z about 0. The
    // checks allow a small error because the values come from floating-point rotations.
    const glm::vec3 fa = a->transform()->Forward();
    EXPECT_NEAR(fa.x, 1.0f, 1e-5f);
    EXPECT_EQ(b->transform()->Position(), glm::vec3(5, 0, 0));
    EXPECT_NEAR(b->transform()->Forward().z, -1.0f, 1e-5f);
}

TEST_F(TemplateTest, ACopyUnderAParentKeepsItsLocalPoseAndAnInactiveCopyWaitsToAwake) {
    const engine::Template* knight =
        Load("templates/idle.json", R"({"active": false, "transform": {"position": [0, 1, 0]},
                                        "components": [{"type": "Body", "_hand": "#", "_weapon": "#W"}],
                                        "children": [{"name": "W", "components": [{"type": "Weapon"}]}]})");
    ASSERT_NE(knight, nullptr) << ::testing::PrintToString(Problems());
    engine::GameObject* holder = _scene.CreateObject("Holder");
    holder->transform()->SetPosition({10, 0, 0});
    // With a parent, the authored position counts as local: the holder at (10, 0, 0) plus (0, 1,
    // 0) gives the world position (10, 1, 0) checked below.
    engine::GameObject* copy = engine::Instantiate(_scene, *knight, holder->transform());
    EXPECT_EQ(copy->Name(), "idle");  // default name: the file's
    EXPECT_EQ(copy->transform()->Parent(), holder->transform());
    EXPECT_EQ(copy->transform()->Position(), glm::vec3(10, 1, 0));
    Body* body = copy->GetComponent<Body>();
    // A bare "#" is the root itself. The reference is already set here, although Awake has not run
    // yet.
    EXPECT_EQ(body->_hand.Get(), copy->transform());
    EXPECT_EQ(body->awakeCount, 0);
    // Awake runs inside this call, so the count can be checked right after it.
    copy->SetActive(true);
    EXPECT_EQ(body->awakeCount, 1);
    EXPECT_TRUE(body->awokeWithRefs);
}

// Each case holds a single fault. Comparing the complete list of problems checks the file, the
// pointer and the wording, and also that one mistake is not reported twice.
TEST_F(TemplateTest, ProblemsAreReportedAtTheirPointers) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // In "#:Body" the path is the root and the component is named outright. Body exists there but
    // is not a Weapon, which the _weapon field needs, so the reference is refused.
    const Case cases[] = {
        {R"({"components": [{"type": "Bodyy", "_health": 1}]})",
         "templates/t.json: /components/0/type: unknown component type \"Bodyy\""},
        {R"({"components": [{"_health": 1}]})", "templates/t.json: /components/0/type: a component needs a \"type\""},
        {R"({"children": [{"components": [{"type": "Weapon", "_damage": "x"}]}]})",
         "templates/t.json: /children/0/components/0/_damage: expected an integer, got a string"},
        {R"({"components": [{"type": "Body", "_hand": "#Model/Hand"}], "children": [{"name": "Model"}]})",
         "templates/t.json: /components/0/_hand: no object \"#Model/Hand\" in this template"},
        {R"({"components": [{"type": "Body", "_weapon": "#Model"}], "children": [{"name": "Model"}]})",
         "templates/t.json: /components/0/_weapon: no Weapon on \"#Model\""},
        {R"({"components": [{"type": "Body", "_weapon": "#:Body"}]})",
         "templates/t.json: /components/0/_weapon: no component \"Body\" (a Weapon) on \"#\""},
        {R"({"components": [{"type": "Body", "_hand": "Model"}]})",
         "templates/t.json: /components/0/_hand: object paths start with '#' (the template's root): \"Model\""},
        {R"({"layer": 40})", "templates/t.json: /layer: value 40 is outside [0, 31]"},
        {R"({"childs": []})", "templates/t.json: /childs: unknown field"},
        {R"({"transform": {"rotation": [0, 90]}})", "templates/t.json: /transform/rotation: expected Euler degrees [x, y, z]"},
        {R"({"children": [{"template": "templates/t.json"}]})",
         "templates/t.json: /children/0/template: a template cannot nest itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // All cases use the same path, so the previous file and its problems have to go first. The
        // type registrations must survive this, since SetUp makes them only once per test.
        _db.Clear();
        _db.ClearProblems();
        EXPECT_EQ(Load("templates/t.json", c.text), nullptr);
        EXPECT_EQ(Problems(), std::vector<std::string>{c.problem});
    }
}

TEST_F(TemplateTest, NestedTemplatesAreCopiedInPlaceWithTheirOwnReferences) {
    // Put in before the knight is loaded, because the knight's text refers to this file by its
    // path.
    _db.AddMemoryFile("templates/sword.json", R"({
        "name": "Sword", "components": [{"type": "Weapon", "_damage": 3, "_tip": "#Blade"}],
        "children": [{"name": "Blade", "transform": {"position": [0, 0, 1]}}]})");
    // The nesting node renames the sword to "Blade2", so the outer path has to use that name. The
    // Weapon it asks for is not written here but comes from the nested template.
    const engine::Template* knight = Load("templates/knight2.json", R"({
        "components": [{"type": "Body", "_hand": "#Hand", "_weapon": "#Hand/Blade2:Weapon"}],
        "children": [{"name": "Hand", "children": [
            {"template": "templates/sword.json", "name": "Blade2", "transform": {"position": [0, 2, 0]},
             "children": [{"name": "Gem"}]}]}]})");
    ASSERT_NE(knight, nullptr) << ::testing::PrintToString(Problems());
    engine::GameObject* copy = engine::Instantiate(_scene, *knight);
    engine::Transform* sword = copy->transform()->Find("Hand/Blade2");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->LocalPosition(), glm::vec3(0, 2, 0));  // the nesting node's transform wins
    // Blade from the nested template and Gem from the nesting node. Fatal, because the next lines
    // read both children by index.
    ASSERT_EQ(sword->ChildCount(), 2u);
    EXPECT_EQ(sword->GetChild(0)->gameObject()->Name(), "Blade");  // the nested template's children first
    EXPECT_EQ(sword->GetChild(1)->gameObject()->Name(), "Gem");
    Weapon* weapon = sword->gameObject()->GetComponent<Weapon>();
    ASSERT_NE(weapon, nullptr);
    // An outer reference has to reach a component that the nested template brought in, while the
    // weapon's own "#Blade" must not be looked up from the knight's root.
    EXPECT_EQ(copy->GetComponent<Body>()->_weapon.Get(), weapon);
    EXPECT_EQ(weapon->_tip.Get(), sword->GetChild(0));  // relative to the nested template's root
}

TEST_F(TemplateTest, CopyOfALiveObjectRemapsReferencesInsideItAndKeepsTheOthers) {
    const engine::Template* knight = Load("templates/knight.json", kKnight);
    ASSERT_NE(knight, nullptr) << ::testing::PrintToString(Problems());
    _db.AddMemoryFile("tuning/t.json", R"({"_value": 2})");
    const Tuning* tuning = _db.Load<Tuning>("tuning/t.json");
    ASSERT_NE(tuning, nullptr);

    engine::GameObject* outside = _scene.CreateObject("Outside");
    engine::GameObject* original = engine::Instantiate(_scene, *knight);
    // Moved away from the authored (1, 0, 2), so the copy's position shows whether the live state
    // or the template was used.
    original->transform()->SetPosition({3, 0, 0});
    Body* body = original->GetComponent<Body>();
    body->_health = 12.0f;  // the live value of an authored field is copied
    body->_other.Set(outside);
    // Added at run time and absent from the template, so it can appear in the copy only if the
    // live object's components are copied.
    Pinned* pinned = original->transform()->Find("Model")->gameObject()->AddComponent<Pinned>();
    pinned->_count = 4;
    // Points inside the copied hierarchy and so has to be redirected, in contrast to `outside`
    // above.
    pinned->_anchor.Set(original->transform()->Find("Model/Hips"));
    pinned->_tuning.Set(tuning, "tuning/t.json");

    engine::GameObject* copy = engine::Instantiate(_scene, *original);
    EXPECT_EQ(copy->transform()->Position(), glm::vec3(3, 0, 0));
    Body* copied = copy->GetComponent<Body>();
    ASSERT_NE(copied, nullptr);
    // The original's awakeCount is already 1 at this point, so had it been carried over, the
    // copy's own Awake would make it 2.
    EXPECT_NE(copied, body);
    EXPECT_FLOAT_EQ(copied->_health, 12.0f);
    EXPECT_EQ(copied->_hand.Get(), copy->transform()->Find("Model/Hips/Hand_R"));
    EXPECT_EQ(copied->_weapon.Get(),
              copy->transform()->Find("Model/Hips/Hand_R/Sword")->gameObject()->GetComponent<Weapon>());
    EXPECT_EQ(copied->_other.Get(), outside);  // outside the copied hierarchy: kept
    EXPECT_EQ(copied->awakeCount, 1);  // run state is not copied: only the copy's own Awake counts
    EXPECT_FALSE(copy->transform()->Find("Shadow")->gameObject()->ActiveSelf());

    // Pinned cannot be copy-constructed, so these values can only have come through its bound
    // fields.
    Pinned* pinnedCopy = copy->transform()->Find("Model")->gameObject()->GetComponent<Pinned>();
    ASSERT_NE(pinnedCopy, nullptr);
    EXPECT_EQ(pinnedCopy->_count, 4);
    // The anchor moves to the copy's own Hips, while the asset below stays the same Tuning object:
    // assets are shared, not duplicated.
    EXPECT_EQ(pinnedCopy->_anchor.Get(), copy->transform()->Find("Model/Hips"));
    EXPECT_EQ(pinnedCopy->_tuning.Get(), tuning);

    // A copy placed inside its own original copies the original only once.
    engine::GameObject* inner = engine::Instantiate(_scene, *original, original->transform());
    EXPECT_EQ(inner->transform()->Parent(), original->transform());
    // By now the original has three children, Model, Shadow and `inner` itself, while `inner` has
    // to hold just the first two. Copying the children while the new object already hangs among
    // them would make it contain itself.
    EXPECT_EQ(inner->transform()->ChildCount(), original->transform()->ChildCount() - 1);
    EXPECT_EQ(inner->transform()->LocalPosition(), original->transform()->LocalPosition());
}

}  // namespace
