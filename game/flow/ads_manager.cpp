/*
 * Sends rewarded ad requests to the installed service, or to the local one if none is installed,
 * and turns the result into the caller's success or fail action. The local service works with a
 * frame hook and a countdown: Show stores the callback, then Tick or Skip ends the wait through
 * Finish. A non-empty `_done` marks a show in progress, so only one can run at a time.
 */
#include "game/flow/ads_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {
AdsService* g_installed = nullptr;
}  // namespace

// ---- the gateway ----

AdsService& AdsManager::Service() { return g_installed ? *g_installed : LocalAdsService::Shared(); }

void AdsManager::Install(AdsService* service) { g_installed = service; }

bool AdsManager::Ready() {
    AdsService& service = Service();
    return !service.Showing() && service.Ready(kRewardVideoName);
}

// When a request is refused here neither action runs, so the caller must handle the false itself.
bool AdsManager::ShowRewardedAd(Action success, Action fail) {
    AdsService& service = Service();
    if (service.Showing()) {
        engine::Log::Warning("A rewarded ad is already being shown; this request is refused");
        return false;
    }
    if (!service.Ready(kRewardVideoName)) return false;
    // The actions travel with this request's own result, never through shared state.
    return service.Show(kRewardVideoName, [success = std::move(success), fail = std::move(fail)](AdShowResult result) {
        HandleShowResult(result, success, fail);
    });
}

void AdsManager::HandleShowResult(AdShowResult result, const Action& success, const Action& fail) {
    switch (result) {
        case AdShowResult::Finished:
            engine::Log::Info("The ad was successfully shown.");
            if (success) success();
            break;
        case AdShowResult::Skipped:
            engine::Log::Info("The ad was skipped before reaching the end.");
            if (fail) fail();
            break;
        case AdShowResult::Failed:
            engine::Log::Error("The ad failed to be shown.");
            if (fail) fail();
            break;
    }
}

// ---- the local service ----

LocalAdsService::~LocalAdsService() { Unhook(); }

LocalAdsService& LocalAdsService::Shared() {
    static LocalAdsService service;
    return service;
}

// An unknown name returns false and leaves `mode` as it was.
bool LocalAdsService::ParseMode(const std::string& name, Mode& mode) {
    if (name == "countdown") mode = Mode::Countdown;
    else if (name == "finish") mode = Mode::Finish;
    else if (name == "skip") mode = Mode::Skip;
    else if (name == "fail") mode = Mode::Fail;
    else if (name == "none") mode = Mode::Unavailable;
    else return false;
    return true;
}

bool LocalAdsService::Ready(const std::string& placement) const {
    return _mode != Mode::Unavailable && !placement.empty();
}

bool LocalAdsService::Stale() const { return _engine && engine::Engine::Current() != _engine; }

bool LocalAdsService::Show(const std::string& placement, Done done) {
    // A show whose engine is gone gets no more ticks, and its `_done` would block every later
    // request. It is dropped without calling its callback or touching the old engine.
    if (_done && Stale()) {
        _done = nullptr;
        _engine = nullptr;
        _hook = 0;
    }
    if (_done || !done || !Ready(placement)) return false;
    _done = std::move(done);
    // Modes other than Countdown also wait for a Tick, so the callback does not run inside Show.
    // Without a current engine no hook is added, and only a direct call to Tick or Skip ends the
    // show.
    _remaining = _mode == Mode::Countdown ? _duration : 0.0f;
    if (engine::Engine* engine = engine::Engine::Current()) {
        _engine = engine;
        _hook = engine->AddHook(engine::LoopPhase::FrameEnd, [this] { Tick(engine::Time::UnscaledDelta()); });
    }
    return true;
}

void LocalAdsService::Tick(float unscaledDelta) {
    if (!_done) return;
    switch (_mode) {
        case Mode::Finish: Finish(AdShowResult::Finished); return;
        case Mode::Skip: Finish(AdShowResult::Skipped); return;
        case Mode::Fail:
        case Mode::Unavailable: Finish(AdShowResult::Failed); return;
        case Mode::Countdown: break;
    }
    // A delta of 0 or less leaves the countdown alone. With 2.0 left, ticks of 0.5 finish on the
    // fourth.
    if (unscaledDelta > 0.0f) _remaining -= unscaledDelta;
    if (_remaining <= 0.0f) Finish(AdShowResult::Finished);
}

void LocalAdsService::Skip() {
    if (!_done) return;
    Finish(_mode == Mode::Countdown && _remaining <= 0.0f ? AdShowResult::Finished : AdShowResult::Skipped);
}

// Needs a pending `_done`, as calling an empty std::function throws. Unhooking comes first so that
// it cannot remove the hook of a show started from the callback.
void LocalAdsService::Finish(AdShowResult result) {
    Unhook();
    // Cleared before the call: the caller may ask for the next advert from its action.
    Done done = std::move(_done);
    _done = nullptr;
    _remaining = 0.0f;
    done(result);
}

void LocalAdsService::Unhook() {
    // The stored pointer is only compared until it matches the current engine, since an engine
    // that was replaced may no longer exist.
    if (_engine && _hook && engine::Engine::Current() == _engine) _engine->RemoveHook(_hook);
    _engine = nullptr;
    _hook = 0;
}
