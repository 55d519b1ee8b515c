// The HTTP cloud client against a real quillo-cloud on loopback.
#include "engine/services/http_cloud_service.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/server/cloud_test_server.h"
#include "tests/support/allocation_counter.h"

using engine::services::CloudError;
using engine::services::HttpCloudOptions;
using engine::services::HttpCloudService;
using engine::services::LoginResult;
using engine::services::UserData;
using Clock = std::chrono::steady_clock;

namespace {

// Each test starts a cloud server of its own and talks to it through one or more clients made by
// Service(). Calls only start requests; the answers are handed out by Poll(), so tests wait with
// PollUntil and not by blocking.
class HttpCloudServiceTest : public ::testing::Test {
protected:
    HttpCloudServiceTest() : _server(cloudtest::Backend::Sqlite) {}

    // Without an endpoint the client talks to the fixture's server. The timeouts are short, so
    // that a test of a dead service ends quickly; a test can ask for a longer read timeout.
    std::unique_ptr<HttpCloudService> Service(const std::string& endpoint = "",
                                              std::chrono::milliseconds readTimeout = std::chrono::milliseconds(400)) {
        HttpCloudOptions options;
        options.endpoint = endpoint.empty() ? _server.Url() : endpoint;
        options.readTimeout = readTimeout;
        options.connectTimeout = std::chrono::milliseconds(400);
        return std::make_unique<HttpCloudService>(options);
    }
    // Polls like a game loop until `done` or five seconds passed; the longest Poll() in `slowest`.
    static bool PollUntil(HttpCloudService& s, const std::function<bool()>& done, Clock::duration* slowest = nullptr) {
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (!done() && Clock::now() < end) {
            const auto start = Clock::now();
            s.Poll();
            // Keeps the maximum, so the caller has to pass in a duration that starts at zero. The
            // sleep below lies outside the measured stretch.
            if (slowest) *slowest = std::max(*slowest, Clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more, so an answer delivered by the last Poll() still counts after time has
        // run out.
        return done();
    }
    // A new device id on each call gives a player without stored data, which is why the tests can
    // start writing at version 0.
    static engine::services::DeviceLogin Device() { return {cloudtest::UniqueDeviceId(), "test", "test"}; }

    cloudtest::CloudTestServer _server;
};

// All four calls are made back to back, without waiting for the login. The later ones need its
// session, so they succeed only if the requests are carried out in the order they were made.
TEST_F(HttpCloudServiceTest, AnswersArriveInOrderAndOnlyInsidePollOnItsThread) {
    auto s = Service();
    std::vector<std::string> events;
    const auto main = std::this_thread::get_id();
    // Every callback, including the failures, passes through here. The list needs no lock as long
    // as callbacks run on the polling thread, which is the very thing checked.
    auto onMain = [&](const std::string& what) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        events.push_back(what);
    };
    auto failed = [&](const CloudError& e) { onMain("error " + e.Report()); };
    s->LoginWithDevice(Device(), [&](const LoginResult& r) { onMain(r.playerId.empty() ? "no player" : "login"); }, failed);
    s->UpdateUserData(0, {{"Data", "d"}, {"UpdateDate", "42"}},
                      [&](const std::int64_t& v) { onMain("put " + std::to_string(v)); }, failed);
    s->GetUserData([&](const UserData& d) { onMain("get " + std::to_string(d.version) + " " + d.data.at("UpdateDate")); },
                   failed);
    s->GetPlayerInfo([&](const engine::services::PlayerInfo& i) { onMain("info " + i.titleData.at("motd")); }, failed);
    EXPECT_TRUE(s->Busy());
    // Nothing runs until the game polls, however long the answers have been there.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(events.empty());
    // A failure adds an entry too, so four entries mean four answers and not four successes; the
    // comparison below tells them apart. The write based on version 0 yields version 1, and the
    // read after it sees version 1 with the date 42.
    ASSERT_TRUE(PollUntil(*s, [&] { return events.size() == 4; }));
    EXPECT_EQ(events, (std::vector<std::string>{"login", "put 1", "get 1 42", "info welcome"}));
    EXPECT_FALSE(s->Busy());
}

// The per-frame Poll() of an idle, warm client allocates nothing.
TEST_F(HttpCloudServiceTest, PollingAWarmIdleClientAllocatesNothing) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    auto s = Service();
    bool done = false;
    s->LoginWithDevice(Device(), [&](const LoginResult&) { done = true; }, nullptr);
    ASSERT_TRUE(PollUntil(*s, [&] { return done; }));
    // Counting starts only after the login has been answered, so the set-up of the connection and
    // the first request are left out and just the 200 idle polls are measured.
    AllocationScope scope;
    for (int frame = 0; frame < 200; ++frame) s->Poll();
    EXPECT_EQ(scope.Count(), 0);
}

TEST_F(HttpCloudServiceTest, AStaleWriteFailsWithTheCurrentVersionAndAnExpiredSessionIsRenewed) {
    auto s = Service();
    CloudError conflict;
    std::int64_t version = -1;
    s->LoginWithDevice(Device(), nullptr, nullptr);
    s->UpdateUserData(0, {{"Data", "a"}}, nullptr, nullptr);
    // Both writes name version 0 as their base. The first one moves the data to version 1, so this
    // one is stale and is refused with 409 and the current version, 1.
    s->UpdateUserData(0, {{"Data", "b"}}, nullptr, [&](const CloudError& e) { conflict = e; });
    ASSERT_TRUE(PollUntil(*s, [&] { return conflict.status != 0; }));
    EXPECT_EQ(conflict.status, 409);
    EXPECT_EQ(conflict.code, "version_conflict");
    EXPECT_EQ(conflict.version, 1);

    // Two hours on: the session token has run out and the refresh token takes its place once.
    _server.Advance(7200);
    std::string data;
    s->GetUserData([&](const UserData& d) { data = d.data.at("Data"); }, nullptr);
    // Based on version 1, the one reported by the conflict, so it succeeds and yields 2. It is
    // queued after the read, so once its answer has arrived the read's has too.
    s->UpdateUserData(1, {{"Data", "c"}}, [&](const std::int64_t& v) { version = v; }, nullptr);
    ASSERT_TRUE(PollUntil(*s, [&] { return version != -1; }));
    // Still the first write's value: the refused "b" left no trace.
    EXPECT_EQ(data, "a");
    EXPECT_EQ(version, 2);

    // Without a login, the calls that need one fail with 401.
    auto fresh = Service();
    CloudError refused;
    fresh->GetUserData(nullptr, [&](const CloudError& e) { refused = e; });
    ASSERT_TRUE(PollUntil(*fresh, [&] { return refused.status != 0; }));
    EXPECT_EQ(refused.status, 401);
}

// A service that accepts the connection and never answers: the request times out on the worker,
// and every Poll() meanwhile returns at once.
TEST_F(HttpCloudServiceTest, ASilentOrMissingServiceFailsWithoutHoldingUpAFrame) {
    // This socket listens, but nothing ever calls accept. The system completes the connection by
    // itself, so the client connects, sends its request and then waits in vain for an answer.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    // The address was bound with port 0, which lets the system pick a free one; getsockname reads
    // back which port that is.
    socklen_t length = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    // Two ways to fail: the first endpoint connects and runs into the read timeout, the second
    // expects nothing to listen on port 1. Both must end as "unreachable".
    for (const std::string& endpoint : {"http://127.0.0.1:" + std::to_string(port), std::string("http://127.0.0.1:1")}) {
        SCOPED_TRACE(endpoint);
        auto s = Service(endpoint);
        CloudError error;
        Clock::duration slowest{};
        const auto start = Clock::now();
        s->LoginWithDevice(Device(), nullptr, [&](const CloudError& e) { error = e; });
        // Waits for the error code and not the status, because the status stays 0 when no HTTP
        // answer came.
        ASSERT_TRUE(PollUntil(*s, [&] { return !error.code.empty(); }, &slowest));
        EXPECT_EQ(error.status, 0);
        EXPECT_EQ(error.code, "unreachable");
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
        EXPECT_LT(slowest, std::chrono::milliseconds(100)) << "a frame waited for the network";
    }
    // A service dropped with a request still out returns at once and calls nobody back.
    {
        bool called = false;
        // The read timeout is 10 seconds, so a reset that returns within 2 can't have waited for
        // it to run out.
        auto s = Service("http://127.0.0.1:" + std::to_string(port), std::chrono::seconds(10));
        s->LoginWithDevice(Device(), [&](const LoginResult&) { called = true; }, [&](const CloudError&) { called = true; });
        // Gives the request time to get under way; otherwise the client might be dropped before it
        // had anything to break off.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto start = Clock::now();
        s.reset();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "waited for the read timeout";
        EXPECT_FALSE(called);
    }
    ::close(silent);
}

// Plain http is accepted only for a loopback host, while https may go to any host. Malformed
// endpoints are refused whatever their scheme: a missing scheme or host, a port such as 99999
// above the limit of 65535, or a query string.
TEST(HttpCloudEndpointTest, TokensNeverTravelInTheClearOffThisMachine) {
    struct Case {
        const char* endpoint;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{{"https://cloud.example.net", true},
                                           {"https://cloud.example.net:8443/quillo", true},
                                           {"http://127.0.0.1:8787", true},
                                           {"http://localhost:8787", true},
                                           {"http://[::1]:8787", true},
                                           {"http://cloud.example.net", false},
                                           {"http://10.0.0.5:8787", false},
                                           {"ftp://127.0.0.1", false},
                                           {"127.0.0.1:8787", false},
                                           {"https://:443", false},
                                           {"https://host:99999", false},
                                           {"https://host/path?token=x", false}}) {
        SCOPED_TRACE(c.endpoint);
        std::string problem;
        EXPECT_EQ(HttpCloudService::AcceptsEndpoint(c.endpoint, problem), c.accepted) << problem;
    }
}

}  // namespace
