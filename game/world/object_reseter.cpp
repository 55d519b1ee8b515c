/*
 * Finds the trail once in Awake and clears it on every disable, if it still exists.
 */
#include "game/world/object_reseter.h"

#include "engine/core/game_object.h"
#include "engine/render/trail_renderer.h"

void ObjectReseter::Awake() {
    _trailRenderer = gameObject()->GetComponent<engine::TrailRenderer>();
}

void ObjectReseter::OnDisable() {
    if (engine::TrailRenderer* trail = _trailRenderer.Get()) trail->Clear();
}
