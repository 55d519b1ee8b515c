/*
 * Runs a chest from the first interaction to its own destruction, using a state and three
 * count-downs. An interaction either opens it directly or goes through an offer whose answers come
 * back as callbacks, and both routes meet in Claim, the one place that leaves Idle. From there the
 * managed updates do the work: the frame update times the lid, the physics update times the loot
 * and then the despawn. Both depend on the chest being registered with the GameManager, so while
 * it is disabled its count-downs stand still.
 */
#include "game/world/chest.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/progression/inventory.h"
#include "game/progression/inventory_item.h"
#include "game/world/rewarded_advert.h"
#include "game/world/world_tally.h"
#include "game/world/world_ui.h"

void Chest::Fields(engine::Binder& b) {
    b("_openAnimationDelay", _openAnimationDelay);
    b("_lootDelay", _lootDelay);
    b("_despawnDelay", _despawnDelay);
    b("_itemChances", _itemChances);
    b("_item", _item);
    b("_spawnItemForce", _spawnItemForce);
    b("_requiredItem", _requiredItem);
    b("_ads", _ads);
    b("_openAnimation", _openAnimation);
    b("_lockedMessage", _lockedMessage);
    b("_itemSpawnEffect", _itemSpawnEffect);
    b("_chestDespawnEffect", _chestDespawnEffect);
    b("_openSound", _openSound);
    b("_showMessage", _showMessage);
    b("_popupMessage", _popupMessage);
    // These ranges start at 0, well above kFinished (-1000), so an authored delay within them is
    // never mistaken for a finished count-down.
    b.RequireRange("_openAnimationDelay", _openAnimationDelay, 0.0f, 60.0f);
    b.RequireRange("_lootDelay", _lootDelay, 0.0f, 60.0f);
    b.RequireRange("_despawnDelay", _despawnDelay, 0.0f, 600.0f);
}

// ---- life ----

void Chest::Awake() {
    _animator = gameObject()->GetComponentInChildren<engine::Animator>(true);
    _openAnimationHash = engine::Animator::StringToHash(_openAnimation);
    // A table with entries replaces the authored `_item`, even when the draw yields nothing; an
    // empty table leaves `_item` as it is.
    if (!_itemChances.Entries().empty()) _item.Set(_itemChances.GetRandomItem(), {});
}

void Chest::OnEnable() {
    AddUpdateable();
    // A chest disabled while opening and enabled again resumes its count-downs but is not offered
    // for interaction a second time.
    if (_state == state::Idle) AddInteractable();
}

void Chest::OnDisable() {
    RemoveUpdateable();
    RemoveInteractable();
}

void Chest::OnDestroy() {
    RemoveUpdateable();
    RemoveInteractable();
}

void Chest::AddUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->AddUpdateable(this);
}

void Chest::RemoveUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

void Chest::AddInteractable() {
    if (GameManager* manager = GameManager::Instance()) manager->AddInteractable(this);
}

void Chest::RemoveInteractable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveInteractable(this);
}

Character* Chest::Interacter() const { return _interacter.Get(); }

engine::Animator* Chest::GetAnimator() const { return _animator.Get(); }

// ---- opening ----

void Chest::Interact(Character* interacter) {
    if (_state != state::Idle) return;
    // Stored before anything is asked, because Open may run much later from a callback and looks
    // for the key in this character's inventory.
    _interacter = engine::Handle<Character>(interacter);
    GameManager* manager = GameManager::Instance();
    if ((!_ads && !_showMessage) || !WorldUi::CanAsk()) {
        Open();
        return;
    }
    if (manager) {
        manager->Pause(true);
        // Remembers that the pause came from this chest, so that Resume lifts no other pause.
        _pausedByOffer = true;
    }
    // Every answer resumes the game (the message panel leaves the pause alone).
    const engine::Handle<Chest> self(this);
    // Stays empty without `_ads`, which is how the offer is told that there is no advert answer.
    // The callbacks hold a handle instead of `this`, as the chest may be gone by the time the
    // player answers.
    std::function<void()> alternate;
    if (_ads)
        alternate = [self] {
            if (Chest* chest = self.Get()) {
                chest->Resume();
                chest->WatchAds();
            }
        };
    WorldUi::ShowOffer(
        _popupMessage,
        [self] {
            if (Chest* chest = self.Get()) {
                // Resumes first: the opening count-downs that follow run on game time.
                chest->Resume();
                chest->Open();
            }
        },
        [self] {
            if (Chest* chest = self.Get()) chest->Resume();
        },
        std::move(alternate));
}

void Chest::Resume() {
    if (!_pausedByOffer) return;
    _pausedByOffer = false;
    if (GameManager* manager = GameManager::Instance()) manager->Pause(false);
}

void Chest::Open() {
    // Checked before the key is taken, so a late second call cannot cost the opener another key.
    if (_state != state::Idle) return;
    if (const InventoryItem* key = _requiredItem.Get()) {
        Character* opener = _interacter.Get();
        // An opener that no longer exists counts as one without the key.
        if (!opener || !opener->Inventory().TakeItem(key)) {
            WorldUi::ShowNotification(_lockedMessage);
            return;
        }
    }
    Claim();
}

// Goes straight to Claim and not through Open, so a chest opened by advert takes no
// `_requiredItem`. Claim checks for Idle again, since the chest may have been opened by other
// means while the advert ran.
void Chest::WatchAds() {
    RewardedAdvert::Show([handle = engine::Handle<Chest>(this)] {
        if (Chest* chest = handle.Get()) chest->Claim();
    });
}

void Chest::Claim() {
    if (_state != state::Idle) return;
    _state = state::Opening;
    // Opened, it cannot be used again: the interact action no longer finds it.
    RemoveInteractable();
    // Both count-downs start together and run independently, the lid on frame time and the loot on
    // physics steps.
    _currentAnimationTime = _openAnimationDelay;
    _currentLootTime = _lootDelay;
    _openSound.Play();
    ++WorldTally::Counts().chestsOpened;
}

void Chest::ManagedUpdate() {
    if (_state != state::Opening || _currentAnimationTime == kFinished) return;
    _currentAnimationTime -= engine::Time::Delta();
    if (_currentAnimationTime > 0.0f) return;
    // Marked finished so that the bool is set once, not on every later frame spent in Opening.
    _currentAnimationTime = kFinished;
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(_openAnimationHash, true);
}

void Chest::ManagedFixedUpdate() {
    const float dt = engine::Time::FixedDeltaTime();
    if (_state == state::Opening && _currentLootTime != kFinished) {
        _currentLootTime -= dt;
        if (_currentLootTime <= 0.0f) {
            // LootReady lasts only while the effect is spawned: TakeLoot moves on to Despawning
            // within the same step.
            _state = state::LootReady;
            _currentLootTime = kFinished;
            SpawnEffect(_itemSpawnEffect);
            TakeLoot(_interacter.Get());
        }
        // Leaves here even when the loot has just dropped, so the despawn count-down loses its
        // first time in the next physics step. With a `_despawnDelay` of 0 the chest therefore
        // goes one step after its loot.
        return;
    }
    if (_state == state::Despawning && _currentDespawnTime != kFinished) {
        _currentDespawnTime -= dt;
        if (_currentDespawnTime <= 0.0f) {
            // Marked finished before the destruction is requested, so a further physics step
            // cannot spawn the effect and request it again.
            _currentDespawnTime = kFinished;
            SpawnEffect(_chestDespawnEffect);
            Despawn();
        }
    }
}

void Chest::TakeLoot(Character* interacter) {
    (void)interacter;
    _state = state::Despawning;
    _currentDespawnTime = _despawnDelay;
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(_openAnimationHash, false);
    if (const InventoryItem* item = _item.Get()) {
        const glm::vec3 r = engine::Random::InsideUnitSphere();
        // Only the horizontal part is random; the upward part is fixed and never points down. With
        // `_spawnItemForce` (2, 4) and r = (0.5, -0.3, -0.2) the force is (1, 4, -0.4).
        const glm::vec3 force(r.x * _spawnItemForce.x, std::fabs(_spawnItemForce.y), r.z * _spawnItemForce.x);
        item->Drop(transform()->Position(), force);
    }
}

void Chest::SpawnEffect(const engine::AssetRef<engine::Template>& effect) {
    GameManager* manager = GameManager::Instance();
    if (manager && effect.Get()) manager->Spawn(effect.Get(), transform()->Position());
}

void Chest::Despawn() { engine::Destroy(gameObject()); }
