#include "game/world/rewarded_advert.h"

#include <utility>

#include "game/flow/ads_manager.h"

namespace {
IRewardedAdvert* g_advert = nullptr;
}

IRewardedAdvert* RewardedAdvert::Current() { return g_advert; }

void RewardedAdvert::Set(IRewardedAdvert* advert) { g_advert = advert; }

void RewardedAdvert::Clear(IRewardedAdvert* advert) {
    if (g_advert == advert) g_advert = nullptr;
}

bool RewardedAdvert::Show(std::function<void()> onFinished) {
    // Without an installed one, the game's advert service (the local stand-in unless another
    // is installed) shows it.
    if (!g_advert) return AdsManager::ShowRewardedAd(std::move(onFinished));
    return g_advert->Show([done = std::move(onFinished)](bool finished) {
        if (finished && done) done();
    });
}
