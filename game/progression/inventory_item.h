#pragma once
// InventoryItem: the data asset every item is (content/items/*.json) — keys, potions, coins,
// weapons, armour. Items are shared and read-only; two items are the same item when they are the
// same asset. The subclasses (EquipmentItem, WeaponItem, ArmorItem, ConsumableItem) say what kind
// of item it is through Type(); an inventory sorts what it is given by that.
//
// An item also knows how to appear in the world: SpawnItem makes its pickable (the template
// `_pickableObject`, taken from the game manager's pools) at a point and throws it with a force;
// the Drop forms are what characters, chests, breakables and statues call. An item without a
// pickable template cannot appear in the world: dropping it does nothing.
//
// Content (files under items/ with a "type": "InventoryItem", "ConsumableItem", "WeaponItem" or
// "ArmorItem"):
//     {"type": "InventoryItem", "_name": "Iron Key", "_icon": "icon_key",
//      "_pickupMessage": "An iron key", "_showParticleEffects": false, "_floatEffect": true,
//      "_pickableObject": "templates/items/key_pickable.json",
//      "_pickableMesh": {"mesh": "Box", "size": [0.3, 0.1, 0.1]},
//      "_pickableMaterial": {"color": [0.8, 0.7, 0.2]}, "_pickableScale": 1,
//      "_pickupAudio": {"_clip": "sounds/key.json"}}
// `_pickableMesh` (shape "None", the default: the template's own mesh) and `_pickableMaterial`
// (absent: the template's own) replace the look of the pickable's first mesh renderer;
// `_pickupAudio` plays where the pickable is taken.
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/render/material.h"
#include "engine/render/procedural_mesh.h"
#include "game/core/audio_data.h"

namespace engine {
class Binder;
class Template;
}  // namespace engine
class Character;
class PickableItem;

class InventoryItem {
public:
    enum class type { Item = 0, Consumable = 1, Weapon = 2, Armor = 3 };

    // A procedural shape for the pickable: "mesh", "size", "radius", "height", "segments" as in a
    // MeshFilter. Shape None: keep the template's mesh.
    struct PickableMeshShape {
        engine::MeshParams params{engine::MeshShape::None};
        void Fields(engine::Binder& b);
    };

    InventoryItem() = default;
    explicit InventoryItem(std::string name) : _name(std::move(name)) {}
    virtual ~InventoryItem() = default;
    InventoryItem(const InventoryItem&) = delete;
    InventoryItem& operator=(const InventoryItem&) = delete;

    const std::string& Name() const { return _name; }
    // Sprite name.
    const std::string& Icon() const { return _icon; }
    const std::string& PickupMessage() const { return _pickupMessage; }
    // The pickable shows its equipment level's glow (weapons and armour).
    bool ShowParticleEffects() const { return _showParticleEffects; }
    // The resting pickable floats up and down.
    bool FloatEffect() const { return _floatEffect; }
    const engine::AssetRef<engine::Template>& PickableObject() const { return _pickableObject; }
    const PickableMeshShape& PickableMesh() const { return _pickableMesh; }
    // The material given to the pickable, or null for the template's own.
    const engine::Material* PickableMaterial() const { return _hasPickableMaterial ? &_pickableMaterial : nullptr; }
    float PickableScale() const { return _pickableScale; }
    const AudioData& PickupAudio() const { return _pickupAudio; }

    virtual type Type() const { return type::Item; }
    virtual std::string_view ItemTypeName() const { return "Item"; }

    // Drop(dropper, zero force).
    void Drop(Character* dropper) const;
    // The pickable at the dropper's position, thrown with `spawnForce`; then the dropper's stats
    // are made again (the piece may have left one of its slots). Nothing without a dropper.
    void Drop(Character* dropper, const glm::vec3& spawnForce) const;
    // The pickable at `point`, thrown with `spawnForce` (chests, breakables, statues).
    void Drop(const glm::vec3& point, const glm::vec3& spawnForce) const;
    // Spawns the pickable template from the pools at `point` (a copy outside the pools when the
    // pooled instance is not a registered pickable) and hands it this item, thrown with `forces`
    // [Units: world units per second]. Null when the item has no template, there is no game
    // manager, or the template holds no PickableItem.
    PickableItem* SpawnItem(const glm::vec3& point, const glm::vec3& forces) const;

    void Fields(engine::Binder& b);

private:
    std::string _name;
    std::string _icon;
    std::string _pickupMessage;
    bool _showParticleEffects = false;
    bool _floatEffect = true;
    engine::AssetRef<engine::Template> _pickableObject;
    PickableMeshShape _pickableMesh;
    engine::Material _pickableMaterial;
    bool _hasPickableMaterial = false;
    float _pickableScale = 1.0f;
    AudioData _pickupAudio;
};

inline std::span<const char* const> EnumNames(InventoryItem::type*) {
    static constexpr const char* names[] = {"Item", "Consumable", "Weapon", "Armor"};
    return names;
}
