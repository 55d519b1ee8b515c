// The shipped content loads cleanly, and a broken file is reported by file and JSON pointer.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "game/content_registration.h"
#include "game/core/game_setup.h"

namespace {

// Each test builds its own database over the shipped content and registers the content types
// before loading; the second edits the text of setup.json in memory, so the file on disk stays as
// it is.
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
    EXPECT_NE(db.Load<GameSetup>("setup.json"), nullptr);
}

TEST(ContentCheckTest, WrongTypeIsNamedByFileAndPointer) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    RegisterAllContent(db);
    std::string text = ReadFile(std::string(QUILLO_TEST_CONTENT) + "/setup.json");
    const std::string from = "\"_globalDrag\": 1.0";
    const auto at = text.find(from);
    // The search needs the exact spelling, spaces included: if setup.json is reformatted or the
    // value changes, the test stops here instead of replace throwing on npos.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "\"_globalDrag\": \"heavy\"");
    db.AddMemoryFile("setup.json", text);

    EXPECT_EQ(db.Load<GameSetup>("setup.json"), nullptr);
    const auto problems = db.CheckAll();
    bool named = false;
    // rfind from position 0 accepts the text only as a prefix, and |= keeps a match when other
    // problems follow it.
    for (const auto& p : problems)
        named |= p.ToString().rfind("setup.json: /_globalDrag: ", 0) == 0;
    EXPECT_TRUE(named);
}

}  // namespace
