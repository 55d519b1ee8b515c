/*
 * Sends every kind of saveable property through the three places it can be stored: a binary save
 * file, a key-value store and a JSON document. A table row supplies a property with the value to
 * write and another with a different start value, and one parameterized test writes the first,
 * reads into the second and compares both as text. The remaining tests pin down what the table
 * cannot show: absent or mistyped entries, number limits, the field order of stats, and properties
 * created on demand by assets.
 */
#include "game/persistence/saveable_properties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/save_file.h"
#include "game/persistence/character_stats_save_type.h"
#include "game/persistence/jsonable_data.h"
#include "game/persistence/resource_asset.h"
#include "game/persistence/saveable_asset.h"
#include "game/persistence/saveable_stats_property.h"
#include "tests/game/persistence/temp_folder.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::SaveFile;

namespace {

// Turns a value into text so that one test can compare properties of different types. Stats are
// optional and have their own branch, where an empty optional reads as none and so differs from
// stats that are all zero.
template <typename P>
std::string Show(const P& p) {
    if constexpr (std::is_same_v<P, SaveableStatsProperty>) {
        return p.Value ? p.Value->ToString() : "none";
    } else {
        return engine::FormatSaveValue(engine::SaveValue(p.Value));
    }
}

// One row per property class: a property holding `value`, a fresh one holding `other`, and what a
// fresh one shows after reading a JSON document without its entry.
struct RoundTrip {
    std::string name;
    // Both members are factories, not objects: each section of the test takes a new property, so a
    // value loaded from one storage cannot make the check of the next one pass.
    std::function<std::unique_ptr<SaveablePropertyBase>()> written;
    std::function<std::unique_ptr<SaveablePropertyBase>()> fresh;
    std::function<std::string(const SaveablePropertyBase&)> show;
    bool inKeyValueStore;     // scalars only
    std::string refusedText;  // the error of the key-value store otherwise
    std::string emptyJson;    // the value after reading a document without the entry
};

void PrintTo(const RoundTrip& row, std::ostream* os) {
    *os << row.name;
}

// The lambdas capture name and values by copy because the row outlives this call. The cast in show
// is valid only for a property made by the same row, since P is not checked at run time.
template <typename P, typename V>
RoundTrip Row(std::string name, V value, V other, bool inStore, std::string empty) {
    RoundTrip row;
    row.name = name;
    row.written = [=] { return std::make_unique<P>("Key." + name, value); };
    row.fresh = [=] { return std::make_unique<P>("Key." + name, other); };
    row.show = [](const SaveablePropertyBase& p) { return Show(static_cast<const P&>(p)); };
    row.inKeyValueStore = inStore;
    // Filled in for scalar rows too, where the test does not look at it.
    row.refusedText = std::is_same_v<P, SaveableStatsProperty> ? "Stats cannot be saved to Keyshelf"
                                                               : "Arrays cannot be saved to Keyshelf";
    row.emptyJson = std::move(empty);
    return row;
}

const CharacterStats kStats(100, 50, 2, 10, 5, 720, 8, 0.5f, 7);
const std::string kZeroStats = CharacterStats().ToString();

// Several values sit on an edge. The smallest int is written as -2147483647 - 1 because 2147483648
// does not fit an int before the minus is applied. 0.1f has no exact binary form, so it shows
// whether enough digits are kept. 1 << 52 is large but still exact as a double, which the JSON
// section needs.
std::vector<RoundTrip> Rows() {
    using Stats = std::optional<CharacterStats>;
    return {
        Row<SaveableBool>("Bool", true, false, true, "false"),
        Row<SaveableBool>("BoolFalse", false, true, true, "false"),
        Row<SaveableInt>("Int", std::int32_t{-2147483647 - 1}, std::int32_t{5}, true, "0"),
        Row<SaveableFloat>("Float", 0.1f, 3.0f, true, "0"),
        Row<SaveableLong>("Long", std::int64_t{-5}, std::int64_t{9}, true, "0"),
        Row<SaveableLong>("LongLarge", std::int64_t{1} << 52, std::int64_t{9}, true, "0"),
        Row<SaveableString>("String", std::string("Dungeon 1\ttab"), std::string("x"), true, "\"\""),
        Row<SaveableString>("StringEmpty", std::string(), std::string("x"), true, "\"\""),
        Row<SaveableBoolArray>("BoolArray", std::vector<bool>{true, false, true}, std::vector<bool>{false},
                               false, "[]"),
        Row<SaveableIntArray>("IntArray", std::vector<std::int32_t>{-1, 0, 3}, std::vector<std::int32_t>{7},
                              false, "[]"),
        Row<SaveableFloatArray>("FloatArray", std::vector<float>{1.5f, 0.1f}, std::vector<float>{}, false,
                                "[]"),
        Row<SaveableLongArray>("LongArray", std::vector<std::int64_t>{-3, 1LL << 40},
                               std::vector<std::int64_t>{1}, false, "[]"),
        Row<SaveableStatsProperty>("Stats", Stats(kStats), Stats(), false, kZeroStats),
    };
}

class SaveableRoundTripTest : public ::testing::TestWithParam<RoundTrip> {
protected:
    // GoogleTest builds a new fixture for each row, so files written for one property type are not
    // there for the next.
    TempFolder _folder;
};

}  // namespace

TEST_P(SaveableRoundTripTest, ThroughFileKeyValueStoreAndJson) {
    const RoundTrip& row = GetParam();
    const auto written = row.written();
    const std::string expected = row.show(*written);
    // If both properties started out equal, a load that did nothing would pass every comparison
    // below.
    ASSERT_NE(expected, row.show(*row.fresh()));

    {  // save file
        SaveFile writer(_folder / "game.dat");
        writer.Load();
        written->Save(writer);
        ASSERT_TRUE(writer.Commit());
        // A second SaveFile on the same path proves that the value went through the disk and not
        // through the memory of the writer.
        SaveFile reader(_folder / "game.dat");
        ASSERT_EQ(reader.Load(), SaveFile::LoadStatus::Loaded);
        auto fresh = row.fresh();
        EXPECT_TRUE(fresh->Exists(reader));
        fresh->Load(reader);
        EXPECT_EQ(row.show(*fresh), expected) << "save file";
    }
    {  // key-value store
        // Captures from before the save on, because the refusal of arrays and stats is logged
        // while saving as well as while loading.
        LogCapture log;
        {
            KeyValueStore store(_folder / "settings.kv");
            written->Save(store);
            ASSERT_TRUE(store.Save());
        }
        KeyValueStore store(_folder / "settings.kv");
        auto fresh = row.fresh();
        // Remembered for the refused types: their load has to leave this value as it was.
        const std::string before = row.show(*fresh);
        fresh->Load(store);
        if (row.inKeyValueStore) {
            EXPECT_EQ(row.show(*fresh), expected) << "key-value store";
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        } else {
            EXPECT_TRUE(store.Keys().empty());
            EXPECT_EQ(row.show(*fresh), before);
            // Load is the public way in and this calls the type's own reading step directly. Save,
            // Load and this call together are expected to log exactly two errors.
            fresh->InternalLoadPref(store);
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
            EXPECT_TRUE(log.Contains(row.refusedText));
        }
    }
    {  // JSON document, through its text
        JsonableData out;
        written->AddToJsonable(out);
        JsonableData in;
        std::string problem;
        // Parsing the printed text, instead of handing over the object, also tests the number
        // format and the escaping, such as the tab in the String row.
        ASSERT_TRUE(JsonableData::FromJson(out.Json(), in, problem)) << problem;
        auto fresh = row.fresh();
        fresh->FromJsonable(in);
        EXPECT_EQ(row.show(*fresh), expected) << "JSON: " << out.Json();

        // JSON differs here from the other two storages: a missing entry resets the property to
        // its empty value. An Int that holds 5 becomes 0, whereas a save file without the tag
        // would leave the 5.
        auto missing = row.fresh();
        missing->FromJsonable(JsonableData());
        EXPECT_EQ(row.show(*missing), row.emptyJson) << "JSON without the entry";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, SaveableRoundTripTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

TEST(SaveablePropertyTest, AbsentTagOrKeyKeepsTheCurrentValue) {
    TempFolder folder;
    SaveFile reader(folder / "game.dat");
    KeyValueStore store(folder / "settings.kv");
    SaveableInt gold("Gold", 200);
    gold.Load(reader);
    gold.Load(store);
    EXPECT_EQ(gold.Value, 200);
    // The second round separates the current value from the constructor's default: 35 has to stay,
    // and a fall back to 200 would fail.
    gold.Value = 35;
    gold.Load(reader);
    gold.Load(store);
    EXPECT_EQ(gold.Value, 35);
    EXPECT_FALSE(gold.Exists(reader));
}

// Both entries exist under the right names but hold the wrong kind: text where an int is expected,
// and a record whose type is Other. Each load logs one error and changes nothing. No Commit is
// needed, as the same SaveFile is written and read in memory.
TEST(SaveablePropertyTest, ValueOfAnotherTypeIsNotRead) {
    TempFolder folder;
    SaveFile file(folder / "game.dat");
    file.Write("Gold", std::string("many"));
    file.Write("ProgressStats", engine::SaveRecord{"Other", {1, 2}});
    LogCapture log;
    SaveableInt gold("Gold", 200);
    gold.Load(file);
    SaveableStatsProperty stats("ProgressStats");
    stats.Load(file);
    EXPECT_EQ(gold.Value, 200);
    EXPECT_FALSE(stats.Value.has_value());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST(SaveablePropertyTest, LongIsDecimalTextInTheKeyValueStoreAndBadTextKeepsTheValue) {
    TempFolder folder;
    KeyValueStore store(folder / "settings.kv");
    SaveableLong date("EventTime", -5);
    date.Save(store);
    EXPECT_EQ(store.GetString("EventTime"), "-5");

    // In order: trailing letters, no digits, a leading space, a plus sign, and twenty digits,
    // which exceed the 64-bit maximum of about 9.2e18. Parsing is strict, so the leading 12 of
    // 12abc is not accepted either.
    for (const char* bad : {"12abc", "", " 5", "+5", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        store.SetString("EventTime", bad);
        SaveableLong read("EventTime", 42);
        LogCapture log;
        read.Load(store);
        EXPECT_EQ(read.Value, 42);
        EXPECT_TRUE(log.Contains("Key-value entry \"EventTime\" is not a 64-bit integer"));
    }
    store.SetInt("EventTime", 7);  // an entry of another type is no number text either
    SaveableLong read("EventTime", 42);
    LogCapture log;
    read.Load(store);
    EXPECT_EQ(read.Value, 42);
}

TEST(SaveablePropertyTest, LongThroughJsonLosesWhatADoubleCannotHold) {
    JsonableData doc;
    // 2^53 + 1 is 9007199254740993, the first positive integer a double cannot hold. It lies
    // halfway between two doubles and rounds to the even one, 9007199254740992, so the loss is
    // exactly 1.
    SaveableLong big("Big", (std::int64_t{1} << 53) + 1);
    big.AddToJsonable(doc);
    JsonableData parsed;
    std::string problem;
    ASSERT_TRUE(JsonableData::FromJson(doc.Json(), parsed, problem));
    SaveableLong back("Big", 0);
    LogCapture log;
    back.FromJsonable(parsed);
    EXPECT_EQ(back.Value, std::int64_t{1} << 53);
    EXPECT_TRUE(log.Contains("Found: Big : 9007199254740992"));
}

// The record holds Damage fifth while SetStats takes it last: both directions keep it in place.
TEST(SaveablePropertyTest, StatsRecordKeepsDamageInPlace) {
    const CharacterStats stats(100, 50, 2, 10, 5, 720, 8, 0.5f, 7);
    const engine::SaveRecord record = CharacterStatsSaveType::Write(stats);
    EXPECT_EQ(record.type, "CharacterStats");
    // Damage, 7, moves from the ninth argument to the fifth field, and 5, 720, 8 and 0.5 each move
    // one place back. Reading must undo this, or the 7 would land in another stat.
    EXPECT_EQ(record.fields, (std::vector<float>{100, 50, 2, 10, 7, 5, 720, 8, 0.5f}));
    CharacterStats read;
    ASSERT_TRUE(CharacterStatsSaveType::Read(record, read));
    EXPECT_EQ(read.Damage(), 7);
    EXPECT_EQ(read.GroundRecoveryTime(), 0.5f);
    EXPECT_EQ(read, stats);
    // A record of the right type with three fields instead of nine is refused, and the output
    // keeps its earlier stats without being partly overwritten.
    EXPECT_FALSE(CharacterStatsSaveType::Read(engine::SaveRecord{"CharacterStats", {1, 2, 3}}, read));
    EXPECT_EQ(read, stats);

    JsonableData doc;
    SaveableStatsProperty("ProgressStats", stats).AddToJsonable(doc);
    // JSON holds one number per stat under the property's path, in the order of the record: index
    // 4 is Damage and index 8 the recovery time.
    ASSERT_EQ(doc.Doubles().size(), 9u);
    EXPECT_EQ(doc.Doubles()[4].Key, "ProgressStats/Damage");
    EXPECT_EQ(doc.Doubles()[4].Value, 7.0);
    EXPECT_EQ(doc.Doubles()[8].Key, "ProgressStats/GroundRecoveryTime");
}

TEST(SaveablePropertyTest, StatsNoneRemovesTheTag) {
    TempFolder folder;
    SaveFile file(folder / "game.dat");
    SaveableStatsProperty stats("ProgressStats", CharacterStats(1, 1, 1, 1, 1, 1, 1, 1, 1));
    stats.Save(file);
    EXPECT_TRUE(file.Has("ProgressStats"));
    // Saving an empty optional has to erase the tag. If it merely wrote nothing, the old stats
    // would come back with the next load.
    stats.Value.reset();
    stats.Save(file);
    EXPECT_FALSE(file.Has("ProgressStats"));
}

// The asset passes its path and default to the property when that is first asked for, and returns
// the same object from then on. Callers can therefore keep the pointer, and values set through it
// show up in the asset.
TEST(SaveableAssetTest, PropertyIsMadeOnceOnFirstUse) {
    SaveableAssetInt asset("Reward", 3);
    SaveablePropertyBase* first = asset.SaveableBase();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Path(), "Reward");
    EXPECT_EQ(asset.Value(), 3);
    asset.Saveable().Value = 9;
    EXPECT_EQ(asset.SaveableBase(), first);
    EXPECT_EQ(asset.Value(), 9);
    asset.SetPath("Changed");  // too late: the property was made
    EXPECT_EQ(asset.Saveable().Path(), "Reward");

    SaveableAssetLong time("Restart", -1);
    EXPECT_EQ(time.Value(), -1);
    EXPECT_EQ(SaveableAsset().SaveableBase(), nullptr);
}

TEST(ResourceAssetTest, NameDropsTheExtensionAndEmptyLoadsNothing) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Only a dot after the last slash starts an extension: the one in b.c belongs to a folder and
    // stays.
    for (const Case& c : {Case{"Items/Sword01.asset", "Items/Sword01"}, Case{"a/b.c/d.json", "a/b.c/d"},
                          Case{"a/b.c/noext", "a/b.c/noext"}, Case{"top.json", "top"}, Case{"", ""}}) {
        EXPECT_EQ(ResourceAsset(c.path).ResourceName(), c.name) << c.path;
    }
    ResourceAsset empty;
    EXPECT_TRUE(empty.AssetEmpty());
    EXPECT_EQ(empty.LoadAsset<CharacterStats>(), nullptr);
}
