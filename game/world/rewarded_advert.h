#pragma once
// IRewardedAdvert: the rewarded video advert that can open a chest without its key or pay for a
// statue's upgrade. A service of its own may install itself with RewardedAdvert::Set while it
// exists; without one the game's advert service (AdsManager) shows it.
#include <functional>

class IRewardedAdvert {
public:
    virtual ~IRewardedAdvert() = default;
    // Shows an advert and calls `done(true)` once it was watched to the end, `done(false)` when it
    // was skipped or failed. False (and `done` is never called) when no advert can be shown now.
    virtual bool Show(std::function<void(bool finished)> done) = 0;
};

class RewardedAdvert {
public:
    static IRewardedAdvert* Current();
    static void Set(IRewardedAdvert* advert);
    static void Clear(IRewardedAdvert* advert);
    // Shows one through the installed service, else AdsManager: `onFinished` runs only when it
    // was watched to the end. False when none can be shown now (nothing runs).
    static bool Show(std::function<void()> onFinished);
};
