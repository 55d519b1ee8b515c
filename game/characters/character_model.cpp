/*
 * Awake rebuilds the list of renderer handles from scratch; SetVisible stores the flag, then walks
 * that list, skipping handles that no longer resolve, so before Awake it changes only the flag.
 */
#include "game/characters/character_model.h"

#include "engine/core/game_object.h"

void CharacterModel::Awake() {
    _renderers.clear();
    std::vector<engine::MeshRenderer*> found;
    gameObject()->GetComponentsInChildren<engine::MeshRenderer>(found, true);
    _renderers.reserve(found.size());
    for (engine::MeshRenderer* renderer : found) _renderers.emplace_back(renderer);
}

void CharacterModel::SetVisible(bool visible) {
    _visible = visible;
    for (const auto& handle : _renderers)
        if (engine::MeshRenderer* renderer = handle.Get()) renderer->SetEnabled(visible);
}
