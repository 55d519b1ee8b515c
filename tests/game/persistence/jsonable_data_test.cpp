/*
 * Pins down the JSON text that keyed values are stored as, and how that text is read back. Values
 * go in through Add or FromJson, land in a list for their kind, and come out through TryGet, the
 * list accessors or the serialised text. The tests cover the exact default records of a new
 * SaveManagerCore, a round trip, lookup rules, tolerance of absent or malformed parts, and double
 * to 64-bit conversion. Tests that care about log output hold a LogCapture while the call under
 * test runs.
 */
#include "game/persistence/jsonable_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "game/persistence/save_manager_core.h"
#include "tests/game/persistence/temp_folder.h"

using engine::LogCapture;

namespace {
JsonableData Parse(const std::string& text) {
    JsonableData doc;
    std::string problem;
    // EXPECT rather than ASSERT, because ASSERT macros need a function returning void. After a
    // failed parse the caller still gets doc, and the test runs on.
    EXPECT_TRUE(JsonableData::FromJson(text, doc, problem)) << problem;
    return doc;
}
}  // namespace

TEST(JsonableDataTest, DefaultRecordsGiveTheExactDocuments) {
    TempFolder folder;
    engine::KeyValueStore store(folder / "settings.kv");
    SaveManagerCore core(folder / "quillo.dat", store);
    // Compared as whole text, so list order, key order, spacing and the presence of empty lists
    // all matter. Adding or reordering a default breaks this test.
    EXPECT_EQ(core.PlayerSettingsData().GetJson(),
              R"({"_strings":[{"Key":"Achievements","Value":""}],)"
              R"("_ints":[{"Key":"Gold","Value":200},{"Key":"SelectedCharacter","Value":0}],)"
              R"("_bools":[{"Key":"Tutorial","Value":false}],"_doubles":[],"_stringArrays":[],)"
              R"("_intArrays":[{"Key":"UpgradeLevels","Value":[]}],)"
              R"("_boolArrays":[{"Key":"UnlockedCharacters","Value":[]}],"_doubleArrays":[]})");
    EXPECT_EQ(core.PlayerSettingsPreferences().GetJson(),
              R"({"_strings":[],"_ints":[],"_bools":[{"Key":"Shadows","Value":true},)"
              R"({"Key":"ScreenShake","Value":true}],"_doubles":[{"Key":"Sfx","Value":0.5},)"
              R"({"Key":"Music","Value":0.5}],"_stringArrays":[],"_intArrays":[],"_boolArrays":[],)"
              R"("_doubleArrays":[]})");
}

TEST(JsonableDataTest, EveryKindRoundTripsThroughTheText) {
    JsonableData doc;
    doc.Add("s", "text \"quoted\"");
    doc.Add("i", std::int32_t{-7});
    doc.Add("b", true);
    doc.Add("d", 0.1);
    doc.Add("sa", std::vector<std::string>{"a", ""});
    doc.Add("ia", std::vector<std::int32_t>{1, -1});
    doc.Add("ba", std::vector<bool>{false, true});
    doc.Add("da", std::vector<double>{1e300, -2.5});
    // The default documents have no list for floats or 64-bit integers, so these two arrays must
    // share one of the eight lists. 1.5 and 2.25 are exact in binary, so the float comparison
    // below needs no tolerance.
    doc.Add("fa", std::vector<float>{1.5f, 2.25f});
    doc.Add("la", std::vector<std::int64_t>{-3, 4});
    const JsonableData back = Parse(doc.Json());
    EXPECT_EQ(back.Json(), doc.Json());

    std::string s;
    std::int32_t i = 0;
    bool b = false;
    double d = 0;
    std::vector<std::string> sa;
    std::vector<std::int32_t> ia;
    std::vector<bool> ba;
    std::vector<double> da;
    std::vector<float> fa;
    std::vector<std::int64_t> la;
    EXPECT_TRUE(back.TryGet("s", s) && back.TryGet("i", i) && back.TryGet("b", b) && back.TryGet("d", d));
    EXPECT_TRUE(back.TryGet("sa", sa) && back.TryGet("ia", ia) && back.TryGet("ba", ba) &&
                back.TryGet("da", da));
    EXPECT_TRUE(back.TryGet("fa", fa) && back.TryGet("la", la));
    EXPECT_EQ(s, "text \"quoted\"");
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(b);
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(sa, (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(ia, (std::vector<std::int32_t>{1, -1}));
    EXPECT_EQ(ba, (std::vector<bool>{false, true}));
    EXPECT_EQ(da, (std::vector<double>{1e300, -2.5}));
    EXPECT_EQ(fa, (std::vector<float>{1.5f, 2.25f}));
    EXPECT_EQ(la, (std::vector<std::int64_t>{-3, 4}));
}

TEST(JsonableDataTest, DuplicateKeysTakeTheFirstAndMissingKeysGiveEmptyValues) {
    const JsonableData doc = Parse(R"({"_ints":[{"Key":"Gold","Value":10},{"Key":"Gold","Value":20}],)"
                                   R"("_doubleArrays":[{"Key":"F","Value":[1.5,2.25]}]})");
    std::int32_t gold = 0;
    EXPECT_TRUE(doc.TryGet("Gold", gold));
    EXPECT_EQ(gold, 10);
    EXPECT_FALSE(doc.TryGet("gold", gold));  // case-sensitive
    // A failed lookup resets the output: gold held 10 and is now 0. Callers can't preload a
    // fallback and expect it to survive.
    EXPECT_EQ(gold, 0);

    std::vector<float> floats;
    EXPECT_TRUE(doc.TryGet("F", floats));
    EXPECT_EQ(floats, (std::vector<float>{1.5f, 2.25f}));
    floats = {9.0f};
    EXPECT_FALSE(doc.TryGet("G", floats));
    EXPECT_TRUE(floats.empty());
    std::string text = "old";
    EXPECT_FALSE(doc.TryGet("F", text));  // another kind's list
    EXPECT_EQ(text, "");
}

TEST(JsonableDataTest, DocumentMissingListsReadsThemAsEmpty) {
    for (const char* text :
         {"{}", R"({"_ints":[{"Key":"Gold","Value":3}]})", R"({"_bools":null,"other":1})"}) {
        SCOPED_TRACE(text);
        LogCapture log;
        const JsonableData doc = Parse(text);
        // Ints() is left out because the second document does hold a Gold entry. The third shows
        // that a null list and an unknown member are both accepted.
        EXPECT_TRUE(doc.Strings().empty() && doc.Bools().empty() && doc.Doubles().empty());
        EXPECT_TRUE(doc.StringArrays().empty() && doc.IntArrays().empty());
        EXPECT_TRUE(doc.BoolArrays().empty() && doc.DoubleArrays().empty());
    }
}

TEST(JsonableDataTest, MalformedEntriesAreSkippedAndBadTextRefused) {
    LogCapture log;
    const JsonableData doc =
        Parse(R"({"_ints":[{"Key":"A","Value":1},{"Key":"B","Value":4294967296},{"Key":"C","Value":1.5},)"
              R"({"Value":2},7,{"Key":"D","Value":-2147483648}],)"
              R"("_boolArrays":[{"Key":"E","Value":[true,1]}],"_doubles":[{"Key":"F","Value":3}]})");
    ASSERT_EQ(doc.Ints().size(), 2u);
    EXPECT_EQ(doc.Ints()[0].Key, "A");
    EXPECT_EQ(doc.Ints()[1].Value, std::numeric_limits<std::int32_t>::min());
    EXPECT_TRUE(doc.BoolArrays().empty());
    ASSERT_EQ(doc.Doubles().size(), 1u);  // an integer is a number too
    // One warning per rejected item: B exceeds 32 bits, C has a fraction, one entry has no Key, 7
    // is not an object, and E mixes a bool with a number, which drops the whole array. A, D and F
    // load silently.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5);

    struct Bad {
        std::string text;
        const char* problem;
    };
    // The last two rows also fix the order of checks. Forty nested arrays report depth rather than
    // "not a JSON object", and oversized blank text reports its size rather than a parse error.
    const std::vector<Bad> bad = {
        {"", "parse error"},
        {"{\"_ints\":[", "parse error"},
        {"[1,2]", "not a JSON object"},
        {std::string(40, '[') + std::string(40, ']'), "nested more than"},
        {std::string(JsonableData::kMaxTextBytes + 1, ' '), "bytes (the limit is"},
    };
    for (const Bad& b : bad) {
        JsonableData out;
        // Seeds an entry so the loop can prove that a refused text leaves the output emptied, not
        // holding its earlier contents.
        out.Add("stale", true);
        std::string problem;
        EXPECT_FALSE(JsonableData::FromJson(b.text, out, problem));
        EXPECT_NE(problem.find(b.problem), std::string::npos) << problem;
        EXPECT_TRUE(out.Bools().empty());
    }
}

TEST(JsonableDataTest, SixtyFourBitReadsTruncateTowardZeroAndClampAtTheEnds) {
    struct Case {
        double stored;
        std::int64_t read;
    };
    // 9007199254740993 is 2^53 + 1, which a double can't hold, so the literal itself already
    // rounds to ...992. Casting 1e300 or NaN straight to int64 is undefined in C++, hence the
    // fixed results for them.
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {9007199254740993.0, 9007199254740992},
        {1e300, std::numeric_limits<std::int64_t>::max()},
        {-1e300, std::numeric_limits<std::int64_t>::min()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TruncateToInt64(c.stored), c.read) << c.stored;
    }
    JsonableData doc;
    doc.Add("T", 2.9);
    std::int64_t value = 0;
    LogCapture log;
    // The entry was added as a double, yet a 64-bit read finds it and truncates 2.9 to 2. The log
    // line shows the converted value, not the stored one.
    EXPECT_TRUE(doc.TryGet("T", value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(log.Contains("Found: T : 2"));
}
