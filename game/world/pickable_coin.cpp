#include "game/world/pickable_coin.h"

#include "engine/anim/clip_player.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/world/coin_picker.h"
#include "game/world/event_pickable.h"

namespace {
constexpr int kPickTag = 0;
}

PickableCoin::PickableCoin() { SetUpdatePhases(engine::UpdatePhase::Update); }

void PickableCoin::Fields(engine::Binder& b) {
    b("coinAmount", coinAmount);
    b("pickupDestroyDelay", pickupDestroyDelay);
    b("anim", anim);
    b.RequireRange("coinAmount", coinAmount, 0, 1000000);
}

void PickableCoin::Awake() {
    if (auto* pickable = gameObject()->GetComponent<EventPickable>()) {
        _pickable = pickable;
        pickable->OnPicked.SubscribeOwned(this, kPickTag, [this](Character*) { Pickup(); });
    }
}

void PickableCoin::OnEnable() {
    // A pooled pickable comes back with fresh coins.
    pickedUp = false;
    _destroyTimer = -1.0f;
}

void PickableCoin::OnDestroy() {
    if (EventPickable* pickable = _pickable.Get()) pickable->OnPicked.Unsubscribe(this, kPickTag);
}

void PickableCoin::Pickup() {
    if (pickedUp) return;
    pickedUp = true;
    if (engine::ClipPlayer* player = anim.Get(); player && !player->DefaultClip().empty())
        player->Play(player->DefaultClip());
    if (CoinPicker* picker = CoinPicker::Instance()) picker->Pickup(transform()->Position(), coinAmount);
    // A pickable goes by itself; plain coins go after their delay.
    if (!_pickable.Get() && pickupDestroyDelay >= 0.0f) _destroyTimer = pickupDestroyDelay;
}

void PickableCoin::Update() {
    if (_destroyTimer < 0.0f) return;
    _destroyTimer -= engine::Time::Delta();
    if (_destroyTimer <= 0.0f) {
        _destroyTimer = -1.0f;
        engine::Destroy(gameObject());
    }
}
