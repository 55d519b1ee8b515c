/*
 * Runs a pickup that happens once per enable: Pickup sets a flag that blocks repeats until
 * OnEnable clears it, and may start a countdown that Update runs down to destroy the object. A
 * negative timer means that no countdown is running.
 */
#include "game/world/pickable_coin.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/world/coin_picker.h"
#include "game/world/pickable_item.h"

PickableCoin::PickableCoin() { SetUpdatePhases(engine::UpdatePhase::Update); }

void PickableCoin::Fields(engine::Binder& b) {
    b("coinAmount", coinAmount);
    b("pickupDestroyDelay", pickupDestroyDelay);
    b("anim", anim);
    b.RequireRange("coinAmount", coinAmount, 0, 1000000);
}

void PickableCoin::OnEnable() {
    // A pooled pickable comes back with fresh coins.
    pickedUp = false;
    // Stops a countdown left over from the previous use, which would otherwise destroy the reused
    // object.
    _destroyTimer = -1.0f;
}

void PickableCoin::Pickup() {
    if (pickedUp) return;
    pickedUp = true;
    if (engine::ClipPlayer* player = anim.Get(); player && !player->DefaultClip().empty())
        player->Play(player->DefaultClip());
    if (CoinPicker* picker = CoinPicker::Instance()) picker->Pickup(transform()->Position(), coinAmount);
    // A pickable goes by itself; plain coins go after their delay.
    if (!gameObject()->GetComponent<PickableItem>() && pickupDestroyDelay >= 0.0f) _destroyTimer = pickupDestroyDelay;
}

void PickableCoin::Update() {
    // A delay of 0 passes this test, so such coins are destroyed on the next Update rather than
    // inside Pickup.
    if (_destroyTimer < 0.0f) return;
    _destroyTimer -= engine::Time::Delta();
    if (_destroyTimer <= 0.0f) {
        _destroyTimer = -1.0f;
        engine::Destroy(gameObject());
    }
}
