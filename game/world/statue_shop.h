#pragma once
// StatueShop: a statue in a dungeon room that sells one upgrade for the current run.
//
// Life: at creation it finds its own collider and shows its available indicators; before its first
// frame it picks the upgrade it offers (a uniformly random entry of `_database`); while enabled it
// is one of the game manager's interactables.
//
//   Interact(c)        nothing once spent. Otherwise `c` is the buyer, the game pauses and the
//                      popup (WorldUi::ShowOffer) offers "<description>\n$<price>" with confirm
//                      (ConfirmPurchase), cancel (CancelPurchase) and, with `_ads`, the advert
//                      answer (WatchAds). In a scene that cannot ask, the offer is confirmed at
//                      once, without a pause.
//   ConfirmPurchase()  resumes the game (when the offer paused it); when the buyer's gold covers
//                      the price (PlayerStats::Buy) the upgrade is claimed, otherwise the
//                      setup's not-enough-gold message is shown and the statue stays available.
//   CancelPurchase()   resumes the game.
//   WatchAds()         a rewarded advert; Claim when it was watched to the end (nothing else).
//   Claim()            spent: the upgrade is given to the buyer, `_purchaseAudio` plays at the
//                      statue, its collider goes off and its indicators hide.
//
// Authored fields: "_database" (a StatueUpgradesDatabase), "_purchaseAudio", "_ads" (default
// true), "_availableIndicators" (objects shown while it can be used).
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "game/core/audio_data.h"
#include "game/core/i_interactable.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine
class StatueUpgrade;
class StatueUpgradesDatabase;

class StatueShop : public engine::Component, public IInteractable {
    QUILLO_COMPONENT(StatueShop)

public:
    StatueShop() = default;
    void Fields(engine::Binder& b) override;

    void Interact(Character* interacter) override;
    void AddInteractable() override;
    void RemoveInteractable() override;
    void DisplayInfo(Character* interacter) override { (void)interacter; }
    engine::GameObject* GetSceneObject() override { return gameObject(); }

    void ConfirmPurchase();
    void CancelPurchase();
    void WatchAds();
    void Claim();

    const StatueUpgrade* Upgrade() const { return _upgrade; }
    // Tools and tests: offer this one.
    void SetUpgrade(const StatueUpgrade* upgrade) { _upgrade = upgrade; }
    bool Purchased() const { return _purchased; }
    Character* Interacter() const;
    // "<description>\n$<price>".
    std::string OfferMessage() const;
    bool Ads() const { return _ads; }
    void SetAds(bool ads) { _ads = ads; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowIndicators(bool shown);
    void Resume();

    // ---- authored ----
    engine::AssetRef<StatueUpgradesDatabase> _database;
    AudioData _purchaseAudio;
    bool _ads = true;
    std::vector<engine::ObjectRef<engine::GameObject>> _availableIndicators;

    // ---- run state ----
    const StatueUpgrade* _upgrade = nullptr;
    engine::Handle<Character> _interacter;
    bool _purchased = false;
    bool _pausedByOffer = false;
    engine::Handle<engine::Collider> _collider;
};
