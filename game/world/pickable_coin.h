#pragma once
// PickableCoin: coins lying in the world. Pickup() marks them picked up, plays their pick-up clip
// (`anim`, a clip player, plays its default clip) and sends `coinAmount` coins flying to the gold
// counter (CoinPicker::Pickup from the coins' position), which credits them on arrival. A second
// Pickup of the same coins gives nothing (a pooled pickable brings fresh coins when it comes back).
//
// The coins are usually a pickable of their own: content binds the EventPickable's "_onPick" on the
// same object to "Pickup". Coins that are no pickable remove themselves `pickupDestroyDelay`
// seconds after Pickup (-1: never).
//
// Authored fields: "coinAmount" (default 1), "pickupDestroyDelay", "anim" (optional clip player).
// Event method: "Pickup".
#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/object_ref.h"

class PickableCoin : public engine::Component {
    QUILLO_COMPONENT(PickableCoin)

public:
    PickableCoin();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m) { m("Pickup", &PickableCoin::Pickup); }

    void Pickup();
    bool PickedUp() const { return pickedUp; }

    int coinAmount = 1;
    float pickupDestroyDelay = -1.0f;  // [Units: s]
    engine::ObjectRef<engine::ClipPlayer> anim;
    bool pickedUp = false;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float _destroyTimer = -1.0f;
};
