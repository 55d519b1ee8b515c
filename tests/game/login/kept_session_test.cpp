// The account's password is sent once: the session is kept in a private file in the save folder
// and resumed on later starts, through a real quillo-cloud on loopback.
#include "game/login/kept_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "game/home/account_panel.h"
#include "game/login/cloud_session.h"
#include "game/login/device_identity.h"
#include "game/persistence/save_manager_core.h"
#include "tests/server/cloud_test_server.h"

using nlohmann::ordered_json;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

mode_t ModeOf(const fs::path& p) {
    struct stat info {};
    return ::stat(p.c_str(), &info) == 0 ? info.st_mode & 0777 : 07777;
}

std::string KeptToken(const fs::path& file) {
    std::string text = ReadAll(file);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// One installation: its settings file and save folder, started as the game starts them.
class Installation {
public:
    explicit Installation(fs::path folder) : folder(std::move(folder)) { fs::create_directories(Saves()); }
    ~Installation() { Stop(); }

    fs::path Settings() const { return folder / "settings.json"; }
    fs::path Saves() const { return folder / "save"; }
    fs::path KeptFile() const { return Saves() / KeptSession::kFileName; }

    // Starts and runs frames until the sign-in has an outcome ("success" or "failed"), 10 s at most.
    std::string Start() {
        Stop();
        _store = std::make_unique<engine::KeyValueStore>(Saves() / "settings.kv");
        _save = std::make_unique<SaveManagerCore>(Saves() / "quillo.dat", *_store);
        _save->StartUp();
        _session = CloudSession::Make(*_save, Settings(), Saves() / DeviceIdentity::kFileName, {});
        _outcome.clear();
        _session.login->OnLoginSuccessfull.Subscribe([this] { _outcome = "success"; });
        _session.login->OnLoginFailed.Subscribe([this] { _outcome = "failed"; });
        _session.login->Setup();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (_outcome.empty() && std::chrono::steady_clock::now() < end) {
            _session.login->Tick();
            _save->Tick(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return _outcome;
    }
    void Stop() {
        if (_save) _save->OnApplicationQuit();
        if (_session.login) _session.login->Flush(std::chrono::milliseconds(2000));
        _session = CloudSession();
        _save.reset();
        _store.reset();
    }
    LoginManagerCore& Login() { return *_session.login; }

    fs::path folder;

private:
    std::string _outcome;
    std::unique_ptr<engine::KeyValueStore> _store;
    std::unique_ptr<SaveManagerCore> _save;
    CloudSession _session;
};

class KeptSessionTest : public ::testing::Test {
protected:
    KeptSessionTest()
        : _server(cloudtest::Backend::Sqlite),
          _client(_server.Port()),
          _root(cloudtest::FreshFolder("kept")) {}
    ~KeptSessionTest() override { fs::remove_all(_root); }

    // An installation whose settings name a new account with its password (the file private, as
    // the game asks).
    std::unique_ptr<Installation> WithAccount(const std::string& name) {
        auto device = std::make_unique<Installation>(_root / name);
        ordered_json doc = {{"audio", {{"music", 0.2}}},
                            {"cloud",
                             {{"endpoint", _server.Url()},
                              {"account", {{"name", name}, {"password", kPassword}, {"create", true}}},
                              {"timeoutSeconds", 5}}},
                            {"zzz", true}};
        std::ofstream(device->Settings()) << doc.dump(2);
        ::chmod(device->Settings().c_str(), 0600);
        return device;
    }
    std::string Name() { return cloudtest::UniqueName(); }

    static constexpr const char* kPassword = "a long password 7f3a";
    cloudtest::CloudTestServer _server;
    cloudtest::RawClient _client;
    fs::path _root;
};

TEST_F(KeptSessionTest, ThePasswordSignsInOnceThenTheKeptSessionAlone) {
    const std::string name = Name();
    auto device = WithAccount(name);
    engine::LogCapture log;
    ASSERT_EQ(device->Start(), "success");
    EXPECT_EQ(device->Login().Info().accountName, name);
    EXPECT_FALSE(device->Login().SignedInWithDevice());
    device->Stop();

    // The password is gone from the settings; every other key stays, in its order.
    const ordered_json settings = ordered_json::parse(ReadAll(device->Settings()));
    EXPECT_EQ(settings.dump(), (ordered_json{{"audio", {{"music", 0.2}}},
                                             {"cloud",
                                              {{"endpoint", _server.Url()},
                                               {"account", {{"name", name}, {"create", true}}},
                                               {"timeoutSeconds", 5}}},
                                             {"zzz", true}})
                                   .dump());
    // The session is kept for the player's eyes only.
    EXPECT_EQ(ModeOf(device->KeptFile()), 0600u);
    const std::string first = KeptToken(device->KeptFile());
    ASSERT_EQ(first.size(), 43u);

    // The next start has no password to send: the kept session opens the account, and the token
    // it was traded for is kept at once.
    ASSERT_EQ(device->Start(), "success");
    EXPECT_EQ(device->Login().Info().accountName, name);
    EXPECT_FALSE(device->Login().SignedInWithDevice());
    EXPECT_FALSE(device->Login().SignInAgain());
    const std::string second = KeptToken(device->KeptFile());
    EXPECT_EQ(second.size(), 43u);
    EXPECT_NE(second, first);
    EXPECT_EQ(ModeOf(device->KeptFile()), 0600u);
    device->Stop();

    // Nothing secret in the game's log.
    const std::string deviceId = KeptToken(device->Saves() / DeviceIdentity::kFileName);
    for (const auto& entry : log.Entries())
        for (const std::string& secret : {std::string(kPassword), first, second, deviceId})
            if (!secret.empty()) EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
}

// A kept session the service refuses: the file goes, the home menu says to sign in again, and the
// game goes on with the device's own account — at once, not after a wait.
TEST_F(KeptSessionTest, ARefusedKeptSessionAsksToSignInAgainAndTheDeviceSignsIn) {
    struct Case {
        const char* name;
        std::function<void(Installation&)> spoil;
    };
    const std::vector<Case> cases = {
        {"replayed: another copy of the token was used first",
         [&](Installation& d) {
             const auto reply = _client.Call("POST", "/v1/session/refresh",
                                             nlohmann::json{{"refreshToken", KeptToken(d.KeptFile())}});
             ASSERT_EQ(reply.status, 200);
         }},
        {"unknown token",
         [](Installation& d) { std::ofstream(d.KeptFile(), std::ios::trunc) << std::string(43, 'A'); }},
        {"expired", [&](Installation&) { _server.Advance(_server.Config().refreshSeconds + 60); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = WithAccount(Name());
        ASSERT_EQ(device->Start(), "success");
        device->Stop();
        c.spoil(*device);

        engine::LogCapture log;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(device->Start(), "success");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_TRUE(device->Login().SignInAgain());
        EXPECT_TRUE(device->Login().SignedInWithDevice());
        EXPECT_EQ(device->Login().LogState(), LoginManagerCore::logState::LoggedIn);
        EXPECT_FALSE(fs::exists(device->KeptFile()));
        EXPECT_EQ(AccountPanel::StateText(&device->Login()).rfind("Sign in again", 0), 0u);
        EXPECT_TRUE(log.Contains("sign in again"));
        // Until the player does, every start says so.
        ASSERT_EQ(device->Start(), "success");
        EXPECT_TRUE(device->Login().SignInAgain());
        EXPECT_TRUE(device->Login().SignedInWithDevice());
        device->Stop();
    }
}

// A kept session others can read is not used (and stays valid): the player is warned.
TEST_F(KeptSessionTest, AKeptSessionOthersCanReadIsRefusedWithAWarning) {
    auto device = WithAccount(Name());
    ASSERT_EQ(device->Start(), "success");
    device->Stop();
    ::chmod(device->KeptFile().c_str(), 0644);
    const std::string token = KeptToken(device->KeptFile());

    engine::LogCapture log;
    EXPECT_EQ(device->Start(), "success");
    EXPECT_TRUE(device->Login().SignedInWithDevice());
    EXPECT_TRUE(device->Login().SignInAgain());
    EXPECT_TRUE(log.Contains("others can read or change it"));
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 1);
    device->Stop();
    // Never sent: the service still takes it.
    EXPECT_EQ(_client.Call("POST", "/v1/session/refresh", nlohmann::json{{"refreshToken", token}}).status,
              200);
}

}  // namespace

namespace {

// No answer is no refusal: the game goes on offline and the kept session opens the account on the
// next start.
TEST_F(KeptSessionTest, AnUnreachableServiceKeepsTheKeptSession) {
    auto device = WithAccount(Name());
    ASSERT_EQ(device->Start(), "success");
    device->Stop();
    const std::string token = KeptToken(device->KeptFile());
    _server.Stop();

    EXPECT_EQ(device->Start(), "failed");
    EXPECT_FALSE(device->Login().SignInAgain());
    device->Stop();
    EXPECT_EQ(KeptToken(device->KeptFile()), token);
}

}  // namespace
