// Copies of components carry exactly what Fields() lists: every kind of value, nested records,
// lists and references, and none of the run state.
#include <gtest/gtest.h>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/field_copy.h"
#include "engine/core/object_ref.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace {

// EnumNames receives a null-able Mood pointer purely to select the overload by type. The names
// stand in enumerator order, Calm at 0 and Angry at 1, so a new enumerator needs its name at the
// same place.
enum class Mood { Calm, Angry };
inline std::span<const char* const> EnumNames(Mood*) {
    // The returned span does not own its elements, so the array has to be static to outlive the
    // call.
    static constexpr const char* n[] = {"Calm", "Angry"};
    return n;
}

struct Step {
    float at = 0.0f;
    std::string clip;
    void Fields(engine::Binder& b) {
        b("at", at);
        b("clip", clip);
    }
};

struct Curve {};  // an asset type for the reference below

class Authored : public engine::Component {
    QUILLO_COMPONENT(Authored)

public:
    Authored() { SetUpdatePhases(engine::UpdatePhase::Update); }
    void Fields(engine::Binder& b) override {
        b("flag", flag);
        b("count", count);
        b("big", big);
        b("speed", speed);
        b("precise", precise);
        b("label", label);
        b("size", size);
        b("offset", offset);
        b("tint", tint);
        b("turn", turn);
        b("mood", mood);
        b("mask", mask);
        b("first", first);
        b("steps", steps);
        b("toggles", toggles);
        b("curve", curve);
        b("target", target);
        // The limit is checked when values are read into this object, not when they are written
        // out of it. In a copy that means the destination is checked and the source is not.
        if (b.Reading()) b.RequireRange("speed", speed, 0.0f, 100.0f);
    }

    bool flag = false;
    int count = 0;
    std::int64_t big = 0;
    float speed = 1.0f;
    double precise = 0.0;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 tint{1.0f};
    // glm takes w first here, so this is the identity rotation.
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Mood mood = Mood::Calm;
    std::uint32_t mask = 0;
    Step first;
    std::vector<Step> steps;
    // std::vector<bool> packs its elements and hands out proxies instead of bool references, so it
    // tests a path the list of Step records does not.
    std::vector<bool> toggles;
    engine::AssetRef<Curve> curve;
    engine::ObjectRef<engine::Transform> target;

    int runState = 0;  // not authored: never copied
};

// Binds a field only when reading: a Fields() that depends on the mode.
class Lopsided : public engine::Component {
    QUILLO_COMPONENT(Lopsided)

public:
    void Fields(engine::Binder& b) override {
        // Writing gives "both" as the first entry while reading asks for "onlyRead" first, so the
        // two passes disagree at once.
        if (b.Reading()) b("onlyRead", a);
        b("both", c);
    }
    int a = 0, c = 0;
};

// The source gets a value different from the default in each bound field, so a field that was not
// carried over fails its comparison.
TEST(FieldCopyTest, ACopyHasEveryAuthoredFieldAndNoneOfTheRunState) {
    engine::Scene scene;
    engine::GameObject* go = scene.CreateObject("Target");
    // The reference is later compared by address, so this object has to stay alive as long as the
    // components that point to it.
    static const Curve curveAsset;

    Authored src;
    src.flag = true;
    src.count = -7;
    // 2 to the power 40 does not fit in 32 bits; a copy that went through int would lose it.
    src.big = 1LL << 40;
    src.speed = 42.5f;
    src.precise = 0.125;
    src.label = "a fairly long label that does not fit a small string";
    src.size = {1, 2};
    src.offset = {3, 4, 5};
    src.tint = {0.1f, 0.2f, 0.3f, 0.4f};
    src.turn = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
    src.mood = Mood::Angry;
    // The highest and lowest bits are both set. Passing through a float would round 2147483649 to
    // 2147483648 and drop the low bit.
    src.mask = 0x80000001u;
    src.first = {0.25f, "open"};
    src.steps = {{1.0f, "a"}, {2.0f, "b"}, {3.0f, "c"}};
    src.toggles = {true, false, true};
    src.curve.Set(&curveAsset, "curves/ramp.json");
    // An object reference has two parts, the authored path and the resolved handle. Nothing
    // resolves the path in this test, so both are set by hand and both are checked on the copy.
    src.target.Base().path = "#Target";
    src.target.Base().target = engine::Handle<engine::Object>(go->transform());
    src.runState = 99;
    src.SetEnabled(false);

    // NewInstance gives back an owned base pointer, and the cast below proves that the object
    // behind it is an Authored.
    auto made = src.NewInstance();
    ASSERT_NE(made, nullptr);
    auto* copy = dynamic_cast<Authored*>(made.get());
    ASSERT_NE(copy, nullptr);
    // Copy is told the base type, so the fields are reached through the virtual Fields() of the
    // real class.
    EXPECT_TRUE(engine::FieldCopy::Copy<engine::Component>(src, *copy).empty());

    EXPECT_EQ(copy->flag, true);
    EXPECT_EQ(copy->count, -7);
    EXPECT_EQ(copy->big, 1LL << 40);
    EXPECT_FLOAT_EQ(copy->speed, 42.5f);
    EXPECT_DOUBLE_EQ(copy->precise, 0.125);
    EXPECT_EQ(copy->label, src.label);
    EXPECT_EQ(copy->size, src.size);
    EXPECT_EQ(copy->offset, src.offset);
    EXPECT_EQ(copy->tint, src.tint);
    EXPECT_EQ(copy->turn, src.turn);
    EXPECT_EQ(copy->mood, Mood::Angry);
    EXPECT_EQ(copy->mask, 0x80000001u);
    EXPECT_EQ(copy->first.clip, "open");
    // A wrong size has to stop the test here, because the next lines index into the list.
    ASSERT_EQ(copy->steps.size(), 3u);
    EXPECT_EQ(copy->steps[2].clip, "c");
    EXPECT_FLOAT_EQ(copy->steps[1].at, 2.0f);
    EXPECT_EQ(copy->toggles, src.toggles);
    EXPECT_EQ(copy->curve.Path(), "curves/ramp.json");
    EXPECT_EQ(copy->curve.Get(), &curveAsset);
    EXPECT_EQ(copy->target.Base().path, "#Target");
    EXPECT_EQ(copy->target.Get(), go->transform());

    // From here on the checks concern what belongs to one instance: the source's 99, its id, its
    // owner and its awake state must not come along.
    EXPECT_EQ(copy->runState, 0);
    EXPECT_NE(copy->Id(), src.Id());
    EXPECT_EQ(copy->gameObject(), nullptr);
    EXPECT_FALSE(copy->IsAwake());
    EXPECT_EQ(copy->TypeName(), "Authored");
    EXPECT_TRUE(copy->Enabled()) << "the enabled flag is the copier's to set, not a field";
}

TEST(FieldCopyTest, ProblemsOfTheCopyAreReturnedNotSwallowed) {
    {
        SCOPED_TRACE("a value out of its limits is checked on the copy as on reading");
        Authored src, dst;
        // Assigning the member runs no check. The value 500 is over the limit of 100 and is
        // noticed when Fields() reads it into dst.
        src.speed = 500.0f;
        const auto problems = engine::FieldCopy::Copy<engine::Component>(src, dst);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("speed"), std::string::npos);
    }
    {
        SCOPED_TRACE("a Fields() that binds other fields when reading is named, and the copy stops there");
        Lopsided src, dst;
        src.a = 3;
        src.c = 4;
        const auto problems = engine::FieldCopy::Copy<engine::Component>(src, dst);
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems[0].find("onlyRead"), std::string::npos) << problems[0];
        // src.c is 4, so a 0 here shows that the copy ended at the mismatch before it reached
        // "both".
        EXPECT_EQ(dst.c, 0);
    }
}

}  // namespace
