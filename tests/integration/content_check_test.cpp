// The shipped content loads cleanly, and a broken file is reported by file and JSON pointer.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "game/content_registration.h"
#include "game/core/game_setup.h"
#include "game/persistence/resource_asset.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"

namespace {

// Checks the real content as it stands, then with a single value spoiled. The spoiled copies
// aren't written to disk: a test reads a shipped file, swaps one piece of its text and hands the
// result to AddMemoryFile under the same path. Each database has its content types registered
// before it loads or checks anything.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ContentCheckTest, ShippedContentHasNoProblems) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    RegisterAllContent(db);
    const auto problems = db.CheckAll();
    for (const auto& p : problems) ADD_FAILURE() << p.ToString();
    // An empty problem list alone could also mean that nothing was looked at, so one known asset
    // has to load as well.
    EXPECT_NE(db.Load<GameSetup>("setup.json"), nullptr);
}

TEST(ContentCheckTest, WrongTypeIsNamedByFileAndPointer) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    RegisterAllContent(db);
    std::string text = ReadFile(std::string(QUILLO_TEST_CONTENT) + "/setup.json");
    // Matched as exact text, spacing included: a new value or layout in setup.json stops the test
    // at the assert below rather than letting it check an unspoiled file.
    const std::string from = "\"_globalDrag\": 1.0";
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "\"_globalDrag\": \"heavy\"");
    db.AddMemoryFile("setup.json", text);

    EXPECT_EQ(db.Load<GameSetup>("setup.json"), nullptr);
    const auto problems = db.CheckAll();
    // rfind with position 0 tests for a prefix, so the file and pointer are fixed while the
    // wording after them is left open.
    bool named = false;
    for (const auto& p : problems)
        named |= p.ToString().rfind("setup.json: /_globalDrag: ", 0) == 0;
    EXPECT_TRUE(named);
}

// A template named by path (a character's model, its death replacements) is a reference like any
// other: a missing target is an error at the file and pointer that name it, also when the game
// asks for it at run time.
TEST(ContentCheckTest, AMissingPathTargetIsNamedByFileAndPointer) {
    const std::string original = ReadFile(std::string(QUILLO_TEST_CONTENT) + "/characters/oswin.json");
    struct Case {
        const char* target;
        const char* pointer;
    };
    const Case cases[] = {
        {"templates/characters/oswin.json", "/_prefab/_path"},
        {"templates/characters/oswin_sliced.json", "/_deathTypes/_deathTypes/1/_slicedPrefab/_path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Each case starts from the untouched text, so just one reference is broken at a time.
        std::string text = original;
        // The quotes make the match a whole JSON string, not part of a longer path.
        const std::string quoted = std::string("\"") + c.target + "\"";
        const auto at = text.find(quoted);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, quoted.size(), "\"templates/characters/no_such_model.json\"");
        engine::AssetDatabase db(QUILLO_TEST_CONTENT);
        RegisterAllContent(db);
        db.AddMemoryFile("characters/oswin.json", text);
        const auto problems = db.CheckAll();
        // Unlike the prefix test above, the whole message must match here, including the missing
        // path.
        bool named = false;
        for (const auto& p : problems)
            named |= p.ToString() == std::string("characters/oswin.json: ") + c.pointer +
                                         ": missing asset 'templates/characters/no_such_model.json'";
        EXPECT_TRUE(named) << problems.size() << " problems";
    }

    // Must exist before the load, since the logged line is half of what is checked; the null
    // result is the other half.
    engine::LogCapture log;
    EXPECT_EQ(ResourceAsset("templates/characters/no_such_model.json").LoadAsset<engine::Template>(), nullptr);
    EXPECT_TRUE(log.Contains("templates/characters/no_such_model")) << "a missing template is ignored silently";
}

}  // namespace
