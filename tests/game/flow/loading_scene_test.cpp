// The shipped Loading scene signing in: offline, against a real quillo-cloud on loopback, against
// one that refuses, and with offline play not allowed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/assets/json_binder.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/platform/paths.h"
#include "game/core/game_manager.h"
#include "game/flow/loading_screen.h"
#include "game/login/device_identity.h"
#include "game/login/login_manager.h"
#include "game/persistence/date_ticks.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/save_manager_core.h"
#include "game/progression/player_stats.h"
#include "tests/server/cloud_test_server.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kStates[] = {"Connecting", "Signed In", "Offline"};

class LoadingSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = cloudtest::FreshFolder("loading");
        engine::Paths::SetSaveDirOverride(_folder / "save");
        LoginManager::SetSettingsFileOverride(_folder / "settings.json");
        GameManager::ClearPlayerData();
        _app.contentRoot = QUILLO_TEST_CONTENT;
    }
    void TearDown() override {
        _runtime.reset();
        GameManager::ClearPlayerData();
        LoginManager::SetSettingsFileOverride({});
        engine::Paths::SetSaveDirOverride({});
        std::filesystem::remove_all(_folder);
    }
    // The program ends; the next Start is a first start on a new installation.
    void Restart() {
        _runtime.reset();
        GameManager::ClearPlayerData();
        std::filesystem::remove_all(_folder / "save");
        shown.clear();
        successAt = failedAt = leftAt = -1;
    }
    void WriteSettings(const nlohmann::json& settings) { std::ofstream(_folder / "settings.json") << settings.dump(); }

    // The program starts at the Loading scene (nothing has run yet).
    LoadingScreen* Start(bool proceedOffline = true) {
        _runtime = std::make_unique<GameRuntime>(_app, /*soundDevice=*/false);
        std::string error;
        EXPECT_TRUE(_runtime->LoadScene(LoadingScreen::kSceneName, error)) << error;
        LoadingScreen* screen = Scenes().ActiveScene().FindObjectOfType<LoadingScreen>();
        if (screen && !proceedOffline) {
            std::vector<engine::ContentProblem> problems;
            const nlohmann::json fields = {{"_proceedOffline", false}};
            engine::JsonReader reader(fields, "test.json", problems);
            EXPECT_TRUE(reader.Read(*screen));
        }
        return screen;
    }
    engine::SceneManager& Scenes() { return _runtime->Engine().Scenes(); }
    bool InLoading() { return Scenes().ActiveSceneName() == LoadingScreen::kSceneName; }

    // The status texts shown now, by name.
    std::string Shown() {
        std::string shown;
        for (const char* name : kStates) {
            engine::GameObject* state = Scenes().ActiveScene().Find(name, /*includeInactive=*/true);
            if (!state) return "no status object " + std::string(name);
            if (state->ActiveInHierarchy()) shown += (shown.empty() ? "" : "+") + std::string(name);
        }
        return shown;
    }

    // Frames of 1/60 s (with a little real time for the service's answers) until the Loading scene
    // is left or `seconds` of game time have passed. Notes every change of the status shown, and
    // runs `onSuccessShown` on the first frame that shows success.
    void RunLoading(float seconds, const std::function<void()>& onSuccessShown = {}) {
        bool successSeen = false;
        for (float t = 0; t < seconds && InLoading(); t += kFrame) {
            _runtime->Engine().Frame(kFrame);
            if (!InLoading()) break;
            const std::string now = Shown();
            if (shown.empty() || shown.back() != now) shown.push_back(now);
            if (now == "Signed In" && !successSeen) {
                successSeen = true;
                successAt = t;
                if (onSuccessShown) onSuccessShown();
            }
            if (now == "Offline" && failedAt < 0) failedAt = t;
            leftAt = t;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    AppContext _app;
    std::filesystem::path _folder;
    std::unique_ptr<GameRuntime> _runtime;
    std::vector<std::string> shown;
    float successAt = -1, failedAt = -1, leftAt = -1;
};

std::string DataDocument(int gold) {
    SaveManagerPlayerData data;
    data.Gold().Value = gold;
    return data.GetJson();
}

// Failure in its forms: no endpoint (offline), a service that refuses the signed-in calls, and
// each with offline play not allowed, where the screen keeps showing the failure.
TEST_F(LoadingSceneTest, AFailedSignInShowsOfflineAndGoesOnOnlyWhenOfflinePlayIsAllowed) {
    cloud::ServerConfig refusing = cloudtest::CloudTestServer::TestConfig();
    refusing.perAccount = {1e-9, 0.5};
    cloudtest::CloudTestServer server(cloudtest::Backend::Sqlite, refusing);
    struct Case {
        const char* name;
        bool endpoint;
        bool proceedOffline;
    };
    for (const Case& c : {Case{"no endpoint", false, true}, Case{"refusing service", true, true},
                          Case{"no endpoint, no offline play", false, false},
                          Case{"refusing service, no offline play", true, false}}) {
        SCOPED_TRACE(c.name);
        Restart();
        WriteSettings(c.endpoint ? nlohmann::json{{"cloud", {{"endpoint", server.Url()}}}} : nlohmann::json::object());
        LoadingScreen* screen = Start(c.proceedOffline);
        ASSERT_NE(screen, nullptr);
        RunLoading(4.0f);
        EXPECT_EQ(shown, (std::vector<std::string>{"Connecting", "Offline"}));
        ASSERT_GE(failedAt, 0.0f);
        if (c.proceedOffline) {
            EXPECT_EQ(Scenes().ActiveSceneName(), "Dungeon");
            // The failure stays on screen for the same second as a success before the next scene.
            EXPECT_NEAR(leftAt - failedAt, 1.0f, 3 * kFrame);
            ASSERT_NE(GameManager::PlayerData(), nullptr);
        } else {
            ASSERT_TRUE(InLoading());
            EXPECT_EQ(screen->Mode(), LoadingScreen::loadingMode::Fail);
            EXPECT_FALSE(screen->Proceeding());
        }
    }
}

// A returning player on a new installation: connecting, then signed in, and the cloud's gold is in
// the save when success shows and in the player record the next scene builds. A later visit to the
// scene shows the sign-in's outcome at once.
TEST_F(LoadingSceneTest, SigningInShowsSuccessAndTheNextSceneStartsWithTheCloudCopy) {
    cloudtest::CloudTestServer server(cloudtest::Backend::Sqlite);
    std::string problem;
    const std::string deviceId =
        DeviceIdentity::LoadOrCreate(_folder / "save" / DeviceIdentity::kFileName, problem);
    ASSERT_FALSE(deviceId.empty()) << problem;
    cloudtest::RawClient client(server.Port());
    const std::string player = client.LoginDevice(deviceId).body.value("playerId", "");
    ASSERT_FALSE(player.empty());
    ASSERT_TRUE(server.Store()
                    .PutUserData(player, 0, {{"Data", DataDocument(4321)}, {"UpdateDate", std::to_string(DateTicks::UtcNow())}})
                    .ok);
    WriteSettings({{"cloud", {{"endpoint", server.Url()}}}});

    ASSERT_NE(Start(), nullptr);
    int goldWhenShown = -1;
    RunLoading(10.0f, [&] { goldWhenShown = SaveManager::Instance()->Core()->PlayerSettingsData().Gold().Value; });
    EXPECT_EQ(shown, (std::vector<std::string>{"Connecting", "Signed In"}));
    EXPECT_EQ(goldWhenShown, 4321);
    ASSERT_GE(successAt, 0.0f);
    EXPECT_NEAR(leftAt - successAt, 1.0f, 3 * kFrame);
    ASSERT_EQ(Scenes().ActiveSceneName(), "Dungeon");
    _runtime->Engine().Frame(kFrame);
    ASSERT_NE(GameManager::PlayerData(), nullptr);
    EXPECT_EQ(GameManager::PlayerData()->Gold(), 4321);
    ASSERT_NE(LoginManager::Instance(), nullptr);
    EXPECT_EQ(LoginManager::Instance()->LogState(), LoginManager::logState::LoggedIn);

    // Back to the Loading scene in the same process: the sign-in is over, so the new screen reads
    // its outcome and goes on as after a success.
    std::string error;
    ASSERT_TRUE(_runtime->LoadScene(LoadingScreen::kSceneName, error)) << error;
    shown.clear();
    successAt = leftAt = -1;
    RunLoading(3.0f);
    EXPECT_EQ(shown, (std::vector<std::string>{"Signed In"}));
    EXPECT_EQ(Scenes().ActiveSceneName(), "Dungeon");
}

}  // namespace
