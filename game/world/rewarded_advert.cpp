#include "game/world/rewarded_advert.h"

#include <utility>

namespace {
IRewardedAdvert* g_advert = nullptr;
}

IRewardedAdvert* RewardedAdvert::Current() { return g_advert; }

void RewardedAdvert::Set(IRewardedAdvert* advert) { g_advert = advert; }

void RewardedAdvert::Clear(IRewardedAdvert* advert) {
    if (g_advert == advert) g_advert = nullptr;
}

bool RewardedAdvert::Show(std::function<void()> onFinished) {
    if (!g_advert) return false;
    return g_advert->Show([done = std::move(onFinished)](bool finished) {
        if (finished && done) done();
    });
}
