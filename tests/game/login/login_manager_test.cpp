// The login manager with real save managers, each in its own save folder, syncing through a real
// quillo-cloud on loopback.
#include "game/login/login_manager_core.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/save_file.h"
#include "engine/services/http_cloud_service.h"
#include "game/flow/local_achievements_service.h"
#include "game/login/cloud_achievements_service.h"
#include "game/login/platform_sign_in.h"
#include "game/persistence/date_ticks.h"
#include "game/persistence/save_manager_core.h"
#include "game/progression/game_database.h"
#include "game/progression/player_stats.h"
#include "tests/server/cloud_test_server.h"

using engine::services::AccountLogin;
using nlohmann::json;

namespace {

constexpr std::int64_t kTicks100s = 1'000'000'000;

// One installation of the game: a save folder, its save manager, its cloud client and its login
// manager, restartable.
class Device {
public:
    Device(std::filesystem::path folder, std::string endpoint, AccountLogin account, std::string deviceId)
        : _folder(std::move(folder)), _endpoint(std::move(endpoint)), _account(std::move(account)),
          _deviceId(std::move(deviceId)) {
        std::filesystem::create_directories(_folder);
    }

    // A save from an earlier run: gold and the date it was written (UTC ticks).
    void WriteSave(int gold, std::int64_t date, const std::string& achievements = {}) {
        engine::SaveFile file(_folder / "quillo.dat");
        file.Write("Gold", gold);
        if (!achievements.empty()) file.Write("Achievements", achievements);
        file.Write("UpdateDate", date);
        file.Write("UpdateDateUtc", true);
        ASSERT_TRUE(file.Commit());
    }

    // The game starts (again): save manager first, then the sign-in.
    void Start(std::function<PlayerStats*()> record = {}) {
        Stop();
        _store = std::make_unique<engine::KeyValueStore>(_folder / "settings.kv");
        _save = std::make_unique<SaveManagerCore>(_folder / "quillo.dat", *_store);
        _save->StartUp();
        engine::services::HttpCloudOptions options;
        options.endpoint = _endpoint;
        _service = std::make_unique<engine::services::HttpCloudService>(options);
        _platform = std::make_unique<AccountSignIn>(_account);
        _login = std::make_unique<LoginManagerCore>(*_save, _service.get(), *_platform,
                                                    engine::services::DeviceLogin{_deviceId, "test", "test"},
                                                    std::move(record));
        _login->OnConnecting.Subscribe([this] { events.push_back("connecting"); });
        _login->OnLoginFailed.Subscribe([this] { events.push_back("failed"); });
        _login->OnLoginSuccessfull.Subscribe([this] {
            events.push_back("success");
            if (onSuccess) onSuccess();
        });
        if (beforeSetup) beforeSetup(*_login);
        _login->Setup();
    }
    void Stop() {
        if (_save) _save->OnApplicationQuit();
        if (_login) _login->Flush(std::chrono::milliseconds(2000));
        _login.reset();
        _service.reset();
        _platform.reset();
        _save.reset();
        _store.reset();
        events.clear();
    }

    // Game frames of 50 ms (the save's rate limit runs on them) until `done`, or 10 s of real time.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) Frame();
        return done();
    }
    // Frames for `seconds` of game time, letting the save's pending writes and their uploads go out.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) Frame();
        RunUntil([this] { return !_service->Busy(); });
    }
    void Frame() {
        _login->Tick();
        _save->Tick(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    SaveManagerCore& Save() { return *_save; }
    LoginManagerCore& Login() { return *_login; }
    int Gold() { return _save->PlayerSettingsData().Gold().Value; }

    std::vector<std::string> events;
    std::function<void()> onSuccess;
    std::function<void(LoginManagerCore&)> beforeSetup;

private:
    std::filesystem::path _folder;
    std::string _endpoint;
    AccountLogin _account;
    std::string _deviceId;
    std::unique_ptr<engine::KeyValueStore> _store;
    std::unique_ptr<SaveManagerCore> _save;
    std::unique_ptr<engine::services::CloudService> _service;
    std::unique_ptr<PlatformSignIn> _platform;
    std::unique_ptr<LoginManagerCore> _login;
};

// A loopback relay to the service that cuts the connection the first time it sees a given request
// go by: a network failure at a chosen moment.
class CuttingRelay {
public:
    CuttingRelay(int upstreamPort, std::string cutAt) : _upstream(upstreamPort), _cutAt(std::move(cutAt)) {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(_listen, 16);
        socklen_t length = sizeof a;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &length);
        _port = ntohs(a.sin_port);
        _accept = std::thread([this] { Accept(); });
    }
    ~CuttingRelay() {
        _stopping = true;
        ::shutdown(_listen, SHUT_RDWR);
        ::close(_listen);
        _accept.join();
        {
            std::lock_guard lock(_mutex);
            for (int fd : _sockets) ::shutdown(fd, SHUT_RDWR);
        }
        for (auto& t : _pumps) t.join();
        for (int fd : _sockets) ::close(fd);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    bool Cut() const { return _cut; }

private:
    void Accept() {
        while (!_stopping) {
            const int client = ::accept(_listen, nullptr, nullptr);
            if (client < 0) return;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<std::uint16_t>(_upstream));
            ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a);
            std::lock_guard lock(_mutex);
            _sockets.push_back(client);
            _sockets.push_back(server);
            _pumps.emplace_back([this, client, server] { Pump(client, server, true); });
            _pumps.emplace_back([this, client, server] { Pump(server, client, false); });
        }
    }
    void Pump(int from, int to, bool inspect) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            if (inspect && !_cut && std::string_view(buffer, static_cast<std::size_t>(n)).find(_cutAt) != std::string_view::npos) {
                _cut = true;
                break;
            }
            if (::send(to, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) break;
        }
        ::shutdown(from, SHUT_RDWR);
        ::shutdown(to, SHUT_RDWR);
    }

    int _upstream;
    std::string _cutAt;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false}, _cut{false};
    std::mutex _mutex;
    std::vector<int> _sockets;
    std::vector<std::thread> _pumps;
    std::thread _accept;
};

std::string DataDocument(int gold, std::vector<bool> heroes = {}) {
    SaveManagerPlayerData data;
    data.Gold().Value = gold;
    data.UnlockedCharacters().Value = std::move(heroes);
    return data.GetJson();
}

int GoldOf(const std::string& document) {
    SaveManagerPlayerData data;
    data.Gold().Value = -1;
    data.SetFromJson(document);
    return data.Gold().Value;
}

class LoginManagerTest : public ::testing::Test {
protected:
    LoginManagerTest() : _server(cloudtest::Backend::Sqlite), _client(_server.Port()), _root(cloudtest::FreshFolder("saves")) {}
    ~LoginManagerTest() override { std::filesystem::remove_all(_root); }

    Device MakeDevice(const std::string& name, AccountLogin account) {
        return Device(_root / name, _server.Url(), std::move(account), cloudtest::UniqueDeviceId());
    }
    AccountLogin NewAccount() { return {cloudtest::UniqueName(), "a long password", true}; }
    // The cloud copy of an account as the service holds it now.
    json CloudCopy(const AccountLogin& account) {
        const std::string token = cloudtest::Token(_client.LoginAccount(account.name, account.password));
        return _client.Call("GET", "/v1/userdata", "", token).body;
    }
    void Seed(const AccountLogin& account, const json& data) {
        const std::string token = cloudtest::Token(_client.LoginAccount(account.name, account.password));
        ASSERT_EQ(_client.Call("PUT", "/v1/userdata", json{{"version", 0}, {"data", data}}, token).status, 200);
    }

    cloudtest::CloudTestServer _server;
    cloudtest::RawClient _client;
    std::filesystem::path _root;
};

// The conflict rule, with a local save (gold 111) and a cloud copy (gold 999): which one the
// device ends with, and what the cloud holds afterwards. Nothing is uploaded before the download.
TEST_F(LoginManagerTest, TheCloudCopyWinsUnlessTheLocalSaveIsOver100SecondsNewer) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> cloudDateFromLocal;  // cloud date − local date; none: no date
        bool withSettings;
        int goldAfter;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"local 200 s newer: kept and uploaded", -2 * kTicks100s, true, 111, "|| 200 secs"},
        {"local 50 s newer: cloud applied", -kTicks100s / 2, true, 999, "|| 50 secs"},
        {"local exactly 100 s newer: cloud applied", -kTicks100s, true, 999, "Downloading from the cloud"},
        {"cloud newer: cloud applied", 3 * kTicks100s, true, 999, "|| -300 secs"},
        {"no cloud date: cloud applied", std::nullopt, true, 999, "Downloading from the cloud"},
        {"Data without Settings: only the player data changes", -kTicks100s / 2, false, 999, "Have Data: "},
    };
    const std::int64_t local = DateTicks::UtcNow() - 10 * kTicks100s;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AccountLogin account = NewAccount();
        json cloud = {{"Data", DataDocument(999)}};
        if (c.withSettings) cloud["Settings"] = R"({"_doubles":[{"Key":"Sfx","Value":0.9}]})";
        if (c.cloudDateFromLocal) cloud["UpdateDate"] = std::to_string(local + *c.cloudDateFromLocal);
        Seed(account, cloud);

        Device device = MakeDevice("case" + std::to_string(n++), account);
        device.WriteSave(111, local);
        json atSuccess;
        device.onSuccess = [&] { atSuccess = CloudCopy(account); };
        engine::LogCapture log;
        device.Start();
        ASSERT_TRUE(device.RunUntil([&] { return !device.events.empty() && device.events.back() != "connecting"; }));
        EXPECT_EQ(device.events, (std::vector<std::string>{"connecting", "success"}));
        EXPECT_EQ(atSuccess["version"], 1) << "nothing was uploaded before the download step ended";
        EXPECT_EQ(device.Gold(), c.goldAfter);
        EXPECT_TRUE(log.Contains(c.logged));
        // Settings: applied with the copy; without "Settings" in the copy, or when skipped, local.
        const float sfx = device.Save().PlayerSettingsPreferences().Sfx().Value;
        EXPECT_EQ(sfx, c.goldAfter == 999 && c.withSettings ? 0.9f : 0.5f);

        device.Run(2.0f);  // the forced save after applying, and its upload
        json after = CloudCopy(account);
        EXPECT_GE(after["version"], 2);
        EXPECT_EQ(GoldOf(after["data"]["Data"]), c.goldAfter);
        EXPECT_EQ(after["data"]["UpdateDate"], std::to_string(device.Save().UpdateDate().Value));
        device.Stop();
    }
}

// A new installation (no save) signing in to an account with progress: the cloud copy is read and
// applied before anything is uploaded, is in the file at once (the next scene's player record
// reads it), and the live record is refreshed with its arrays fitted to the database.
TEST_F(LoginManagerTest, ANewDeviceTakesTheCloudCopyBeforeAnyUpload) {
    const AccountLogin account = NewAccount();
    Seed(account, {{"Data", DataDocument(999, {true})}, {"UpdateDate", std::to_string(DateTicks::UtcNow())}});
    const GameDatabase database{{{"First", 0, false}, {"Second", 100, true}, {"Third", 0, true}}, {}};

    Device device = MakeDevice("new", account);
    std::unique_ptr<PlayerStats> live;
    int goldSeenByTheHud = 0;
    device.beforeSetup = [&](LoginManagerCore&) {
        PlayerStatsContext context;
        context.database = &database;
        context.save = &device.Save();
        live = PlayerStats::CreateFromSave(context, 200);
        live->OnAddGold.Subscribe([&](int amount) { goldSeenByTheHud += amount; });
    };
    json atSuccess;
    std::unique_ptr<PlayerStats> nextScene;
    device.onSuccess = [&] {
        atSuccess = CloudCopy(account);
        PlayerStatsContext context;
        context.database = &database;
        context.save = &device.Save();
        nextScene = PlayerStats::CreateFromSave(context, 200);
    };
    device.Start([&] { return live.get(); });
    ASSERT_TRUE(device.RunUntil([&] { return nextScene != nullptr; }));
    EXPECT_EQ(atSuccess["version"], 1);
    EXPECT_EQ(GoldOf(atSuccess["data"]["Data"]), 999);
    EXPECT_EQ(device.Gold(), 999);
    EXPECT_EQ(live->Gold(), 999);
    EXPECT_EQ(goldSeenByTheHud, 799);
    EXPECT_EQ(live->UnlockedCharacters(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(nextScene->Gold(), 999);
    EXPECT_EQ(nextScene->UnlockedCharacters().size(), 3u);

    device.Run(2.0f);
    json after = CloudCopy(account);
    EXPECT_EQ(after["version"], 2);
    EXPECT_EQ(GoldOf(after["data"]["Data"]), 999);
}

// A copy whose "UpdateDate" is no decimal number (left by something other than this game): the
// download fails before applying, and the copy is never overwritten, not even by later saves.
TEST_F(LoginManagerTest, ABadCloudDateMeansNoUploadOverTheUnreadCopy) {
    const std::string deviceId = cloudtest::UniqueDeviceId();
    cloudtest::Reply login = _client.LoginDevice(deviceId);
    const std::string player = login.body["playerId"];
    ASSERT_TRUE(_server.Store().PutUserData(player, 0, {{"Data", DataDocument(999)}, {"UpdateDate", "12:30 today"}}).ok);

    Device device(_root / "bad", _server.Url(), {}, deviceId);
    device.WriteSave(111, DateTicks::UtcNow());
    engine::LogCapture log;
    device.Start();
    ASSERT_TRUE(device.RunUntil([&] { return device.Login().DownloadDone(); }));
    EXPECT_TRUE(log.Contains("UpdateDate is not a decimal integer"));
    EXPECT_EQ(device.events.back(), "success");
    EXPECT_EQ(device.Gold(), 111);
    device.Save().PlayerSettingsData().Gold().Value = 150;
    device.Save().Save(false);
    device.Run(2.0f);
    const cloud::UserData cloud = _server.Store().GetUserData(player);
    EXPECT_EQ(cloud.version, 1);
    EXPECT_EQ(cloud.data.at("UpdateDate"), "12:30 today");
}

// The download is cut off on its way: the upload that follows is refused as stale, and as the
// copy was never read, the sign-in rule settles it — this new device takes the cloud's progress
// instead of replacing it with its defaults.
TEST_F(LoginManagerTest, AFailedDownloadNeverLetsANewDeviceOverwriteTheCloudCopy) {
    const AccountLogin account = NewAccount();
    Seed(account, {{"Data", DataDocument(999)}, {"UpdateDate", std::to_string(DateTicks::UtcNow() - 10 * 10'000'000LL)}});
    CuttingRelay relay(_server.Port(), "GET /v1/userdata");
    Device device(_root / "cut", relay.Url(), account, cloudtest::UniqueDeviceId());
    engine::LogCapture log;
    device.Start();
    ASSERT_TRUE(device.RunUntil([&] { return device.Login().DownloadDone(); }));
    EXPECT_TRUE(relay.Cut());
    EXPECT_TRUE(log.Contains("Got error retrieving user data:"));
    device.Run(2.0f);
    EXPECT_EQ(device.Gold(), 999);
    EXPECT_EQ(GoldOf(CloudCopy(account)["data"]["Data"]), 999);
    device.Stop();
}

// No platform account: the device identifier signs in, and the same download and upload follow.
TEST_F(LoginManagerTest, WithoutAPlatformAccountTheDeviceIdentifierSignsIn) {
    const std::string deviceId = cloudtest::UniqueDeviceId();
    Device device(_root / "device", _server.Url(), {}, deviceId);
    device.WriteSave(321, DateTicks::UtcNow());
    engine::LogCapture log;
    device.Start();
    ASSERT_TRUE(device.RunUntil([&] { return device.Login().DownloadDone(); }));
    EXPECT_TRUE(log.Contains("Could not authenticate"));
    EXPECT_EQ(device.Login().LogState(), LoginManagerCore::logState::LoggedIn);
    device.Run(0.5f);
    const std::string token = cloudtest::Token(_client.LoginDevice(deviceId));
    json cloud = _client.Call("GET", "/v1/userdata", "", token).body;
    EXPECT_GE(cloud["version"], 1);
    EXPECT_EQ(GoldOf(cloud["data"]["Data"]), 321);
}

// The information request fails after a good login (the service refuses every signed-in call):
// logged off, the failure is told, and nothing is ever uploaded.
TEST(LoginManagerInfoTest, AFailedInformationRequestReportsTheFailureAndNeverUploads) {
    cloud::ServerConfig config = cloudtest::CloudTestServer::TestConfig();
    config.perAccount = {1e-9, 0.5};
    cloudtest::CloudTestServer server(cloudtest::Backend::Sqlite, config);
    cloudtest::ServerLog requests;
    const auto root = cloudtest::FreshFolder("info");
    const std::string deviceId = cloudtest::UniqueDeviceId();
    Device device(root / "d", server.Url(), {}, deviceId);
    device.WriteSave(500, DateTicks::UtcNow());
    device.Start();
    ASSERT_TRUE(device.RunUntil([&] { return device.events.size() == 2; }));
    EXPECT_EQ(device.events, (std::vector<std::string>{"connecting", "failed"}));
    EXPECT_EQ(device.Login().LogState(), LoginManagerCore::logState::LoggedOff);
    device.Save().Save(false);
    device.Run(2.0f);
    bool created = false;
    const std::string player =
        server.Store().DevicePlayer(cloud::HashSecret("device:" + deviceId), "", "", false, "", created, 0);
    ASSERT_FALSE(player.empty()) << "the login itself went through";
    EXPECT_EQ(server.Store().GetUserData(player).version, 0);
    EXPECT_TRUE(requests.Contains("GET /v1/player 429"));
    EXPECT_FALSE(requests.Contains("/v1/userdata")) << "no upload was even tried";
    device.Stop();
    std::filesystem::remove_all(root);
}

// Two installations of one account. Gold earned on A is on B after B restarts: A's write came
// from a stale version (B had saved meanwhile, unchanged data) and is merged and retried, and
// B's quit save of its unchanged copy does not overwrite A's gold. Then both change the gold and
// B saves later: B's newer save wins the merge, and A has it after its restart.
TEST_F(LoginManagerTest, TwoSaveFoldersSyncThroughOneServer) {
    const AccountLogin account = NewAccount();
    Device a = MakeDevice("a", account);
    Device b = MakeDevice("b", account);
    a.Start();
    ASSERT_TRUE(a.RunUntil([&] { return a.Login().DownloadDone(); }));
    a.Run(2.0f);
    b.Start();
    ASSERT_TRUE(b.RunUntil([&] { return b.Login().DownloadDone(); }));
    b.Run(2.0f);
    EXPECT_EQ(b.Gold(), 200);

    a.Save().PlayerSettingsData().Gold().Value = 1234;
    a.Save().Save(false);
    a.Run(1.5f);
    EXPECT_EQ(GoldOf(CloudCopy(account)["data"]["Data"]), 1234);

    b.Stop();
    b.Start();
    ASSERT_TRUE(b.RunUntil([&] { return b.Login().DownloadDone(); }));
    EXPECT_EQ(b.Gold(), 1234);
    b.Run(2.0f);

    a.Save().PlayerSettingsData().Gold().Value = 2000;
    a.Save().Save(false);
    a.Run(1.5f);
    EXPECT_EQ(GoldOf(CloudCopy(account)["data"]["Data"]), 2000);
    b.Save().PlayerSettingsData().Gold().Value = 5;
    b.Save().Save(false);
    b.Run(2.5f);
    json cloud = CloudCopy(account);
    EXPECT_EQ(GoldOf(cloud["data"]["Data"]), 5);
    EXPECT_EQ(b.Login().CloudVersion(), cloud["version"]);
    a.Stop();
    a.Start();
    ASSERT_TRUE(a.RunUntil([&] { return a.Login().DownloadDone(); }));
    EXPECT_EQ(a.Gold(), 5);
}

// The game quits right after a change: the quit save is uploaded before the process ends.
TEST_F(LoginManagerTest, TheQuitSaveReachesTheCloud) {
    const AccountLogin account = NewAccount();
    Device device = MakeDevice("quit", account);
    device.Start();
    ASSERT_TRUE(device.RunUntil([&] { return device.Login().DownloadDone(); }));
    device.Run(2.0f);
    device.Save().PlayerSettingsData().Gold().Value = 777;  // no save asked for: the quit writes it
    device.Stop();
    EXPECT_EQ(GoldOf(CloudCopy(account)["data"]["Data"]), 777);
}

// A link code from the account's owner joins a device that signs in by its identifier.
TEST_F(LoginManagerTest, ALinkCodeJoinsThisDeviceToTheOwnersAccount) {
    const AccountLogin owner = NewAccount();
    Seed(owner, {{"Data", DataDocument(4242)}});
    const std::string token = cloudtest::Token(_client.LoginAccount(owner.name, owner.password));
    const std::string code = _client.Call("POST", "/v1/link-code", "", token).body["code"];

    Device device(_root / "linked", _server.Url(), {}, cloudtest::UniqueDeviceId());
    bool used = false;
    device.beforeSetup = [&](LoginManagerCore& login) { login.SetLinkCode(code, [&] { used = true; }); };
    device.Start();
    ASSERT_TRUE(device.RunUntil([&] { return device.Login().DownloadDone(); }));
    EXPECT_TRUE(used);
    EXPECT_EQ(device.Gold(), 4242);
}

// Linking from the home menu: the owner asks for a code, a second device that signs in by its
// identifier joins with it and then plays with the owner's progress. Refused requests come back as
// errors (at once when there is nothing to send).
TEST_F(LoginManagerTest, ACodeFromTheMenuJoinsASecondDeviceToTheAccount) {
    using engine::services::CloudError;
    const AccountLogin owner = NewAccount();
    Seed(owner, {{"Data", DataDocument(4242)}});
    Device first = MakeDevice("owner", owner);
    first.Start();
    ASSERT_TRUE(first.RunUntil([&] { return first.Login().DownloadDone(); }));
    first.Run(1.5f);
    std::string code;
    first.Login().RequestLinkCode([&](const engine::services::LinkCode& c) { code = c.code; },
                                  [](const CloudError& e) { ADD_FAILURE() << e.Report(); });
    ASSERT_TRUE(first.RunUntil([&] { return !code.empty(); }));

    Device second = MakeDevice("second", {});
    second.Start();
    ASSERT_TRUE(second.RunUntil([&] { return second.Login().DownloadDone(); }));
    EXPECT_TRUE(second.Login().Info().accountName.empty());
    EXPECT_TRUE(second.Login().SignedInWithDevice());
    bool joined = false;
    second.Login().JoinWithCode(code, [&] { joined = true; }, [](const CloudError& e) { ADD_FAILURE() << e.Report(); });
    ASSERT_TRUE(second.RunUntil([&] { return joined; }));
    EXPECT_EQ(second.Login().Info().accountName, owner.name);
    EXPECT_EQ(second.Gold(), 4242);
    EXPECT_EQ(std::count(second.events.begin(), second.events.end(), "success"), 1) << "one outcome per process";
    // What the joined device saves now goes to the owner's account.
    second.Save().PlayerSettingsData().Gold().Value = 4300;
    second.Save().Save(false);
    second.Run(1.5f);
    EXPECT_EQ(GoldOf(CloudCopy(owner)["data"]["Data"]), 4300);

    struct Case {
        const char* name;
        Device* device;
        std::string code;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a used code", &second, code, "invalid_code"},
        {"not a code", &second, "NOT-A-CODE!", "invalid_field"},
        {"an account needs no code", &first, "ABCDE-FGHJK", "device_session_required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        c.device->Login().JoinWithCode(c.code, [] { ADD_FAILURE() << "joined"; },
                                       [&](const CloudError& e) { error = e.code; });
        ASSERT_TRUE(c.device->RunUntil([&] { return !error.empty(); }));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(c.device->Login().LogState(), LoginManagerCore::logState::LoggedIn);
    }
}

// Achievements reached offline are kept through the sign-in and sent: the download of an older
// copy does not take them back, the cloud's higher percents come down, and the higher one wins
// on both sides.
TEST_F(LoginManagerTest, AchievementsReachedOfflineAreKeptAndSentAtSignIn) {
    const AccountLogin account = NewAccount();
    SaveManagerPlayerData cloudData;
    cloudData.Gold().Value = 999;
    cloudData.Achievements().Value = R"({"boss":100,"kills":10})";
    Seed(account, {{"Data", cloudData.GetJson()}});
    {
        const std::string token = cloudtest::Token(_client.LoginAccount(account.name, account.password));
        for (auto [id, percent] : {std::pair{"kills", 80.0}, std::pair{"hordes", 30.0}})
            ASSERT_EQ(_client.Call("PUT", std::string("/v1/achievements/") + id, json{{"percent", percent}}, token).status, 200);
    }

    Device device = MakeDevice("offline", account);
    device.WriteSave(5, DateTicks::UtcNow() - 50 * 10'000'000LL, R"({"kills":50,"hordes":70,"depth":10})");
    std::unique_ptr<LocalAchievementsService> local;
    device.beforeSetup = [&](LoginManagerCore& login) {
        local = std::make_unique<LocalAchievementsService>(&login.Save());
        login.UseCloudAchievements(*local);
    };
    device.Start();
    ASSERT_TRUE(device.RunUntil([&] {
        return device.Login().DownloadDone() && device.Login().CloudAchievements() &&
               device.Login().CloudAchievements()->InStep();
    }));
    EXPECT_EQ(device.Gold(), 999) << "the cloud copy was applied";
    EXPECT_EQ(&AchievementsService::Current(), device.Login().CloudAchievements());

    const std::map<std::string, double> expected = {{"boss", 100}, {"depth", 10}, {"hordes", 70}, {"kills", 80}};
    auto cloudList = [&] {
        const std::string token = cloudtest::Token(_client.LoginAccount(account.name, account.password));
        std::map<std::string, double> out;
        const auto reply = _client.Call("GET", "/v1/achievements", "", token);
        for (const auto& a : reply.body["achievements"]) out[a["id"].get<std::string>()] = a["percent"].get<double>();
        return out;
    };
    EXPECT_EQ(cloudList(), expected);
    std::map<std::string, double> kept;
    for (const auto& e : local->List()) kept[e.id] = e.percent;
    EXPECT_EQ(kept, expected) << "the local save holds the higher of both";

    // A lower report changes nothing; a higher one goes up.
    AchievementsService::Current().ReportProgress("hordes", 20);
    AchievementsService::Current().ReportProgress("depth", 40);
    ASSERT_TRUE(device.RunUntil([&] { return device.Login().CloudAchievements()->InStep(); }));
    EXPECT_EQ(cloudList()["hordes"], 70);
    EXPECT_EQ(cloudList()["depth"], 40);
    device.Stop();
    EXPECT_EQ(&AchievementsService::Current(), &LocalAchievementsService::Shared()) << "offline again: the local one";
}

// A report the network lost stays owed and goes with the next report (or sync).
TEST_F(LoginManagerTest, AnAchievementTheNetworkLostIsSentLater) {
    CuttingRelay relay(_server.Port(), "PUT /v1/achievements/first.win");
    engine::services::HttpCloudOptions options;
    options.endpoint = relay.Url();
    engine::services::HttpCloudService service(options);
    LocalAchievementsService local;
    CloudAchievementsService cloud(service, local);
    auto settle = [&] {
        for (int i = 0; i < 2000 && service.Busy(); ++i) {
            service.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        service.Poll();
    };
    const std::string device = cloudtest::UniqueDeviceId();
    bool in = false;
    service.LoginWithDevice({device, "test", "test"}, [&](const auto&) { in = true; }, [](const auto&) {});
    settle();
    ASSERT_TRUE(in);
    cloud.Sync();
    settle();
    cloud.ReportProgress("first.win", 60);
    settle();
    ASSERT_TRUE(relay.Cut());
    EXPECT_FALSE(cloud.InStep());
    EXPECT_EQ(local.Percent("first.win"), 60) << "kept locally";

    cloud.ReportProgress("kills", 10);
    settle();
    EXPECT_TRUE(cloud.InStep());
    const std::string token = cloudtest::Token(_client.LoginDevice(device));
    const json list = _client.Call("GET", "/v1/achievements", "", token).body["achievements"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], "first.win");
    EXPECT_EQ(list[0]["percent"], 60);
}

}  // namespace
