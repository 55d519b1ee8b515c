/*
 * Reads and writes an item's authored fields and puts the item into the world as a pickable. The
 * Drop overloads end in SpawnItem, which takes a copy from the game manager, or makes one itself
 * when that copy is not a known pickable, and then hands it this item with its look and force.
 * Without a template or a game manager nothing appears.
 */
#include "game/progression/inventory_item.h"

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/world/pickable_item.h"

void InventoryItem::PickableMeshShape::Fields(engine::Binder& b) {
    b("mesh", params.shape);
    b("size", params.size);
    b("radius", params.radius);
    b("height", params.height);
    b("segments", params.segments);
    b.RequireRange("segments", params.segments, 3, 128);
}

void InventoryItem::Fields(engine::Binder& b) {
    b("_name", _name);
    b("_icon", _icon);
    b("_pickupMessage", _pickupMessage);
    b("_showParticleEffects", _showParticleEffects);
    b("_floatEffect", _floatEffect);
    b("_pickableObject", _pickableObject);
    b("_pickableMesh", _pickableMesh);
    // Present or not: an item without one keeps the template's material.
    if (b.Reading()) {
        if (b.BeginObject("_pickableMaterial")) {
            _pickableMaterial.Fields(b);
            b.EndObject();
            // Set only when the object is present, so that writing puts the material out again
            // just for items that have one.
            _hasPickableMaterial = true;
        }
    } else if (_hasPickableMaterial) {
        b("_pickableMaterial", _pickableMaterial);
    }
    b("_pickableScale", _pickableScale);
    b("_pickupAudio", _pickupAudio);
    b.RequireNotEmpty("_name", _name);
    b.RequireRange("_pickableScale", _pickableScale, 0.01f, 100.0f);
}

void InventoryItem::Drop(Character* dropper) const { Drop(dropper, glm::vec3(0.0f)); }

void InventoryItem::Drop(Character* dropper, const glm::vec3& spawnForce) const {
    if (!dropper) return;
    SpawnItem(dropper->transform()->Position(), spawnForce);
    // The caller must have emptied the slot already, otherwise the dropped piece could still count
    // in these stats.
    dropper->UpdateStats();
}

void InventoryItem::Drop(const glm::vec3& point, const glm::vec3& spawnForce) const { SpawnItem(point, spawnForce); }

PickableItem* InventoryItem::SpawnItem(const glm::vec3& point, const glm::vec3& forces) const {
    const engine::Template* prefab = _pickableObject.Get();
    GameManager* manager = GameManager::Instance();
    if (!prefab || !manager) return nullptr;
    engine::Transform* spawned = manager->Spawn(prefab, point);
    PickableItem* pickable = spawned ? manager->GetPickable(spawned) : nullptr;
    if (!pickable) {
        // Not a registered pickable (the pooled copy is something else): a copy of its own.
        if (spawned) manager->Despaw(spawned);
        // The copy takes its rotation from the template's root, since the caller gives only a
        // point.
        engine::GameObject* copy = engine::Instantiate(*manager->gameObject()->Scene(), *prefab, point,
                                                       engine::Template::PoseSource(prefab->Root()).rotation);
        pickable = copy ? copy->GetComponent<PickableItem>() : nullptr;
        if (!pickable) {
            // Destroyed so that a template without a PickableItem leaves no stray object in the
            // scene.
            if (copy) engine::Destroy(copy);
            return nullptr;
        }
    }
    // Shape None is passed on as a null mesh, not as parameters for an empty one.
    const engine::MeshParams* mesh =
        _pickableMesh.params.shape == engine::MeshShape::None ? nullptr : &_pickableMesh.params;
    pickable->SetItem(this, forces, mesh, PickableMaterial(), _pickableScale);
    return pickable;
}
