// The LoginManager component in a scene beside the SaveManager, as the loading scene will hold it.
#include "game/login/login_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/platform/paths.h"
#include "game/login/device_identity.h"
#include "game/persistence/save_manager.h"
#include "tests/server/cloud_test_server.h"
#include "tests/support/scene_fixture.h"

namespace {

// Runs the login component inside a scene, next to the save manager, against a local cloud server
// or with no endpoint at all. The fixture points the save folder and the settings file at a fresh
// folder before any component exists, and resets both afterwards because they are static and would
// leak into later tests. Each test writes its settings first, then builds the scene, then runs
// frames until the expected events have been heard.
class LoginManagerComponentTest : public SceneFixture {
protected:
    LoginManagerComponentTest() : _folder(cloudtest::FreshFolder("component")) {
        engine::Paths::SetSaveDirOverride(_folder / "save");
        LoginManager::SetSettingsFileOverride(_folder / "settings.json");
    }
    ~LoginManagerComponentTest() override {
        engine::Paths::SetSaveDirOverride({});
        LoginManager::SetSettingsFileOverride({});
        std::filesystem::remove_all(_folder);
    }
    void WriteSettings(const std::string& text) { std::ofstream(_folder / "settings.json") << text; }

    // The loading screen's part: subscribes before the first frame and notes what it hears.
    LoginManager* StartScene() {
        Create("SaveManager")->AddComponent<SaveManager>();
        auto* login = Create("LoginManager")->AddComponent<LoginManager>();
        login->OnConnecting.Subscribe([this] { heard.push_back("connecting"); });
        login->OnLoginSuccessfull.Subscribe([this] { heard.push_back("success"); });
        login->OnLoginFailed.Subscribe([this] { heard.push_back("failed"); });
        return login;
    }
    // Real time has to pass for the network, so each frame is followed by a 2 ms sleep: 2000
    // rounds give at least 4 s before giving up. The condition is asked once more at the end, so
    // success in the last round still counts.
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    std::filesystem::path _folder;
    std::vector<std::string> heard;
};

TEST_F(LoginManagerComponentTest, SignsInOnItsFirstFrameAndTellsTheLoadingScreen) {
    cloudtest::CloudTestServer server(cloudtest::Backend::Sqlite);
    // The two raw strings close around the URL: the first ends with the opening quote of the
    // value, the second starts with its closing quote.
    WriteSettings(R"({"cloud":{"endpoint":")" + server.Url() + R"("}})");
    LoginManager* login = StartScene();
    Create("LoginManager (2)")->AddComponent<LoginManager>();
    ASSERT_TRUE(RunUntil([&] { return heard.size() >= 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"connecting", "success"}));
    EXPECT_EQ(LoginManager::Instance(), login);
    EXPECT_EQ(Scene().Find("LoginManager (2)"), nullptr) << "a second copy destroys itself";
    EXPECT_EQ(login->LogState(), LoginManager::logState::LoggedIn);
    EXPECT_EQ(login->LastOutcome(), LoginManager::Outcome::Success);
    EXPECT_TRUE(std::filesystem::exists(_folder / "save" / DeviceIdentity::kFileName));
    // The game ends while the service still runs: the quit save goes up, the client closes.
    Scene().Destroy(login->gameObject());
    // The destruction needs a frame to take effect; after it the static instance must be cleared.
    RunFrames(1);
    EXPECT_EQ(LoginManager::Instance(), nullptr);
}

TEST_F(LoginManagerComponentTest, WithoutAnEndpointTheGameGoesOnOffline) {
    WriteSettings(R"({"audio":{}})");
    LoginManager* login = StartScene();
    // Being offline also ends in a second event, so a loading screen that waits for an outcome is
    // not left hanging.
    ASSERT_TRUE(RunUntil([&] { return heard.size() >= 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"connecting", "failed"}));
    EXPECT_EQ(login->LogState(), LoginManager::logState::LoggedOff);
    EXPECT_EQ(login->LastOutcome(), LoginManager::Outcome::Failed);
    // With no service to sign in to, no device identifier is created on disk.
    EXPECT_FALSE(std::filesystem::exists(_folder / "save" / DeviceIdentity::kFileName));
}

}  // namespace
