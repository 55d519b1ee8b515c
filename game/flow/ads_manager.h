#pragma once
// Rewarded adverts: AdsService is the advertising service (a platform), AdsManager the game's one
// gateway to it, LocalAdsService the service used when no platform is installed.
//
// Every request carries its own success and failure actions to its own result: the manager keeps
// no actions between requests, and a request made while another one is showing is refused (false,
// neither of its actions is called, logged), so a result is never handed to another caller. A
// request while no advert is ready is refused the same way, silently (callers that care check
// Ready() first).
//
// Results: Finished logs "The ad was successfully shown." and calls the success action; Skipped
// logs "The ad was skipped before reaching the end." and Failed logs the error "The ad failed to
// be shown.", both calling the failure action when there is one. Each request's result comes once.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Engine;
}

enum class AdShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class AdsService {
public:
    using Done = std::function<void(AdShowResult)>;
    virtual ~AdsService() = default;
    // Whether an advert of `placement` can be shown now.
    virtual bool Ready(const std::string& placement) const = 0;
    // Whether an advert is being shown (its result has not come yet).
    virtual bool Showing() const = 0;
    // Starts showing `placement`; `done` is called once with the result, later or at once. False
    // (and `done` never called) when nothing was started.
    virtual bool Show(const std::string& placement, Done done) = 0;
};

class AdsManager {
public:
    using Action = std::function<void()>;
    // The placement of rewarded videos.
    static constexpr const char* kRewardVideoName = "rewardedVideo";

    // Whether a rewarded video is ready and none is showing.
    static bool Ready();
    // Shows a rewarded video: true when it started; `success` runs on Finished, `fail` (optional)
    // on Skipped or Failed. Refused (false, nothing called) when not ready or one is showing.
    static bool ShowRewardedAd(Action success, Action fail = {});
    // Logs the result and calls the matching action of the request it belongs to.
    static void HandleShowResult(AdShowResult result, const Action& success, const Action& fail);

    static AdsService& Service();
    // Installs `service` (it outlives its installation); null installs the local one again.
    static void Install(AdsService* service);
};

// The local stand-in for the advertising service: an advert is a countdown of `Duration()`
// seconds of real time, run once per frame by the running engine (or by Tick). What it ends with
// is set by its mode — the placeholder window's close button calls Skip():
//   Countdown  (default) Finished when the countdown runs out, Skipped when closed before;
//   Finish / Skip / Fail  that result at the next tick, without a countdown (tests, the bot);
//   Unavailable           never ready.
// The full-screen window that shows the countdown and the close button is not part of this: it
// reads Showing() and Remaining() and calls Skip().
class LocalAdsService : public AdsService {
public:
    enum class Mode { Countdown, Finish, Skip, Fail, Unavailable };

    LocalAdsService() = default;
    ~LocalAdsService() override;
    LocalAdsService(const LocalAdsService&) = delete;
    LocalAdsService& operator=(const LocalAdsService&) = delete;

    static LocalAdsService& Shared();
    // "countdown", "finish", "skip", "fail", "none"; false for another name.
    static bool ParseMode(const std::string& name, Mode& mode);

    bool Ready(const std::string& placement) const override;
    // An advert whose engine has gone (the program's scene world was torn down) is dropped: its
    // caller went with it.
    bool Showing() const override { return static_cast<bool>(_done) && !Stale(); }
    bool Show(const std::string& placement, Done done) override;

    // Advances the advert being shown by `unscaledDelta` seconds. [Units: s, real time]
    void Tick(float unscaledDelta);
    // Closes the advert being shown (Skipped when its countdown has not run out).
    void Skip();

    Mode GetMode() const { return _mode; }
    void SetMode(Mode mode) { _mode = mode; }
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds > 0.0f ? seconds : 0.0f; }
    // Seconds left of the advert being shown (0 when none is). [Units: s]
    float Remaining() const { return _done ? _remaining : 0.0f; }

private:
    void Finish(AdShowResult result);
    void Unhook();
    bool Stale() const;

    Mode _mode = Mode::Countdown;
    float _duration = 5.0f;
    float _remaining = 0.0f;
    Done _done;
    engine::Engine* _engine = nullptr;  // the engine whose frames run the countdown
    std::uint64_t _hook = 0;
};
