#pragma once
// FakeWorldUi: stands in for the screens in tests — it records what world objects ask and lets the
// test answer the last offer. FakeAdvert: an advert service whose adverts end as the test says.
// Both install themselves while they exist.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/world/rewarded_advert.h"
#include "game/world/world_ui.h"

class FakeWorldUi : public IWorldUi {
public:
    FakeWorldUi() { WorldUi::Set(this); }
    ~FakeWorldUi() override { WorldUi::Clear(this); }

    void ShowNotification(const std::string& message) override { notifications.push_back(message); }
    void ShowItemComparison(PickableItem&, Character&) override { ++comparisons; }
    void ShowOffer(const std::string& message, std::function<void()> confirmAnswer, std::function<void()> cancelAnswer,
                   std::function<void()> alternateAnswer) override {
        offers.push_back(message);
        confirm = std::move(confirmAnswer);
        cancel = std::move(cancelAnswer);
        alternate = std::move(alternateAnswer);
    }
    glm::vec2 CoinCounterViewportPoint() const override { return counter; }

    // Answers the last offer.
    void Confirm() { Take(confirm); }
    void Cancel() { Take(cancel); }
    void Alternate() { Take(alternate); }

    std::vector<std::string> notifications;
    std::vector<std::string> offers;
    int comparisons = 0;
    std::function<void()> confirm, cancel, alternate;
    glm::vec2 counter{0.1f, 0.9f};

private:
    void Take(std::function<void()>& answer) {
        auto f = std::move(answer);
        confirm = cancel = alternate = nullptr;
        if (f) f();
    }
};

class FakeAdvert : public IRewardedAdvert {
public:
    FakeAdvert() { RewardedAdvert::Set(this); }
    ~FakeAdvert() override { RewardedAdvert::Clear(this); }
    bool Show(std::function<void(bool)> done) override {
        ++shown;
        done(finishes);
        return true;
    }
    bool finishes = true;
    int shown = 0;
};
