#pragma once
// Chest: a chest that gives one item — possibly locked behind a key item or a rewarded advert.
//
// States: Idle → Opening → LootReady → Despawning → destroyed; a chest never closes again.
//  - created: finds the Animator among its children and hashes `_openAnimation`; when
//    `_itemChances` has entries, `_item` is drawn from it (a chest whose table draws nothing
//    opens empty);
//  - enabled: one of the managed updates and, while Idle, of the interactables; disabled,
//    destroyed or opened: no interactable (a chest that cannot be used is not offered to the
//    interact action, which would take the attack button next to it);
//  - Interact(c), only Idle: `c` is the opener; with `_ads`, the game pauses and the popup
//    (WorldUi::ShowOffer) asks `_popupMessage` with confirm (Open), cancel and the advert answer
//    (WatchAds); without `_ads` but with `_showMessage` the same without the advert answer; every
//    answer resumes the game. Otherwise (and in a scene that cannot ask) it opens at once,
//    without a pause;
//  - Open: with a `_requiredItem`, one is taken from the opener's inventory; when that fails,
//    `_lockedMessage` is shown and the chest stays Idle (it can be tried again). Then Claim;
//  - WatchAds: a rewarded advert; Claim when it was watched to the end;
//  - Claim: Opening; the lid waits `_openAnimationDelay` (frame time) and the loot `_lootDelay`
//    (physics steps); `_openSound` plays (not placed);
//  - lid time up: the animator's `_openAnimation` bool is set;
//  - loot time up: LootReady, `_itemSpawnEffect` at the chest, then TakeLoot: Despawning, the bool
//    cleared, and `_item` (when set) dropped from the chest's position with the force
//    (r.x x _spawnItemForce.x, |_spawnItemForce.y|, r.z x _spawnItemForce.x), r a random point in
//    the unit sphere;
//  - `_despawnDelay` seconds later: `_chestDespawnEffect` at the chest, and the chest is destroyed.
// Finished count-downs are marked with -1000.
//
// Authored fields, in order: "_openAnimationDelay", "_lootDelay", "_despawnDelay" (1),
// "_itemChances", "_item", "_spawnItemForce", "_requiredItem", "_ads" (true), "_openAnimation"
// ("Open"), "_lockedMessage", "_itemSpawnEffect", "_chestDespawnEffect", "_openSound",
// "_showMessage" (true), "_popupMessage".
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/core/audio_data.h"
#include "game/core/i_interactable.h"
#include "game/core/i_updateable.h"
#include "game/core/tools/random_chance_item.h"

namespace engine {
class Animator;
class Template;
}  // namespace engine
class InventoryItem;

class Chest : public engine::Component, public IUpdateable, public IInteractable {
    QUILLO_COMPONENT(Chest)

public:
    enum class state { Idle = 0, Opening = 1, LootReady = 2, Despawning = 3 };
    static constexpr float kFinished = -1000.0f;

    Chest() = default;
    void Fields(engine::Binder& b) override;

    // ---- IInteractable ----
    void Interact(Character* interacter) override;
    void AddInteractable() override;
    void RemoveInteractable() override;
    void DisplayInfo(Character* interacter) override { (void)interacter; }
    engine::GameObject* GetSceneObject() override { return gameObject(); }

    void Open();
    void Claim();
    void WatchAds();
    void TakeLoot(Character* interacter);
    void Despawn();

    // ---- IUpdateable ----
    void AddUpdateable() override;
    void RemoveUpdateable() override;
    void ManagedUpdate() override;
    void ManagedFixedUpdate() override;

    state State() const { return _state; }
    const InventoryItem* Item() const { return _item.Get(); }
    void SetItem(const InventoryItem* item) { _item.Set(item, {}); }
    const InventoryItem* RequiredItem() const { return _requiredItem.Get(); }
    void SetRequiredItem(const InventoryItem* item) { _requiredItem.Set(item, {}); }
    bool Ads() const { return _ads; }
    bool ShowMessage() const { return _showMessage; }
    void SetAsking(bool ads, bool showMessage) {
        _ads = ads;
        _showMessage = showMessage;
    }
    Character* Interacter() const;
    engine::Animator* GetAnimator() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Resume();
    void SpawnEffect(const engine::AssetRef<engine::Template>& effect);

    // ---- authored ----
    float _openAnimationDelay = 0.0f;  // [Units: s]
    float _lootDelay = 0.0f;           // [Units: s]
    float _despawnDelay = 1.0f;        // [Units: s]
    RandomChanceItem _itemChances;
    engine::AssetRef<InventoryItem> _item;
    glm::vec2 _spawnItemForce{0.0f};
    engine::AssetRef<InventoryItem> _requiredItem;
    bool _ads = true;
    std::string _openAnimation = "Open";
    std::string _lockedMessage;
    engine::AssetRef<engine::Template> _itemSpawnEffect;
    engine::AssetRef<engine::Template> _chestDespawnEffect;
    AudioData _openSound;
    bool _showMessage = true;
    std::string _popupMessage;

    // ---- run state ----
    state _state = state::Idle;
    float _currentAnimationTime = kFinished;
    float _currentLootTime = kFinished;
    float _currentDespawnTime = kFinished;
    engine::Handle<engine::Animator> _animator;
    engine::Handle<Character> _interacter;
    int _openAnimationHash = 0;
    bool _pausedByOffer = false;
};
