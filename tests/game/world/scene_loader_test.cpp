// SceneLoader: the hero walking into the volume changes the scene, at once or after the question;
// a cancelled question leaves the hero in the scene with the game running; the content check names
// a loader whose scene does not exist.
#include "game/world/scene_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/ui/messages_manager.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/game/world/fake_world_ui.h"
#include "tests/game/world/world_items_fixture.h"
#include "tests/game/tutorial/passed_tutorial.h"
#include "engine/platform/paths.h"

namespace {

using world_items_test::WorldItemsFixture;

constexpr const char* kElsewhere = "Elsewhere";

std::string LoaderTemplate(bool confirmation) {
    return std::string(R"({"name": "Gate", "layer": 11, "components": [
        {"type": "BoxCollider", "size": [1.5, 2, 1.5], "center": [0, 1, 0], "isTrigger": true},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "SceneLoader", "_sceneName": "Elsewhere", "_confirmation": )") +
           (confirmation ? "true" : "false") + R"(, "_confirmationMessage": "Leave?"}]})";
}

// A gate 4 units in front of the hero (at the origin), and a second scene to go to.
class SceneLoaderTest : public WorldItemsFixture {
protected:
    void SetUp() override {
        WorldItemsFixture::SetUp();
        Content().AddMemoryFile("templates/test/gate.json", LoaderTemplate(false));
        Content().AddMemoryFile("templates/test/asking_gate.json", LoaderTemplate(true));
        World().Scenes().RegisterScene(kElsewhere, [](engine::Scene&) {});
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        WorldItemsFixture::TearDown();
    }
    SceneLoader* PlaceGate(const char* path) {
        engine::GameObject* gate = World().Place(path, {0, 0, 4});
        EXPECT_NE(gate, nullptr) << World().Problems();
        Step(2);
        return gate ? gate->GetComponent<SceneLoader>() : nullptr;
    }
    void MoveTo(Character* c, const glm::vec3& p) {
        c->TeleportBody(p);
        c->transform()->SetPosition(p);
        Step(3);
    }
    std::string Active() { return World().Scenes().ActiveSceneName(); }

    FakeWorldUi ui;
};

// Without a question the scene changes as the hero comes in; another character coming in first
// changes nothing.
TEST_F(SceneLoaderTest, TheHeroWalkingInLoadsTheSceneAndNobodyElseDoes) {
    ASSERT_NE(PlaceGate("templates/test/gate.json"), nullptr);
    const std::string here = Active();
    Character* enemy = SpawnEnemy({6, 0, 0});
    MoveTo(enemy, {0, 0, 4});
    RunFrames(2);
    EXPECT_EQ(Active(), here) << "only the hero takes the way";
    EXPECT_TRUE(ui.offers.empty());

    MoveTo(hero, {0, 0, 4});
    RunFrames(2);
    EXPECT_EQ(Active(), kElsewhere);
}

// With a question the game pauses while it is open. Cancelling resumes it with the hero still in
// the scene, and standing inside does not ask again; walking out and in asks again, and the answer
// yes loads the scene with time running.
TEST_F(SceneLoaderTest, TheQuestionPausesCancelStaysAndConfirmLoads) {
    SceneLoader* loader = PlaceGate("templates/test/asking_gate.json");
    ASSERT_NE(loader, nullptr);
    const std::string here = Active();
    MoveTo(hero, {0, 0, 4});
    ASSERT_EQ(ui.offers, std::vector<std::string>{"Leave?"});
    EXPECT_TRUE(manager->GamePaused());
    EXPECT_TRUE(loader->Asking());

    ui.Cancel();
    EXPECT_FALSE(manager->GamePaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    RunFrames(10);
    EXPECT_EQ(Active(), here);
    EXPECT_EQ(ui.offers.size(), 1u) << "asked again without leaving the volume";

    MoveTo(hero, {0, 0, 0});
    MoveTo(hero, {0, 0, 4});
    ASSERT_EQ(ui.offers.size(), 2u);
    EXPECT_TRUE(manager->GamePaused());
    ui.Confirm();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    RunFrames(2);
    EXPECT_EQ(Active(), kElsewhere);
}

// The content check: each broken loader is named by its file and field.
TEST(SceneLoaderContentTest, BrokenLoadersAreNamedByFileAndField) {
    struct Case {
        const char* fields;
        const char* pointer;
        const char* says;
    };
    const std::vector<Case> cases = {
        {R"("_sceneName": "Nowhere")", "/components/0/_sceneName", "no scene named 'Nowhere'"},
        {R"("_sceneName": "")", "/components/0/_sceneName", ""},
        {R"("_sceneName": "Home", "_confirmation": true)", "/components/0/_confirmationMessage", ""},
    };
    const TempFolder empty;  // no files on disk: only the in-memory ones are checked
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        HeadlessWorld world({.shippedFiles = false});
        world.AddFile("scenes/Home.json", R"({"objects": []})");
        world.AddFile("templates/gate.json",
                      std::string(R"({"name": "Gate", "components": [{"type": "SceneLoader", )") + c.fields + "}]}");
        const auto problems = world.Content().CheckAll(empty.Path());
        ASSERT_EQ(problems.size(), 1u) << world.Problems();
        EXPECT_EQ(problems[0].file, "templates/gate.json");
        EXPECT_EQ(problems[0].pointer, c.pointer);
        EXPECT_NE(problems[0].message.find(c.says), std::string::npos) << problems[0].message;
    }
    HeadlessWorld world({.shippedFiles = false});
    world.AddFile("scenes/Home.json", R"({"objects": []})");
    world.AddFile("templates/gate.json", R"({"name": "Gate", "components": [{"type": "SceneLoader", "_sceneName": "Home"}]})");
    EXPECT_TRUE(world.Content().CheckAll(empty.Path()).empty()) << world.Problems();
}

}  // namespace

namespace {

// The shipped training arena: its gate asks through the message box, and yes leads home.
TEST(SceneLoaderArenaTest, TheArenasGateAsksAndLeadsHome) {
    MarkTutorialPassed(engine::Paths::SaveDir());  // Home stays (a new player is sent to the tutorial)
    HeadlessWorld world({.database = HeadlessWorld::Database::Main});
    ASSERT_TRUE(world.LoadScene("Arena")) << world.Problems();
    world.RunFrames(3);
    GameManager* game = GameManager::Instance();
    ASSERT_TRUE(game && game->Player());
    engine::GameObject* gate = world.Scene().Find("Way Home");
    ASSERT_NE(gate, nullptr);
    const glm::vec3 at = gate->transform()->Position();
    game->Player()->TeleportBody(at);
    game->Player()->transform()->SetPosition(at);
    world.Step(3);
    ASSERT_NE(MessagesManager::Instance(), nullptr);
    ASSERT_TRUE(MessagesManager::Instance()->MessageOpen());
    EXPECT_TRUE(game->GamePaused());
    MessagesManager::Instance()->Confirm();
    world.RunFrames(3);
    EXPECT_EQ(world.Scenes().ActiveSceneName(), "Home");
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
