// The store, against both back-ends: versioned writes, sessions, link codes, and texts that
// look like SQL.
#include <gtest/gtest.h>

#include <thread>

#include "server/crypto.h"
#include "tests/server/cloud_test_server.h"

using cloudtest::Backend;

namespace {

// Runs each test once per back-end, on a new CloudTestServer whose store is called directly rather
// than over HTTP. Times are passed in as plain numbers, so expiry is checked at exact seconds
// without touching the server's clock. The PostgreSQL database is shared between tests and keeps
// its rows, so players, devices, codes and account names are made unique with random parts.
class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // The skip returns from SetUp with _server still null; GoogleTest then leaves out the test
        // body, so S() is not reached.
        QUILLO_SKIP_WITHOUT_BACKEND(GetParam());
        cloud::InitCrypto();
        _server = std::make_unique<cloudtest::CloudTestServer>(GetParam());
    }
    cloud::Store& S() { return _server->Store(); }
    // Each call hashes a new random device id, so the player it returns has no data or sessions
    // from another test.
    std::string NewPlayer() {
        bool created = false;
        return S().DevicePlayer(cloud::HashSecret(cloudtest::UniqueDeviceId()), "m", "o", true, cloud::RandomHex(16),
                                created, 100);
    }
    std::unique_ptr<cloudtest::CloudTestServer> _server;
};

TEST_P(StoreTest, AWriteNamesTheVersionItReadAndAStaleOneChangesNothing) {
    const std::string p = NewPlayer();
    // A player without data reads as version 0, which is therefore the version a first write has
    // to name.
    EXPECT_EQ(S().GetUserData(p).version, 0);
    auto first = S().PutUserData(p, 0, {{"Data", "a"}, {"UpdateDate", "1"}});
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.version, 1);
    // This write still names version 0 while the store is at 1. The refusal carries the current
    // version, 1, and leaves "a" in place.
    auto stale = S().PutUserData(p, 0, {{"Data", "b"}});
    EXPECT_FALSE(stale.ok);
    EXPECT_EQ(stale.version, 1);
    EXPECT_EQ(S().GetUserData(p).data.at("Data"), "a");
    // A write of some keys keeps the others.
    ASSERT_TRUE(S().PutUserData(p, 1, {{"Settings", "s"}}).ok);
    const cloud::UserData now = S().GetUserData(p);
    EXPECT_EQ(now.version, 2);
    EXPECT_EQ(now.data, (std::map<std::string, std::string>{{"Data", "a"}, {"Settings", "s"}, {"UpdateDate", "1"}}));
    // Another player's data is untouched by all this.
    EXPECT_EQ(S().GetUserData(NewPlayer()).version, 0);
}

// Writers that read, change and write back with the version they read, retrying on a conflict:
// every change lands exactly once and the versions each writer sees only go up.
TEST_P(StoreTest, ConcurrentWritersLoseNoUpdate) {
    const std::string p = NewPlayer();
    constexpr int kWriters = 8, kEach = 25;
    std::atomic<int> backwards{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&] {
            // Kept per thread: the versions must rise as seen by one writer, while different
            // writers may see them at different moments.
            std::int64_t lastSeen = 0;
            for (int i = 0; i < kEach; ++i) {
                for (;;) {
                    const cloud::UserData d = S().GetUserData(p);
                    if (d.version < lastSeen) ++backwards;
                    lastSeen = d.version;
                    const int count = d.data.count("Data") ? std::stoi(d.data.at("Data")) : 0;
                    // The write succeeds only if nobody wrote since the read. If two writers both
                    // read count 7 at version 7, one stores 8 and the other is refused, reads
                    // again and stores 9.
                    const cloud::PutResult put = S().PutUserData(p, d.version, {{"Data", std::to_string(count + 1)}});
                    if (put.ok) {
                        // Remembering the version just written means that a next read that misses
                        // this writer's own change counts as backwards.
                        lastSeen = put.version;
                        break;
                    }
                }
            }
        });
    for (auto& t : writers) t.join();
    // 8 writers with 25 changes each make 200. The version is 200 as well, because refused writes
    // do not raise it.
    const cloud::UserData end = S().GetUserData(p);
    EXPECT_EQ(end.data.at("Data"), std::to_string(kWriters * kEach));
    EXPECT_EQ(end.version, kWriters * kEach);
    EXPECT_EQ(backwards.load(), 0);
}

TEST_P(StoreTest, ARefreshTokenWorksOnceAndItsReplayEndsTheSession) {
    const std::string p = NewPlayer();
    // The session token t1 expires at 1000 and its refresh token r1 at 5000. The checks below show
    // that the expiry second itself is already too late.
    S().CreateSession({"t1", "r1", p, "", 1000, 5000});
    ASSERT_TRUE(S().FindSession("t1", 500));
    EXPECT_FALSE(S().FindSession("t1", 1000));  // expired
    std::string player;
    ASSERT_EQ(S().RotateRefresh("r1", {"t2", "r2", "", "", 2000, 6000}, 600, player), cloud::RefreshOutcome::Rotated);
    EXPECT_EQ(player, p);
    // At 600 the old token still had 400 seconds to run, so it is the rotation that ended it.
    EXPECT_FALSE(S().FindSession("t1", 600));
    ASSERT_TRUE(S().FindSession("t2", 600));
    // At 700 r1 is far from its expiry at 5000, so the outcome comes from its second use and not
    // from its age.
    EXPECT_EQ(S().RotateRefresh("r1", {"t3", "r3", "", "", 2000, 6000}, 700, player), cloud::RefreshOutcome::Replayed);
    EXPECT_FALSE(S().FindSession("t2", 700));  // the replay revoked the rotated session
    // r2 was unused and good until 6000, but it went with the session that the replay ended.
    EXPECT_EQ(S().RotateRefresh("r2", {"t4", "r4", "", "", 2000, 6000}, 700, player), cloud::RefreshOutcome::Unknown);
    // The replay ended the earlier session, so the expiry check needs a new one.
    S().CreateSession({"t5", "r5", p, "", 1000, 5000});
    EXPECT_EQ(S().RotateRefresh("r5", {"t6", "r6", "", "", 9000, 9000}, 5000, player), cloud::RefreshOutcome::Unknown)
        << "an expired refresh token";
}

TEST_P(StoreTest, ALinkCodeIsTakenOnceAndNotAfterItExpired) {
    const std::string p = NewPlayer();
    const std::string code = cloud::HashSecret(cloud::RandomToken());
    S().CreateLinkCode(code, p, 1000);
    EXPECT_EQ(S().ConsumeLinkCode(code, 500), p);
    EXPECT_EQ(S().ConsumeLinkCode(code, 500), "");
    const std::string late = cloud::HashSecret(cloud::RandomToken());
    S().CreateLinkCode(late, p, 1000);
    // Asked for at exactly 1000, the code counts as expired, the same boundary as for sessions.
    EXPECT_EQ(S().ConsumeLinkCode(late, 1000), "");
}

// Texts are values, never SQL: whatever they hold comes back as it went in.
TEST_P(StoreTest, TextsThatLookLikeSqlComeBackUnchanged) {
    // The texts mix quotes that would close a literal, comment marks, backslashes, LIKE wildcards,
    // the placeholder styles $1, ?1 and :name, and multi-byte UTF-8.
    const std::vector<std::string> texts = {
        "'; DROP TABLE players; --", "\" OR 1=1 --", "x'); DELETE FROM userdata; --", "\\'\\\"%_*?$1 ?1 :name",
"\xe2\x80\x8f unicode \xf0\x9f\x8e\xae"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        bool created = false;
        // The random suffix goes in before hashing: without it a second run on the same PostgreSQL
        // database would find the device again and created would be false.
        const std::string device = cloud::HashSecret(text + cloud::RandomHex(4));
        const std::string p = S().DevicePlayer(device, text, text, true, cloud::RandomHex(16), created, 1);
        ASSERT_TRUE(created);
        ASSERT_TRUE(S().PutUserData(p, 0, {{"Data", text}}).ok);
        EXPECT_EQ(S().GetUserData(p).data.at("Data"), text);
        ASSERT_TRUE(S().SetAchievement(p, text, 50, 1, 10));
        EXPECT_EQ(S().Achievements(p).at(0).id, text);
        const std::string name = "n" + cloud::RandomHex(6) + text;
        ASSERT_TRUE(S().CreateAccount(name, text, cloud::RandomHex(16), 1));
        EXPECT_EQ(S().FindAccount(name)->passwordHash, text);
        // No account has the bare text as its name, so a match here would mean that part of it,
        // such as OR 1=1, had run as a condition.
        EXPECT_FALSE(S().FindAccount(text).has_value());
    }
    EXPECT_EQ(S().GetProfile(NewPlayer()).devices, 1);  // every table still works
}

// The PostgreSQL tests are listed even where no database is set; SetUp decides at run time whether
// they are skipped.
INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         cloudtest::BackendName);

}  // namespace
