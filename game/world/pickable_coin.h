#pragma once
// PickableCoin: coins lying in the world. Pickup() marks them picked up, plays their pick-up clip
// (`anim`, a clip player, plays its default clip) and sends `coinAmount` coins flying to the gold
// counter (CoinPicker::Pickup from the coins' position), which credits them on arrival.
//
// The coins are usually a pickable of their own: on an object with an EventPickable, Pickup runs
// when that pickable is taken (the coins listen to its OnPicked); a second pick-up of the same
// coins gives nothing.
//
// Authored fields: "coinAmount" (default 1), "pickupDestroyDelay" (seconds before coins that are
// no pickable remove themselves after Pickup; -1: never), "anim" (optional clip player).
#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"

class EventPickable;

class PickableCoin : public engine::Component {
    QUILLO_COMPONENT(PickableCoin)

public:
    PickableCoin();
    void Fields(engine::Binder& b) override;

    void Pickup();
    bool PickedUp() const { return pickedUp; }

    int coinAmount = 1;
    float pickupDestroyDelay = -1.0f;  // [Units: s]
    engine::ObjectRef<engine::ClipPlayer> anim;
    bool pickedUp = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Handle<EventPickable> _pickable;
    float _destroyTimer = -1.0f;
};
