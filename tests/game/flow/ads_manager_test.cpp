// Rewarded adverts through the gateway and the local service: each result reaches the request it
// belongs to, once, and a request made while one is showing is refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/flow/ads_manager.h"
#include "tests/support/scene_fixture.h"

namespace {

class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { AdsManager::Install(&service); }
    void TearDown() override { AdsManager::Install(nullptr); }

    // A request whose actions write "<name> success" / "<name> fail" into `calls`.
    bool Request(const std::string& name, bool withFail = true) {
        return AdsManager::ShowRewardedAd([this, name] { calls.push_back(name + " success"); },
                                          withFail ? AdsManager::Action([this, name] { calls.push_back(name + " fail"); })
                                                   : AdsManager::Action());
    }

    LocalAdsService service;
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(AdsManagerTest, EachResultCallsItsOwnActionOnceWithItsLine) {
    using Mode = LocalAdsService::Mode;
    struct Case {
        const char* name;
        Mode mode;
        float ticks[3];  // real seconds per tick; then the close button when `close`
        bool close;
        std::vector<std::string> calls;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"watched to the end", Mode::Countdown, {2.0f, 2.0f, 1.0f}, false, {"ad success"},
         "The ad was successfully shown."},
        {"closed before the end", Mode::Countdown, {2.0f, 1.0f, 0.0f}, true, {"ad fail"},
         "The ad was skipped before reaching the end."},
        {"closed after the end", Mode::Countdown, {5.0f, 0.0f, 0.0f}, true, {"ad success"},
         "The ad was successfully shown."},
        {"scripted finish", Mode::Finish, {0.0f, 0.0f, 0.0f}, false, {"ad success"}, "The ad was successfully shown."},
        {"scripted skip", Mode::Skip, {0.0f, 0.0f, 0.0f}, false, {"ad fail"},
         "The ad was skipped before reaching the end."},
        {"scripted failure", Mode::Fail, {0.0f, 0.0f, 0.0f}, false, {"ad fail"}, "The ad failed to be shown."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        service.SetMode(c.mode);
        service.SetDuration(5.0f);
        engine::LogCapture log;
        ASSERT_TRUE(AdsManager::Ready());
        ASSERT_TRUE(Request("ad"));
        EXPECT_FALSE(AdsManager::Ready());
        for (float t : c.ticks)
            if (service.Showing() && t > 0.0f) service.Tick(t);
        if (c.mode != Mode::Countdown) service.Tick(0.0f);
        if (c.close) service.Skip();
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(log.Contains(c.line));
        // Nothing more comes for this request.
        service.Tick(10.0f);
        service.Skip();
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(AdsManager::Ready());
    }
}

TEST_F(AdsManagerTest, ASecondRequestWhileOneShowsIsRefusedAndNeverGetsTheFirstsResult) {
    engine::LogCapture log;
    ASSERT_TRUE(Request("chest"));
    EXPECT_FALSE(Request("statue"));
    service.Tick(service.Duration());
    EXPECT_EQ(calls, (std::vector<std::string>{"chest success"}));
    // The refused caller asks again and gets its own result.
    ASSERT_TRUE(Request("statue"));
    service.Skip();
    EXPECT_EQ(calls, (std::vector<std::string>{"chest success", "statue fail"}));
    EXPECT_TRUE(log.Contains("already being shown"));
}

TEST_F(AdsManagerTest, NoAdvertReadyCallsNothing) {
    service.SetMode(LocalAdsService::Mode::Unavailable);
    EXPECT_FALSE(AdsManager::Ready());
    EXPECT_FALSE(Request("menu"));
    service.Tick(10.0f);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(service.Showing());
}

TEST_F(AdsManagerTest, AFailureWithoutAFailureActionCallsNothing) {
    service.SetMode(LocalAdsService::Mode::Fail);
    ASSERT_TRUE(Request("revive", /*withFail=*/false));
    service.Tick(0.0f);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(service.Showing());
}

// The next request may be made from inside a result's action (a screen offering another advert).
TEST_F(AdsManagerTest, AnActionMayAskForTheNextAdvert) {
    service.SetMode(LocalAdsService::Mode::Finish);
    ASSERT_TRUE(AdsManager::ShowRewardedAd([this] {
        calls.push_back("first");
        EXPECT_TRUE(Request("second"));
    }));
    service.Tick(0.0f);
    service.Tick(0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second success"}));
}

// In a running game the countdown runs on the engine's frames, in real time.
class AdsInAGameTest : public SceneFixture {};

TEST_F(AdsInAGameTest, TheCountdownRunsOnTheFrames) {
    LocalAdsService service;
    service.SetDuration(2.0f);
    AdsManager::Install(&service);
    int successes = 0;
    ASSERT_TRUE(AdsManager::ShowRewardedAd([&] { ++successes; }));
    RunSeconds(1.5f);
    EXPECT_TRUE(service.Showing());
    EXPECT_NEAR(service.Remaining(), 0.5f, 0.05f);
    RunSeconds(1.0f);
    EXPECT_FALSE(service.Showing());
    EXPECT_EQ(successes, 1);
    RunSeconds(3.0f);
    EXPECT_EQ(successes, 1);
    AdsManager::Install(nullptr);
}
