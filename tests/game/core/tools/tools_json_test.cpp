// Reading the small tools from content JSON under their authored field names.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/json_binder.h"
#include "game/core/tools/advance_animation_curve.h"
#include "game/core/tools/advance_range.h"
#include "game/core/tools/database.h"
#include "game/core/tools/lerper.h"
#include "game/core/tools/random_chance_item_class.h"
#include "game/core/tools/random_chance_number.h"
#include "game/core/tools/timer.h"
#include "game/core/tools/vector2_lerper.h"

namespace {

using Tolvern::Tools::AdvanceAnimationCurve;

// Reads `text` into `value`; returns the problems as "pointer: message" lines.
template <typename T>
std::vector<std::string> Read(const char* text, T& value) {
    // Malformed JSON throws here and fails the test; it does not appear among the returned lines.
    // Those hold just the problems found while reading well-formed JSON into the value.
    const nlohmann::json doc = nlohmann::json::parse(text);
    std::vector<engine::ContentProblem> problems;
    engine::JsonReader reader(doc, "test.json", problems);
    reader.Read(value);
    std::vector<std::string> lines;
    for (const auto& p : problems) lines.push_back(p.pointer + ": " + p.message);
    return lines;
}

TEST(ToolsJsonTest, TimerRangeAndLerpersReadTheirFields) {
    Timer timer;
    EXPECT_TRUE(Read(R"({"_time": 2, "_currentTime": 0.5})", timer).empty());
    EXPECT_EQ(timer.Time(), 2.0f);
    // The remaining time was read as 0.5, above zero, so the timer runs without a Reset.
    EXPECT_TRUE(timer.Running());

    Tolvern::Tools::AdvanceRange range;
    EXPECT_TRUE(Read(R"({"_minRange": 1, "_maxRange": 3})", range).empty());
    EXPECT_EQ(range.MinRange(), 1.0f);
    EXPECT_EQ(range.MaxRange(), 3.0f);

    Tolvern::Tools::Lerper lerper;
    EXPECT_TRUE(Read(R"({"_speed": 4, "_angles": true, "_useCurve": false,
                         "_curve": {"_multiplier": 1}})",
                     lerper)
                    .empty());
    EXPECT_EQ(lerper.Speed(), 4.0f);
    EXPECT_TRUE(lerper.Angles());

    // Switching the curve on in content uses the flat curve at 1 a new Vector2Lerper carries:
    // the value jumps to the target.
    Tolvern::Tools::Vector2Lerper vector(1.0f);
    // Just one field is present; the speed of 1 from the constructor stays as it was.
    EXPECT_TRUE(Read(R"({"_useCurve": true})", vector).empty());
    // Progress is only 0.1, but the flat curve gives 1 there, so the whole way from (0, 0) is
    // covered at once.
    EXPECT_EQ(vector.SetValueBy({4.0f, 2.0f}, 0.1f), glm::vec2(4.0f, 2.0f));
}

TEST(ToolsJsonTest, CurvesReadBothKeyFormsAndReportBadKeys) {
    AdvanceAnimationCurve curve;
    // A key is either [time, value] or [time, value, in tangent, out tangent]. The later key comes
    // first in the text on purpose, to show that the curve sorts them.
    EXPECT_TRUE(Read(R"({"_curve": {"keys": [[1, 2], [0, 0, 0, 4]]}, "_multiplier": 2,
                         "_curveAsset": "curves/shared.json"})",
                     curve)
                    .empty());
    ASSERT_EQ(curve.Curve().Length(), 2u);
    const engine::Keyframe first = curve.Curve().Keys()[0];  // sorted by time
    EXPECT_EQ(first.time, 0.0f);
    EXPECT_EQ(first.outTangent, 4.0f);
    // The short form leaves both tangents at 0.
    EXPECT_EQ(curve.Curve().Keys()[1].inTangent, 0.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 4.0f);  // the asset is not loaded here: own curve x 2
    EXPECT_EQ(curve.Asset(), nullptr);

    AdvanceAnimationCurve bad;
    // One number, a string and three numbers match neither form. Just [0, 1] at index 1 is valid.
    const auto problems = Read(R"({"_curve": {"keys": [[1], [0, 1], "x", [1, 2, 3]]}})", bad);
    ASSERT_EQ(problems.size(), 3u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // wording of the message open.
    EXPECT_EQ(problems[0].rfind("/_curve/keys/0: ", 0), 0u) << problems[0];
    // The pointer uses the index in the source array, so it still leads to the right place after
    // other keys were dropped.
    EXPECT_EQ(problems[1].rfind("/_curve/keys/2: ", 0), 0u) << problems[1];
    EXPECT_EQ(problems[2].rfind("/_curve/keys/3: ", 0), 0u) << problems[2];
    ASSERT_EQ(bad.Curve().Length(), 1u) << "only the well-formed key is kept";
    // A curve with a single key gives that key's value at any time, here 1, times the default
    // multiplier of 1.
    EXPECT_EQ(bad.Evaluate(5.0f), 1.0f);
}

TEST(ToolsJsonTest, CurveWritesFlatKeysShortAndReadsBack) {
    // The first key has both tangents at 0 and can be written short; the second must keep all four
    // numbers or its slopes would be lost.
    engine::AnimationCurve curve(
        {engine::Keyframe{0.0f, 1.0f, 0.0f, 0.0f}, engine::Keyframe{1.0f, 2.0f, 0.5f, -0.5f}});
    engine::JsonWriter writer;
    writer.Write(curve);
    EXPECT_EQ(writer.Result(), nlohmann::json::parse(R"({"keys": [[0, 1], [1, 2, 0.5, -0.5]]})"));

    engine::AnimationCurve back;
    EXPECT_TRUE(Read(writer.Dump().c_str(), back).empty());
    // The times lie before the first key, between the keys and after the last, so the clamped ends
    // are compared as well as the shape.
    for (float t : {-1.0f, 0.25f, 0.5f, 0.9f, 2.0f}) EXPECT_EQ(back.Evaluate(t), curve.Evaluate(t)) << t;
}

TEST(ToolsJsonTest, RandomTablesReadEntriesAndReportBadWeights) {
    RandomChanceNumber numbers;
    EXPECT_TRUE(Read(R"({"_spawnChance": 0.25, "_chances": [
                            {"_name": "few", "_chances": 0, "_item": 5}, {"_item": 9}]})",
                     numbers)
                    .empty());
    EXPECT_EQ(numbers.SpawnChance(), 0.25f);
    ASSERT_EQ(numbers.Entries().size(), 2u);
    EXPECT_EQ(numbers.Entries()[0].Name(), "few");
    EXPECT_EQ(numbers.Entries()[0].Value(), 5);
    EXPECT_EQ(numbers.Entries()[1].Chances(), 1) << "an entry without a weight counts once";

    RandomChanceNumber bad;
    // Both values are wrong, and both must be reported: reading goes on after the first problem.
    const auto problems = Read(R"({"_spawnChance": 1.5, "_chances": [{"_chances": -2}]})", bad);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].rfind("/_spawnChance: ", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind("/_chances/0/_chances: ", 0), 0u) << problems[1];

    RandomChanceItemClass levels;
    EXPECT_TRUE(Read(R"({"_chances": [{"_item": {"_index": 2}, "_chances": 3}]})", levels).empty());
    // The table has one entry and keeps its default spawn chance, so this single draw has a
    // certain result.
    EXPECT_EQ(levels.GetRandomLevel(), 2);
}

struct Prize {};

TEST(ToolsJsonTest, AssetEntriesKeepTheirPathForTheAssetDatabase) {
    RandomChanceAssets<Prize> prizes;
    EXPECT_TRUE(Read(R"({"_chances": [{"_item": "items/gold.json", "_chances": 2}]})", prizes).empty());
    // Stop here if the count is wrong, because the next lines index the entry.
    ASSERT_EQ(prizes.Entries().size(), 1u);
    EXPECT_EQ(prizes.Entries()[0].Value().Path(), "items/gold.json");
    EXPECT_EQ(prizes.GetRandomItem(), nullptr) << "not loaded yet";
}

struct Horde : Tolvern::Database::Database::DatabaseItem {
    int _enemies = 0;
    // The base call binds the name and internal id. Without it just _enemies would be read and the
    // two checks on the base fields below would fail.
    void Fields(engine::Binder& b) {
        DatabaseItem::Fields(b);
        b("_enemies", _enemies);
    }
};

TEST(ToolsJsonTest, DatabaseReadsItsItems) {
    Tolvern::Database::DatabaseOf<Horde> hordes;
    EXPECT_TRUE(
        Read(R"({"_items": [{"_name": "first", "_internalId": 4, "_enemies": 12}]})", hordes).empty());
    // GetItem gives null for an invalid index, so this must hold before its result is
    // dereferenced.
    ASSERT_TRUE(hordes.ValidId(0));
    EXPECT_EQ(hordes.GetItem(0)->Name(), "first");
    EXPECT_EQ(hordes.GetItem(0)->InternalId(), 4);
    EXPECT_EQ(hordes.GetItem(0)->_enemies, 12);
}

}  // namespace
