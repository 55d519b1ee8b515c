#pragma once
// CharacterSpellIndicator: the spell indicator a character's running move has spawned — the mark
// on the ground where the move will strike — from its spawn through the pools to its despawn.
//
// Owned by Character, whose move-owner hooks (SpawnSpellIndicator, UpdateSpellIndicator,
// DespawnSpellIndicator) forward here with the character's position and facing. All of it is
// run-time state. One indicator at a time: a new spawn forgets the one held before, and only the
// instance held now is updated or despawned (never a pooled object that was handed out again).
//
// The indicator keeps its template's own orientation and turns with the character's facing on top
// of it. Update and despawn allocate nothing.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {
class Template;
}
class SpellIndicator;

class CharacterSpellIndicator {
public:
    CharacterSpellIndicator();
    ~CharacterSpellIndicator();

    // Spawns `indicator` hidden at `position`, turned by `facing` (a turn about the vertical axis);
    // returns the pooled instance (the topmost spawned ancestor of its SpellIndicator), or null
    // when nothing could be spawned.
    engine::Transform* Spawn(const engine::Template& indicator, const glm::vec3& position,
                             const glm::quat& facing);
    // Hidden, or shown at `position` turned by `facing` with `progress` filled (0..1). Nothing
    // unless `indicator` is the instance held.
    void Update(engine::Transform& indicator, bool shown, float progress, const glm::vec3& position,
                const glm::quat& facing);
    // Back to the pools and forgotten. Nothing unless `indicator` is the instance held.
    void Despawn(engine::Transform& indicator);

private:
    engine::Handle<engine::Transform> _instance;
    engine::Handle<SpellIndicator> _view;
    // The indicator template's own orientation.
    glm::quat _templateRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
