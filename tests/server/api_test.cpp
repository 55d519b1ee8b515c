// quillo-cloud over HTTP on loopback, against both back-ends: sessions, bad input, SQL-looking
// input, link codes, logs and rate limits.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "tests/server/cloud_test_server.h"

using cloudtest::Backend;
using cloudtest::CloudTestServer;
using cloudtest::RawClient;
using cloudtest::Reply;
using nlohmann::json;

namespace {

// Every test here runs once per back-end, against a server and client of its own that SetUp
// builds. A test that needs another configuration calls Start again and continues against the new
// server.
class ApiTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // Stands ahead of Start so that no server is built for a back-end that is to be skipped.
        QUILLO_SKIP_WITHOUT_BACKEND(GetParam());
        Start(CloudTestServer::TestConfig());
    }
    // May be called again in the middle of a test. The client goes before the server it talks to,
    // the old server goes before the new one is built, and the new client comes last because it
    // needs the port of the running server.
    void Start(cloud::ServerConfig config) {
        _client.reset();
        _server.reset();
        _server = std::make_unique<CloudTestServer>(GetParam(), config);
        _client = std::make_unique<RawClient>(_server->Port());
    }
    // A new device account with one stored copy; its session token.
    std::string AccountWithData(const std::string& data = "{\"gold\":1}") {
        // A new account's copy is at version 0, so this PUT must name version 0 as its base; it
        // leaves the copy at version 1, which the tests below count on. A failed PUT is reported,
        // but the token is still returned.
        const std::string token = cloudtest::Token(C().LoginDevice(cloudtest::UniqueDeviceId()));
        EXPECT_EQ(C().Call("PUT", "/v1/userdata", json{{"version", 0}, {"data", {{"Data", data}}}}, token).status, 200);
        return token;
    }
    // Hands back the body without looking at the status, so a refused call shows up as a mismatch
    // in the caller's comparison.
    json Data(const std::string& token) { return C().Call("GET", "/v1/userdata", "", token).body; }
    // The reference lasts until the next Start, which destroys the client behind it.
    RawClient& C() { return *_client; }

    // Declared before the client so that it is destroyed after it, the same order that Start
    // keeps.
    std::unique_ptr<CloudTestServer> _server;
    std::unique_ptr<RawClient> _client;
};

// Logs the same device in twice, then looks for the secrets in the store, first through its lookup
// and then in the raw bytes on disk.
TEST_P(ApiTest, DeviceLoginCreatesTheAccountOnceAndTheStoreKeepsOnlyHashes) {
    const std::string device = cloudtest::UniqueDeviceId();
    Reply first = C().LoginDevice(device);
    ASSERT_EQ(first.status, 200) << first.raw;
    for (const char* key : {"playerId", "sessionToken", "refreshToken", "expiresIn"})
        EXPECT_TRUE(first.body.contains(key)) << key;
    // Seconds: the expiry test below moves the clock by 3601 to step just past this.
    EXPECT_EQ(first.body["expiresIn"], 3600);
    Reply again = C().LoginDevice(device);
    // The device id leads back to the same player, while the second login gets a session token of
    // its own.
    EXPECT_EQ(again.body["playerId"], first.body["playerId"]);
    EXPECT_NE(again.body["sessionToken"], first.body["sessionToken"]);

    const std::string token = first.body["sessionToken"];
    // Sessions are looked up by the hash of their token. The first session is still found here
    // although the device has logged in again since, so a new login does not end the earlier one.
    EXPECT_TRUE(_server->Store().FindSession(cloud::HashSecret(token), _server->Now()));
    EXPECT_FALSE(_server->Store().FindSession(token, _server->Now())) << "the token itself is not a key";
    // The scan reads files in the server's folder, so it is made just for the back-end whose
    // database lies there.
    if (GetParam() == Backend::Sqlite) {
        // Not in the database file, nor in its write-ahead log.
        std::string bytes;
        for (const auto& entry : std::filesystem::directory_iterator(_server->Folder())) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            bytes += s.str();
        }
        // Searching an empty string would find no secret either, and the checks below would pass
        // without having read anything.
        ASSERT_FALSE(bytes.empty());
        for (const std::string& secret : {token, first.body["refreshToken"].get<std::string>(), device})
            EXPECT_EQ(bytes.find(secret), std::string::npos);
    }
}

// Checks the separation of two accounts first, then four kinds of unusable token on seven routes,
// then a token that was good but has expired.
TEST_P(ApiTest, EveryCallButTheLoginsNeedsAValidSessionOfItsOwnAccount) {
    const std::string a = AccountWithData("{\"a\":1}");
    const std::string b = cloudtest::Token(C().LoginDevice(cloudtest::UniqueDeviceId()));
    // B sees and writes only its own copy.
    EXPECT_EQ(Data(b)["version"], 0);
    // B's copy is at version 0 and A's at version 1. Naming version 1 is therefore a conflict for
    // B, but would have matched, and overwritten, A's copy if the call had reached it.
    EXPECT_EQ(C().Call("PUT", "/v1/userdata", json{{"version", 1}, {"data", {{"Data", "b"}}}}, b).status, 409);
    EXPECT_EQ(Data(a)["data"]["Data"], "{\"a\":1}");

    struct Case {
        const char* name;
        std::string token;
    };
    const std::vector<Case> refused = {
        {"no token", ""},
        {"malformed token", "not-a-token"},
        {"unknown token", cloud::RandomToken()},
        {"a refresh token", ""},  // filled below
    };
    // A copy that can be changed, because the refresh token is known only after the login below.
    // The fill goes by index 3, so the refresh token's entry has to stay fourth in the list; left
    // empty, it would merely repeat the first case.
    std::vector<Case> cases = refused;
    Reply login = C().LoginDevice(cloudtest::UniqueDeviceId());
    cases[3].token = login.body["refreshToken"].get<std::string>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same body goes to every route although it fits only the userdata PUT. A 401
        // everywhere thus also shows that the session is checked before the body: the link call,
        // for one, has no code in it.
        for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
                 {"GET", "/v1/player"}, {"GET", "/v1/userdata"}, {"PUT", "/v1/userdata"}, {"POST", "/v1/link-code"},
                 {"POST", "/v1/link"}, {"PUT", "/v1/achievements/x"}, {"GET", "/v1/achievements"}}) {
            Reply r = C().Call(method, path, json{{"version", 1}, {"data", {{"Data", "x"}}}}, c.token);
            EXPECT_EQ(r.status, 401) << method << " " << path;
            EXPECT_EQ(r.body["code"], "unauthorized");
        }
    }
    // The 28 refused calls, four tokens on seven routes, include writes that name the current
    // version 1; one that got through would have raised it to 2.
    EXPECT_EQ(Data(a)["version"], 1);

    // An hour later the session token has run out: refused, nothing changed.
    _server->Advance(3601);
    // The token lasts 3600 seconds and the clock stands 3601 later. Version 1 is the current one,
    // so the expired session is the sole reason to refuse this write.
    EXPECT_EQ(C().Call("PUT", "/v1/userdata", json{{"version", 1}, {"data", {{"Data", "late"}}}}, a).status, 401);
    EXPECT_EQ(C().Call("GET", "/v1/userdata", "", a).status, 401);
    // With the clock set back the same token works again, which lets the test read the copy and
    // shows that the refused calls did not remove the session.
    _server->Advance(-3601);
    EXPECT_EQ(Data(a)["data"]["Data"], "{\"a\":1}");
}

// Follows one session through a refresh and then a second use of the spent refresh token.
TEST_P(ApiTest, ARefreshTokenIsSpentByItsUseAndItsReplayEndsTheSession) {
    Reply login = C().LoginDevice(cloudtest::UniqueDeviceId());
    const std::string refresh = login.body["refreshToken"];
    Reply next = C().Call("POST", "/v1/session/refresh", json{{"refreshToken", refresh}});
    ASSERT_EQ(next.status, 200) << next.raw;
    EXPECT_EQ(next.body["playerId"], login.body["playerId"]);
    const std::string token = next.body["sessionToken"];
    EXPECT_EQ(C().Call("GET", "/v1/userdata", "", token).status, 200);
    // The refresh replaces the session token at once, long before its hour is over.
    EXPECT_EQ(C().Call("GET", "/v1/userdata", "", cloudtest::Token(login)).status, 401) << "the old token is gone";

    // Using the spent token again is not just refused: it also ends the session that grew out of
    // it, so the newer session token and the newer, still unused refresh token both stop working.
    Reply replay = C().Call("POST", "/v1/session/refresh", json{{"refreshToken", refresh}});
    EXPECT_EQ(replay.status, 401);
    EXPECT_EQ(C().Call("GET", "/v1/userdata", "", token).status, 401) << "the replay revoked the session";
    EXPECT_EQ(C().Call("POST", "/v1/session/refresh", json{{"refreshToken", next.body["refreshToken"]}}).status, 401);
}

// Sends hand-written bad bodies, then bad logins, then random text, and checks after the first and
// last group that the stored copy is untouched.
TEST_P(ApiTest, BadBodiesAreRefusedWithAJsonCodeAndChangeNothing) {
    const std::string token = AccountWithData();
    struct Case {
        const char* name;
        std::string body;
        int status;
        const char* code;
    };
    // 70 KiB, or 71,680 letters, inside an otherwise well-formed body, so its size alone is what
    // earns the 413.
    const std::string big(70 * 1024, 'a');
    const std::vector<Case> cases = {
        {"oversized body", "{\"version\":1,\"data\":{\"Data\":\"" + big + "\"}}", 413, "payload_too_large"},
        {"letters in UpdateDate", R"({"version":1,"data":{"UpdateDate":"12a"}})", 400, "invalid_update_date"},
        {"negative UpdateDate", R"({"version":1,"data":{"UpdateDate":"-5"}})", 400, "invalid_update_date"},
        {"empty UpdateDate", R"({"version":1,"data":{"UpdateDate":""}})", 400, "invalid_update_date"},
        {"UpdateDate past 64 bits", R"({"version":1,"data":{"UpdateDate":"9223372036854775808"}})", 400,
         "invalid_update_date"},
        {"UpdateDate as a number", R"({"version":1,"data":{"UpdateDate":5}})", 400, "invalid_field"},
        {"unknown key", R"({"version":1,"data":{"Gold":"999"}})", 400, "unknown_key"},
        {"unknown key beside good ones", R"({"version":1,"data":{"Data":"x","Settings ":"y"}})", 400, "unknown_key"},
        {"unknown field", R"({"version":1,"data":{"Data":"x"},"player":"other"})", 400, "unknown_field"},
        {"version as text", R"({"version":"1","data":{"Data":"x"}})", 400, "invalid_field"},
        {"negative version", R"({"version":-1,"data":{"Data":"x"}})", 400, "invalid_field"},
        {"data as a list", R"({"version":1,"data":["x"]})", 400, "invalid_field"},
        {"empty data", R"({"version":1,"data":{}})", 400, "invalid_field"},
        {"NUL in a text", R"({"version":1,"data":{"Data":"a\u0000b"}})", 400, "invalid_field"},
        {"not JSON", "{\"version\":1,", 400, "invalid_json"},
        {"a JSON list", "[1,2]", 400, "invalid_json"},
        {"deep nesting", std::string(2000, '[') + std::string(2000, ']'), 400, "invalid_json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply r = C().Call("PUT", "/v1/userdata", c.body, token);
        EXPECT_EQ(r.status, c.status) << r.raw;
        // Stops here if the body is no JSON object, since the lookups by key below need one.
        ASSERT_TRUE(r.body.is_object()) << r.raw;
        EXPECT_EQ(r.body["code"], c.code);
        EXPECT_FALSE(r.body.value("requestId", "").empty());
    }
    json after = Data(token);
    EXPECT_EQ(after["version"], 1);
    // The row with a good key beside an unknown one would have stored "x" here if the good part
    // had been kept: a body is taken whole or not at all.
    EXPECT_EQ(after["data"], json({{"Data", "{\"gold\":1}"}}));

    // The logins check their fields too.
    const std::vector<std::pair<std::string, std::string>> logins = {
        {"/v1/login/device", R"({"deviceId":"short"})"},
        {"/v1/login/device", R"({"deviceId":12345678901234567890})"},
        {"/v1/login/device", R"({"deviceId":"abcdefghijklmnopqrst","model":"a\nb"})"},
        {"/v1/login/device", R"({"deviceId":"abcdefghijklmnopqrst","serial":"x"})"},
        {"/v1/login/account", R"({"name":"ab","password":"long enough"})"},
        {"/v1/login/account", R"({"name":"good_name","password":"short"})"},
        {"/v1/login/account", R"({"name":"good_name","password":"long enough","create":"yes"})"},
        {"/v1/session/refresh", R"({"refreshToken":"x"})"},
    };
    // No token is sent, as these routes are the way to get one. In the model text, \n sits in a
    // raw string and so reaches the server as a JSON escape for a line break.
    for (const auto& [path, body] : logins) {
        SCOPED_TRACE(path + " " + body);
        Reply r = C().Call("POST", path, body);
        EXPECT_EQ(r.status, 400) << r.raw;
    }

    // Garbage of every shape on every operation: refused, never a server error, nothing changed.
    std::mt19937 random(7);
    // Mixes JSON punctuation, digits, letters of real words and the bytes 01, ff and c3, which can
    // make the text invalid UTF-8. A hex escape swallows every hex digit after it, so the
    // character following \xc3 must not be one; V is not.
    const std::string alphabet = "{}[]\",:0123456789.-eE truefalsnul\\u\x01\xff\xc3VersionDataUpdatedeviceId";
    const std::vector<std::pair<std::string, std::string>> operations = {
        {"PUT", "/v1/userdata"},       {"POST", "/v1/login/device"}, {"POST", "/v1/login/account"},
        {"POST", "/v1/session/refresh"}, {"POST", "/v1/link"},       {"PUT", "/v1/achievements/a"},
        {"POST", "/v1/link-code"}};
    // The generator has a fixed seed, so each run sends the same 300 bodies and a failure can be
    // repeated. They go out with a valid token, so that routes needing a session get as far as the
    // body.
    for (int i = 0; i < 300; ++i) {
        std::string body;
        // From 0 to 119 characters, so empty bodies occur too.
        const int length = static_cast<int>(random() % 120);
        for (int k = 0; k < length; ++k) body += alphabet[random() % alphabet.size()];
        // Every third body is wrapped in a proper envelope to bring the garbage to the Data field.
        // As 3 and 7 share no factor, the wrapped bodies reach all seven operations in turn.
        if (i % 3 == 0) body = "{\"version\":1,\"data\":{\"Data\":" + body + "}}";
        const auto& [method, path] = operations[i % operations.size()];
        Reply r = C().Call(method, path, body, token);
        // Must come before the next check, because a status of 0 is also below 500 and would pass
        // there.
        ASSERT_NE(r.status, 0) << "the server answers";
        EXPECT_LT(r.status, 500) << method << " " << path << " " << body;
    }
    EXPECT_EQ(Data(token)["version"], 1);
}

// SQL-looking text in every field: refused where the field's alphabet has no room for it, kept
// as plain text where it has, and the database is whole afterwards.
TEST_P(ApiTest, SqlMetacharactersInEveryFieldAreRefusedOrKeptAsText) {
    // The refused-or-kept checks below run once for each text, with fresh device ids and names, so
    // no round depends on the one before.
    const std::vector<std::string> attacks = {"'; DROP TABLE sessions; --", "\" OR \"1\"=\"1", "1; DELETE FROM userdata",
                                              "x' OR '1'='1' --", "$1 ?1 %s \\"};
    for (const std::string& attack : attacks) {
        SCOPED_TRACE(attack);
        // Refused by the field's alphabet.
        EXPECT_EQ(C().Call("POST", "/v1/login/device", json{{"deviceId", attack + "aaaaaaaaaaaaaaaa"}}).status, 400);
        // The password is well formed: further down it gets a 401, not a 400, for an existing
        // name. The 400 here is therefore about the name.
        EXPECT_EQ(C().LoginAccount(attack, "password123").status, 400);
        EXPECT_EQ(C().Call("POST", "/v1/session/refresh", json{{"refreshToken", attack}}).status, 400);
        const std::string token = cloudtest::Token(C().LoginDevice(cloudtest::UniqueDeviceId()));
        EXPECT_EQ(C().Call("PUT", "/v1/userdata", json{{"version", 0}, {"data", {{"UpdateDate", attack}}}}, token).status, 400);
        // The shortest text has exactly ten characters, so the cut gives codes of equal length for
        // all of them.
        EXPECT_EQ(C().Call("POST", "/v1/link", json{{"code", attack.substr(0, 10)}}, token).status, 400);
        // The id travels in the path here, so it is percent-encoded: a bare question mark, as in
        // the last text, would begin the query and cut the id short.
        httplib::Client raw("127.0.0.1", _server->Port());
        const auto achievement = raw.Put(("/v1/achievements/" + cloudtest::EncodePath(attack)).c_str(),
                                         httplib::Headers{{"Authorization", "Bearer " + token}}, "{\"percent\":1}",
                                         "application/json");
        // The result is empty when no response arrived, and reading the status through it would
        // then be invalid.
        ASSERT_TRUE(achievement);
        EXPECT_EQ(achievement->status, 400);
        // Kept as text.
        Reply device = C().Call("POST", "/v1/login/device",
                                      json{{"deviceId", cloudtest::UniqueDeviceId()}, {"model", attack}, {"os", attack}});
        EXPECT_EQ(device.status, 200);
        // The suffix brings even the shortest text to 14 characters, so that it is not turned down
        // as too short a password.
        const std::string password = attack + " pad";
        const std::string name = cloudtest::UniqueName();
        ASSERT_EQ(C().LoginAccount(name, password).status, 200);
        EXPECT_EQ(C().LoginAccount(name, password, false).status, 200);
        // The name now exists with a password that may contain OR '1'='1'; a different password is
        // still refused, so the text was compared and not run.
        EXPECT_EQ(C().LoginAccount(name, "password123", false).status, 401);
        // Version 0 is still right for this token because the UpdateDate write refused above did
        // not count as a change.
        ASSERT_EQ(C().Call("PUT", "/v1/userdata",
                           json{{"version", 0}, {"data", {{"Settings", attack}, {"Data", attack}}}}, token)
                      .status,
                  200);
        // Compares the whole object, so an extra field would fail as well; the order of the keys
        // does not matter.
        EXPECT_EQ(Data(token)["data"], json({{"Data", attack}, {"Settings", attack}}));
    }
    // Every table still answers.
    const std::string token = AccountWithData();
    EXPECT_EQ(C().Call("GET", "/v1/player", "", token).status, 200);
    EXPECT_EQ(C().Call("POST", "/v1/link-code", "", token).status, 200);
    EXPECT_EQ(C().Call("PUT", "/v1/achievements/first.win", json{{"percent", 100}}, token).status, 200);
}

// The owner signs in by name and asks for a code; a device that already has an account of its own
// uses it to move over to the owner's.
TEST_P(ApiTest, ALinkCodeJoinsASecondDeviceToTheAccountOnce) {
    const std::string name = cloudtest::UniqueName();
    Reply owner = C().LoginAccount(name, "correct horse");
    ASSERT_EQ(owner.status, 200);
    ASSERT_EQ(C().Call("PUT", "/v1/userdata", json{{"version", 0}, {"data", {{"Data", "owner's"}}}}, cloudtest::Token(owner))
                  .status,
              200);
    Reply code = C().Call("POST", "/v1/link-code", "", cloudtest::Token(owner));
    ASSERT_EQ(code.status, 200);
    const std::string device = cloudtest::UniqueDeviceId();
    Reply second = C().LoginDevice(device);
    // An account session cannot be linked; a device session can, once.
    EXPECT_EQ(C().Call("POST", "/v1/link", json{{"code", code.body["code"]}}, cloudtest::Token(owner)).body["code"],
              "device_session_required");
    Reply linked = C().Call("POST", "/v1/link", json{{"code", code.body["code"]}}, cloudtest::Token(second));
    ASSERT_EQ(linked.status, 200) << linked.raw;
    // Linking answers with a new session that belongs to the owner's player, and the owner's
    // stored copy is what it reads.
    EXPECT_EQ(linked.body["playerId"], owner.body["playerId"]);
    EXPECT_EQ(Data(cloudtest::Token(linked))["data"]["Data"], "owner's");
    EXPECT_EQ(C().Call("GET", "/v1/userdata", "", cloudtest::Token(second)).status, 401) << "the old session is gone";
    // From now on the device opens the owner's account; the code is spent.
    EXPECT_EQ(C().LoginDevice(device).body["playerId"], owner.body["playerId"]);
    Reply other = C().LoginDevice(cloudtest::UniqueDeviceId());
    // A 404 and not a 400: the code is well formed but no longer exists once it has been used.
    EXPECT_EQ(C().Call("POST", "/v1/link", json{{"code", code.body["code"]}}, cloudtest::Token(other)).status, 404);
    json info = C().Call("GET", "/v1/player", "", cloudtest::Token(linked)).body;
    EXPECT_EQ(info["account"]["name"], name);
    // The owner came in by name and password, so the linked device is the one that counts.
    EXPECT_EQ(info["account"]["devices"], 1);
    EXPECT_EQ(info["titleData"]["motd"], "welcome");
}

// Reports one achievement three times with rising and falling progress and another once, then
// reads the list back.
TEST_P(ApiTest, AchievementsKeepTheirProgressInRange) {
    const std::string token = cloudtest::Token(C().LoginDevice(cloudtest::UniqueDeviceId()));
    EXPECT_EQ(C().Call("PUT", "/v1/achievements/kills.100", json{{"percent", 40.5}}, token).status, 200);
    EXPECT_EQ(C().Call("PUT", "/v1/achievements/kills.100", json{{"percent", 60}}, token).status, 200);
    // A device that is behind reports less: the higher percent stays.
    EXPECT_EQ(C().Call("PUT", "/v1/achievements/kills.100", json{{"percent", 20}}, token).status, 200);
    EXPECT_EQ(C().Call("PUT", "/v1/achievements/boss", json{{"percent", 100}}, token).status, 200);
    // 101 and -1 lie just outside the range of 0 to 100; the other two are a number given as text
    // and a missing field. The boss entry holds 100 already when they arrive.
    for (const char* bad : {R"({"percent":101})", R"({"percent":-1})", R"({"percent":"50"})", R"({})"})
        EXPECT_EQ(C().Call("PUT", "/v1/achievements/boss", std::string(bad), token).status, 400) << bad;
    json list = C().Call("GET", "/v1/achievements", "", token).body["achievements"];
    // Three reports for kills.100 make one entry, not three.
    ASSERT_EQ(list.size(), 2u);
    // The list comes in order of id, not of arrival: boss was reported last but stands first. The
    // next line relies on that order as well.
    EXPECT_EQ(list[0]["id"], "boss");
    // The highest of 40.5, 60 and 20.
    EXPECT_EQ(list[1]["percent"], 60);
}

// Sends every kind of secret through calls that succeed and calls that fail, since a refusal is
// logged too, then searches all the lines for them.
TEST_P(ApiTest, LogLinesCarryARequestIdAndNoSecret) {
    // Has to exist before the first call, as the line of the first login is looked for at the end.
    cloudtest::ServerLog log;
    const std::string device = cloudtest::UniqueDeviceId();
    Reply login = C().LoginDevice(device);
    const std::string name = cloudtest::UniqueName();
    Reply account = C().LoginAccount(name, "hunter2hunter2");
    C().LoginAccount(name, "wrong password", false);
    Reply refreshed = C().Call("POST", "/v1/session/refresh", json{{"refreshToken", login.body["refreshToken"]}});
    C().Call("POST", "/v1/session/refresh", json{{"refreshToken", login.body["refreshToken"]}});  // a replay
    Reply code = C().Call("POST", "/v1/link-code", "", cloudtest::Token(account));
    // The replay just before has ended this session, so the call is refused, and the code in its
    // body still must not turn up in the log.
    C().Call("POST", "/v1/link", json{{"code", code.body["code"]}}, cloudtest::Token(refreshed));
    C().Call("PUT", "/v1/userdata", json{{"version", 0}, {"data", {{"Data", "secret-save-text"}}}}, cloudtest::Token(account));

    const std::vector<std::string> secrets = {device, "hunter2hunter2", "wrong password", cloudtest::Token(login),
                                              login.body["refreshToken"], cloudtest::Token(account),
                                              refreshed.body["refreshToken"], code.body["code"], "secret-save-text"};
    const auto lines = log.Lines();
    // Eight calls were made above, so this asks for at least a line for each and keeps the loop
    // from passing on an empty log.
    ASSERT_GE(lines.size(), 8u);
    for (const std::string& line : lines) {
        for (const std::string& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_NE(line.find("rid="), std::string::npos) << line;
    }
    // The id the client got with its reply is the one in the log, so a reported failure can be
    // traced to its line.
    EXPECT_TRUE(log.Contains(login.requestId));
}

TEST_P(ApiTest, RateLimitsAnswer429PerAddressAndPerAccount) {
    cloud::ServerConfig config = CloudTestServer::TestConfig();
    // The second number is how many calls pass at once: with 3, three reads succeed and the fourth
    // gets 429. The login before them is not counted against the account.
    config.perAccount = {0.001, 3};
    Start(config);
    const std::string token = cloudtest::Token(C().LoginDevice(cloudtest::UniqueDeviceId()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(C().Call("GET", "/v1/userdata", "", token).status, 200);
    Reply limited = C().Call("GET", "/v1/userdata", "", token);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body["code"], "rate_limited");
    // Another account from the same address is not held back by it.
    EXPECT_EQ(C().Call("GET", "/v1/userdata", "", cloudtest::Token(C().LoginDevice(cloudtest::UniqueDeviceId()))).status,
              200);

    // Now the limit per address, on a new server with fresh counts. The health route takes no
    // session, so the account limit still in the config plays no part: two calls pass, the third
    // does not.
    config.perAddress = {0.001, 2};
    Start(config);
    EXPECT_EQ(C().Call("GET", "/v1/health").status, 200);
    EXPECT_EQ(C().Call("GET", "/v1/health").status, 200);
    EXPECT_EQ(C().Call("GET", "/v1/health").status, 429);
}

// An unknown path gives 404, a known path with the wrong method 405.
TEST_P(ApiTest, UnknownPathsAndMethodsAreRefusedAsJson) {
    struct Case {
        const char* method;
        const char* path;
        int status;
    };
    for (const Case& c : std::vector<Case>{{"GET", "/v1/nothing", 404},
                                           {"GET", "/", 404},
                                           {"POST", "/v1/health", 405},
                                           {"GET", "/v1/login/device", 405},
                                           {"POST", "/v1/userdata", 405}}) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        // Sent without a token, yet POST on /v1/userdata gives 405 and not 401, so the method is
        // settled before the session is checked.
        Reply r = C().Call(c.method, c.path, "{}");
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.body.is_object() && r.body.contains("code")) << r.raw;
    }
    EXPECT_EQ(C().Call("GET", "/v1/health").body["status"], "ok");
}

// Makes two instances of each test, named by back-end; SetUp decides for each whether it can run.
INSTANTIATE_TEST_SUITE_P(Backends, ApiTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         cloudtest::BackendName);

}  // namespace
