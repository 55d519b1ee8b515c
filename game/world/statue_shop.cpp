/*
 * Sells one randomly chosen upgrade per statue, for gold or for a watched advert. Start picks the
 * upgrade, Interact remembers the character and shows the offer, and the answer comes back through
 * callbacks. A successful purchase and a finished advert both lead to Claim, which applies the
 * upgrade to the remembered character and closes the statue for good.
 */
#include "game/world/statue_shop.h"

#include <string>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/progression/player_stats.h"
#include "game/world/rewarded_advert.h"
#include "game/world/statue_upgrade.h"
#include "game/world/statue_upgrades_database.h"
#include "game/world/world_tally.h"
#include "game/world/world_ui.h"

void StatueShop::Fields(engine::Binder& b) {
    b("_database", _database);
    b("_purchaseAudio", _purchaseAudio);
    b("_ads", _ads);
    b("_availableIndicators", _availableIndicators);
}

void StatueShop::Awake() {
    _collider = gameObject()->GetComponent<engine::Collider>();
    ShowIndicators(true);
}

void StatueShop::Start() {
    const StatueUpgradesDatabase* database = _database.Get();
    // An upgrade that is already set is kept. With no database or an empty one it stays null, and
    // Interact then does nothing.
    if (_upgrade || !database || database->ItemsAmount() <= 0) return;
    const int pick = engine::Random::Range(0, database->ItemsAmount());
    if (const auto* entry = database->GetItem(pick)) _upgrade = entry->Upgrade();
}

void StatueShop::OnEnable() { AddInteractable(); }

void StatueShop::OnDisable() { RemoveInteractable(); }

void StatueShop::OnDestroy() { RemoveInteractable(); }

void StatueShop::AddInteractable() {
    if (GameManager* manager = GameManager::Instance()) manager->AddInteractable(this);
}

void StatueShop::RemoveInteractable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveInteractable(this);
}

Character* StatueShop::Interacter() const { return _interacter.Get(); }

std::string StatueShop::OfferMessage() const {
    if (!_upgrade) return {};
    // An upgrade described as "More health" at price 50 reads "More health", then "$50" on the
    // next line.
    return _upgrade->Description() + "\n$" + std::to_string(_upgrade->Price());
}

void StatueShop::Interact(Character* interacter) {
    if (_purchased || !_upgrade) return;
    // Stored before the offer is shown, because Claim needs it when the answer arrives.
    _interacter = engine::Handle<Character>(interacter);
    GameManager* manager = GameManager::Instance();
    if (WorldUi::CanAsk() && manager) {
        manager->Pause(true);
        _pausedByOffer = true;
    }
    // The callbacks hold a handle instead of a raw pointer, so an answer that comes after the
    // statue is gone does nothing.
    const engine::Handle<StatueShop> self(this);
    // Stays an empty function when adverts are off, so the offer gets no alternate action.
    std::function<void()> alternate;
    if (_ads)
        alternate = [self] {
            if (StatueShop* statue = self.Get()) statue->WatchAds();
        };
    WorldUi::ShowOffer(
        OfferMessage(),
        [self] {
            if (StatueShop* statue = self.Get()) statue->ConfirmPurchase();
        },
        [self] {
            if (StatueShop* statue = self.Get()) statue->CancelPurchase();
        },
        std::move(alternate));
}

void StatueShop::Resume() {
    // Lifts only a pause that this statue's offer made; a second call, or one after an offer that
    // did not pause, changes nothing.
    if (!_pausedByOffer) return;
    _pausedByOffer = false;
    if (GameManager* manager = GameManager::Instance()) manager->Pause(false);
}

void StatueShop::ConfirmPurchase() {
    Resume();
    if (_purchased || !_upgrade) return;
    PlayerStats* record = GameManager::PlayerData();
    // A missing player record takes the same path as a refused purchase, down to the notification.
    // The statue stays open, so the hero can come back with more gold.
    if (record && record->Buy(_upgrade->Price())) {
        Claim();
        return;
    }
    const GameManager* manager = GameManager::Instance();
    if (manager && manager->HasSetup()) WorldUi::ShowNotification(manager->UISettings().NotEnoughGoldMessage());
}

void StatueShop::CancelPurchase() { Resume(); }

void StatueShop::WatchAds() {
    // Claim is reached without going through Buy, so no gold is spent, and an advert that is not
    // finished grants nothing.
    RewardedAdvert::Show([handle = engine::Handle<StatueShop>(this)] {
        if (StatueShop* statue = handle.Get()) statue->Claim();
    });
}

void StatueShop::Claim() {
    if (_purchased) return;
    // Set before the upgrade is applied, so a second answer, such as a late advert after a
    // purchase, cannot apply it twice.
    _purchased = true;
    if (_upgrade) _upgrade->ApplyUpgrade(_interacter.Get());
    _purchaseAudio.Play(transform()->Position());
    if (engine::Collider* collider = _collider.Get()) collider->SetEnabled(false);
    ShowIndicators(false);
    ++WorldTally::Counts().statuesUsed;
}

void StatueShop::ShowIndicators(bool shown) {
    // References that resolve to nothing are skipped, so a statue may have no indicators at all.
    for (const auto& indicator : _availableIndicators)
        if (engine::GameObject* object = indicator.Get()) object->SetActive(shown);
}
