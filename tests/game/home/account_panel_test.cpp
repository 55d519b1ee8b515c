// The home menu's account state and link-device window, over the LoginManager component signed in
// to a real quillo-cloud on loopback (or to none).
#include "game/home/account_panel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/platform/paths.h"
#include "engine/ui/text.h"
#include "game/login/login_manager.h"
#include "game/persistence/save_manager.h"
#include "tests/server/cloud_test_server.h"
#include "tests/support/scene_fixture.h"

namespace {

class AccountPanelTest : public SceneFixture {
protected:
    AccountPanelTest() : _folder(cloudtest::FreshFolder("home")) {
        engine::Paths::SetSaveDirOverride(_folder / "save");
        LoginManager::SetSettingsFileOverride(_folder / "settings.json");
    }
    ~AccountPanelTest() override {
        engine::Paths::SetSaveDirOverride({});
        LoginManager::SetSettingsFileOverride({});
        std::filesystem::remove_all(_folder);
    }
    void TearDown() override {
        Close();
        SceneFixture::TearDown();
    }

    // The game starts with `cloud` as the settings' "cloud" section (none: no section).
    void Open(const std::string& cloud) {
        std::ofstream(_folder / "settings.json") << (cloud.empty() ? "{}" : R"({"cloud":)" + cloud + "}");
        _objects.push_back(Create("SaveManager"));
        _objects.back()->AddComponent<SaveManager>();
        _objects.push_back(Create("LoginManager"));
        _objects.back()->AddComponent<LoginManager>();
        engine::GameObject* o = Create("Account");
        _objects.push_back(o);
        state = Create("State", o)->AddComponent<engine::Text>();
        code = Create("Code", o)->AddComponent<engine::Text>();
        message = Create("Message", o)->AddComponent<engine::Text>();
        join = Create("Join", o);
        panel = o->AddComponent<AccountPanel>();
        panel->SetTargets(state, code, nullptr, message, {join});
    }
    // The game ends: everything made by Open goes.
    void Close() {
        for (auto it = _objects.rbegin(); it != _objects.rend(); ++it) Scene().Destroy(*it);
        _objects.clear();
        RunFrames(1);
    }
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool Settled() { return LoginManager::Instance()->LastOutcome() != LoginManager::Outcome::Pending; }
    std::string Endpoint() const { return R"({"endpoint":")" + _server.Url() + R"("})"; }

    cloudtest::CloudTestServer _server{cloudtest::Backend::Sqlite};
    std::filesystem::path _folder;
    std::vector<engine::GameObject*> _objects;
    AccountPanel* panel = nullptr;
    engine::Text *state = nullptr, *code = nullptr, *message = nullptr;
    engine::GameObject* join = nullptr;
};

}  // namespace

// What the menu shows for each way the game can start, and whether it offers to join another
// device's account (only a device-identifier sign-in can join one).
TEST_F(AccountPanelTest, TheMenuShowsWhereTheProgressIsKept) {
    const std::string name = cloudtest::UniqueName();
    struct Case {
        const char* label;
        std::string cloud;
        std::string state;
        bool canJoin;
    };
    const std::vector<Case> cases = {
        {"no endpoint", "", "Offline", false},
        {"no service at the endpoint", R"({"endpoint":"http://127.0.0.1:1","timeoutSeconds":1})", "Offline", false},
        {"device identifier", Endpoint(), "Signed in with this device", true},
        {"account", R"({"endpoint":")" + _server.Url() + R"(","account":{"name":")" + name +
                        R"(","password":"a long password","create":true}})",
         "Signed in as " + name, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Open(c.cloud);
        RunFrames(1);
        if (!c.cloud.empty()) EXPECT_EQ(state->String(), "Connecting...");
        ASSERT_TRUE(RunUntil([&] { return Settled(); }));
        RunFrames(1);
        EXPECT_EQ(state->String(), c.state);
        EXPECT_EQ(join->ActiveSelf(), c.canJoin);
        Close();
    }
}

// The link window: a code for another device, a typed code that is refused, and the refusals
// that come at once when there is nothing to ask. Each ends as a message, never as a wait.
TEST_F(AccountPanelTest, LinkRequestsEndInACodeOrAMessage) {
    Open(Endpoint());
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    panel->OpenLink(true);
    panel->RequestCode();
    EXPECT_TRUE(panel->Waiting());
    ASSERT_TRUE(RunUntil([&] { return !panel->Waiting(); }));
    EXPECT_TRUE(std::regex_match(code->String(), std::regex("[2-9A-HJKMNP-Z]{5}-[2-9A-HJKMNP-Z]{5}"))) << code->String();
    EXPECT_EQ(message->String(), "Enter this code on the other device within 10 minutes");

    for (char c : std::string("abcde2345")) panel->Type(c);
    panel->Join();
    EXPECT_EQ(message->String(), "Type the 10 letters and digits of the other device's code");
    panel->Type('6');
    panel->Join();
    ASSERT_TRUE(RunUntil([&] { return !panel->Waiting(); }));
    EXPECT_EQ(message->String(), "That code is unknown, used or expired");
    EXPECT_EQ(LoginManager::Instance()->LogState(), LoginManager::logState::LoggedIn) << "the device stays signed in";
    Close();

    Open("");
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    panel->RequestCode();
    EXPECT_FALSE(panel->Waiting());
    EXPECT_EQ(message->String(), "Not signed in to the cloud: progress stays on this device");
}

// Typing a code (keys or the on-screen keypad): upper-cased, look-alike and other characters
// ignored, the dash put in after the fifth character and taken out with it, no more than a code's
// length.
TEST_F(AccountPanelTest, TypingFormsACode) {
    Open("");
    struct Step {
        std::string keys;
        std::string entry;
    };
    const std::vector<Step> steps = {
        {"ab0O1lc", "ABC"},
        {"de", "ABCDE"},
        {"f", "ABCDE-F"},
        {"\b", "ABCDE"},
        {"fghjkmn", "ABCDE-FGHJK"},
        {"\b\b\b\b\b\b", "ABCD"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        for (char c : s.keys) panel->Type(c);
        EXPECT_EQ(panel->Entry(), s.entry);
    }
    // The on-screen keypad's keys.
    panel->TypeKey("back");
    panel->TypeKey("x9");
    EXPECT_EQ(panel->Entry(), "ABCX9");
}
