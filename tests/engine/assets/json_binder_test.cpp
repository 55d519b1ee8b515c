/*
 * Checks that JSON is read into plain structs and written back out through one list of fields per
 * struct. Each struct names its members in Fields, and the reader and the writer both go through
 * that list, so a name or type bound there decides what is accepted and what is produced. The
 * reader does not stop at a bad value: it records a problem with the file and the JSON pointer,
 * keeps the member as it was and goes on. The last test closes the circle by reading the writer's
 * output into a fresh object.
 */
#include "engine/assets/json_binder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace {

using nlohmann::json;

enum class Shape { Sphere, Box };
// The pointer is never read; its type alone picks the overload for this enum. The names must stand
// in the order of the enumerators, since "Box" at index 1 has to become Shape::Box. The array is
// static so that the returned span stays valid after the call.
std::span<const char* const> EnumNames(Shape*) {
    static constexpr const char* names[] = {"Sphere", "Box"};
    return names;
}

struct Team {
    std::string _name;
    std::uint32_t _targetsLayer = 0;
    std::vector<int> _levels;
    // The names bound here are also the known ones: a key that matches none of them, such as
    // "_nmae", is reported as an unknown field.
    void Fields(engine::Binder& b) {
        b("_name", _name);
        b("_targetsLayer", _targetsLayer);
        b("_levels", _levels);
    }
};

struct Config {
    float _speed = 1.5f;
    int _count = 3;
    bool _flag = false;
    std::string _title = "default";
    Shape _shape = Shape::Sphere;
    glm::vec3 _offset{0.0f};
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Team> _teams;
    std::vector<std::vector<float>> _grid;
    void Fields(engine::Binder& b) {
        b("_speed", _speed);
        b("_count", _count);
        b("_flag", _flag);
        b("_title", _title);
        b("_shape", _shape);
        b("_offset", _offset);
        b("_color", _color);
        b("_rotation", _rotation);
        b("_teams", _teams);
        b("_grid", _grid);
        // Comes after the binding of `_count`, so it checks the value just read: 11 gives "value
        // 11 is outside [0, 10]".
        b.RequireRange("_count", _count, 0, 10);
    }
};

// Problems are gathered as text rather than thrown, so a test can compare whole messages and still
// look at what reached `out`.
std::vector<std::string> Read(const json& doc, Config& out) {
    std::vector<engine::ContentProblem> problems;
    engine::JsonReader reader(doc, "content/setup.json", problems);
    reader.Read(out);
    std::vector<std::string> lines;
    for (const auto& p : problems) lines.push_back(p.ToString());
    return lines;
}

TEST(JsonReaderTest, ReadsEveryKindOfValueAndKeepsDefaultsOfMissingFields) {
    const json doc = json::parse(R"({
        "_speed": 2.5, "_flag": true, "_shape": "Box",
        "_offset": [1, 2, 3], "_color": [0.5, 0.25, 0],
        "_rotation": [0, 90, 0],
        "_teams": [
            {"_name": "Player", "_targetsLayer": 896, "_levels": [1, 2]},
            {"_name": "Enemy", "_targetsLayer": [6, 8]}
        ],
        "_grid": [[1, 2], [], [3]]
    })");
    Config s;
    EXPECT_TRUE(Read(doc, s).empty());
    EXPECT_FLOAT_EQ(s._speed, 2.5f);
    EXPECT_EQ(s._count, 3);  // missing: keeps its default
    EXPECT_EQ(s._title, "default");
    EXPECT_TRUE(s._flag);
    EXPECT_EQ(s._shape, Shape::Box);
    EXPECT_EQ(s._offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(s._color, glm::vec4(0.5f, 0.25f, 0.0f, 1.0f));  // alpha defaults to 1
    // Euler degrees: a yaw of +90 turns forward (+z) to +x.
    const glm::vec3 f = s._rotation * engine::math::kForward;
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
    // ASSERT rather than EXPECT, because the lines below index into the vector.
    ASSERT_EQ(s._teams.size(), 2u);
    EXPECT_EQ(s._teams[0]._name, "Player");
    // A plain number is taken as the mask itself: 896 is 128 + 256 + 512, so bits 7, 8 and 9.
    EXPECT_EQ(s._teams[0]._targetsLayer, 896u);
    EXPECT_EQ(s._teams[0]._levels, (std::vector<int>{1, 2}));
    EXPECT_EQ(s._teams[1]._targetsLayer, (1u << 6) | (1u << 8));  // a list of layer indices
    ASSERT_EQ(s._grid.size(), 3u);
    EXPECT_EQ(s._grid[0], (std::vector<float>{1, 2}));
    EXPECT_TRUE(s._grid[1].empty());
    EXPECT_EQ(s._grid[2], (std::vector<float>{3}));
}

TEST(JsonReaderTest, ReportsEachProblemWithFileAndPointer) {
    struct Case {
        const char* doc;
        const char* problem;
    };
    // Array elements appear in the pointer by index, as in "/_offset/1". In a key, "~" is written
    // "~0" and "/" is written "~1", so "a/b~" becomes "a~1b~0"; otherwise the slash would look
    // like one more level. A problem with the document's root has no pointer at all. 4294967296 is
    // 2^32, one more than 32 bits can hold.
    const Case cases[] = {
        {R"({"_count": "3"})", "content/setup.json: /_count: expected an integer, got a string"},
        {R"({"_count": 2.5})", "content/setup.json: /_count: expected an integer, got a number"},
        {R"({"_count": 4294967296})", "content/setup.json: /_count: integer out of the 32-bit range"},
        {R"({"_count": 11})", "content/setup.json: /_count: value 11 is outside [0, 10]"},
        {R"({"_speed": true})", "content/setup.json: /_speed: expected a number, got a boolean"},
        {R"({"_speed": 1e300})", "content/setup.json: /_speed: number out of the float range"},
        {R"({"_spede": 1})", "content/setup.json: /_spede: unknown field"},
        {R"({"_shape": "Cube"})",
         "content/setup.json: /_shape: unknown value \"Cube\" (expected one of: Sphere, Box)"},
        {R"({"_shape": 1})",
         "content/setup.json: /_shape: expected one of the names Sphere, Box, got an integer"},
        {R"({"_offset": [1, 2]})", "content/setup.json: /_offset: expected [x, y, z]"},
        {R"({"_offset": [1, "2", 3]})", "content/setup.json: /_offset/1: expected a number, got a string"},
        {R"({"_color": [1, 1, 1, 1, 1]})", "content/setup.json: /_color: expected [r, g, b] or [r, g, b, a]"},
        {R"({"_rotation": [0, 90, 0, 1]})", "content/setup.json: /_rotation: expected Euler degrees [x, y, z]"},
        {R"({"_teams": {}})", "content/setup.json: /_teams: expected an array, got an object"},
        {R"({"_teams": [{}, 3]})", "content/setup.json: /_teams/1: expected an object, got an integer"},
        {R"({"_teams": [{}, {"_targetsLayer": "x"}]})",
         "content/setup.json: /_teams/1/_targetsLayer: expected an integer, got a string"},
        {R"({"_teams": [{"_targetsLayer": [3, 32]}]})",
         "content/setup.json: /_teams/0/_targetsLayer/1: expected a layer index 0..31"},
        {R"({"_teams": [{"_nmae": "x"}]})", "content/setup.json: /_teams/0/_nmae: unknown field"},
        {R"({"_teams": [{"a/b~": 1}]})", "content/setup.json: /_teams/0/a~1b~0: unknown field"},
        {R"({"_grid": [[1], [true]]})", "content/setup.json: /_grid/1/0: expected a number, got a boolean"},
        {R"([1, 2])", "content/setup.json: expected an object, got an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        Config s;
        const auto problems = Read(json::parse(c.doc), s);
        // One mistake must give exactly one message. For {"_count": "3"} the range check still
        // runs, but it sees the default 3, which is in range, and adds nothing. Stopping here also
        // keeps problems[0] from being read when the list is empty.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0]);
        EXPECT_EQ(problems[0], c.problem);
    }
}

TEST(JsonReaderTest, WrongTypesKeepTheDefaultsAndTheRestIsStillRead) {
    Config s;
    // Differs from the member's initial 3, so the check below shows that a failed read leaves the
    // value already in the object instead of resetting it.
    s._count = 7;
    const auto problems = Read(json::parse(R"({"_count": "x", "_offset": [1], "_speed": 4, "_teams": [3]})"), s);
    // One each for `_count`, `_offset` and the element 3 of `_teams`; `_speed` is fine, as an
    // integer is accepted for a float.
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_EQ(s._count, 7);
    EXPECT_EQ(s._offset, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(s._speed, 4.0f);
    ASSERT_EQ(s._teams.size(), 1u);  // the element exists with its defaults
    EXPECT_EQ(s._teams[0]._name, "");
}

TEST(JsonWriterTest, WritesWhatTheReaderReadsBack) {
    Config s;
    s._speed = 0.1f;
    s._shape = Shape::Box;
    s._rotation = engine::math::FromEuler({30, -90, 0});
    s._teams = {Team{"A", 320, {4}}, Team{"B", 0, {}}};
    s._grid = {{0.5f}, {}};
    engine::JsonWriter writer;
    writer.Write(s);
    const json& out = writer.Result();
    // Simply widening 0.1f to double would print 0.10000000149011612. The short form must still
    // read back to the very same float, which the exact comparison of `_speed` below checks.
    EXPECT_EQ(out["_speed"].dump(), "0.1");  // shortest form of the float
    EXPECT_EQ(out["_shape"], "Box");
    // JSON numbers compare by value, so 30.0 would equal 30, but 29.999998 would not: the angles
    // must come back from the quaternion as clean degrees.
    EXPECT_EQ(out["_rotation"], json::parse("[30, -90, 0]"));

    Config back;
    EXPECT_TRUE(Read(out, back).empty());
    EXPECT_EQ(back._speed, s._speed);
    EXPECT_EQ(back._shape, Shape::Box);
    // Rotations are compared by what they do to two axes, because a quaternion and its negative
    // are the same rotation. The limit applies to the squared length of the difference, so 1e-10
    // allows an error of about 1e-5.
    for (const glm::vec3 axis : {engine::math::kForward, engine::math::kUp}) {
        const glm::vec3 d = back._rotation * axis - s._rotation * axis;
        EXPECT_LT(glm::dot(d, d), 1e-10f);
    }
    ASSERT_EQ(back._teams.size(), 2u);
    EXPECT_EQ(back._teams[0]._targetsLayer, 320u);
    EXPECT_EQ(back._teams[0]._levels, (std::vector<int>{4}));
    EXPECT_EQ(back._grid, s._grid);
}

}  // namespace
