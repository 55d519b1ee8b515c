#pragma once
// PickableItem: an item lying in the world — thrown out of a dying enemy, a chest, a broken object
// or a statue, it flies with a small bounce physics of its own, settles, then floats up and down
// until a character takes it, by walking into it (`_autoPickup`) or with the interact action.
//
// Composition (a pickable template): the root carries the PickableItem, a SphereCollider on the
// setup's interactable layer (the body: the interact sensor finds it, its radius keeps the
// pickable above the ground) and, for automatic pickup, a second SphereCollider that is a trigger
// (queries never find triggers, so a pickable taken by interaction needs the body). Its look is the first
// MeshFilter/MeshRenderer in its hierarchy (an item may replace their mesh and material).
//
// Life:
//  - set-up (once, at creation or at the first SetItem): finds the body, filter and renderer and
//    registers with the game manager's pickables;
//  - enabled: joins the managed update and — unless it is taken by touch (`_autoPickup`), which
//    would make the interact action take the attack button whenever coins lie near — the
//    interactables; it rests where it is, and despawns itself when the level generator builds a
//    new level (left-overs of the last level go);
//    disabled or destroyed: leaves both and stops listening;
//  - SetItem(item, forces, ...): with a non-zero force it is thrown (in flight), otherwise it is
//    shown at once (the glow of its equipment level under an equipment item, found by a ray down to
//    the terrain);
//  - flight, every physics step: gravity (engine gravity x the setup's gravity multiplier) adds to
//    the vertical velocity; falling, a ray down (this step's fall + the body's radius) against the
//    terrain finds the ground: the pickable is put on it (the radius above the hit) and bounces back
//    up with the setup's `_bounciness` until `_maxBounces` bounces are used, then it comes to rest
//    and is shown; otherwise it moves by velocity x step x (1 - `_forcesDrag`). A wall (the setup's
//    default obstacle layer) in the way of the horizontal move stops the horizontal velocity, and a
//    pickable that falls kFallDepth below where it was thrown is despawned;
//  - float, every frame at rest (items with their float effect): between the base + `_floatBottom`
//    and the base + `_floatTop`, a triangle wave of (time x `_floatSpeed`);
//  - taking it: refused while in flight and in the frame and step in which it got its item (a piece
//    dropped by equipping another cannot be taken back at once). Touch (with `_autoPickup`, by a
//    registered character, only the player with `_playerOnly`; also when such a character already
//    touches it as its flight ends): AutoPick — the item into the character's inventory, despawn.
//    Interact: Pick — the character's pick-up state, the item into its inventory, the item's
//    pickup message as a notification, despawn. A pickable without an item only despawns;
//  - DisplayInfo (the player's sensor, for each interactable in range): the item comparison card
//    (through WorldUi), except while in flight;
//  - Despawn: back to its pool (destroyed when it came from none), its glow too.
//
// Authored fields: "_autoPickup", "_playerOnly", "_item" (an InventoryItem; may be empty).
// Tuning from the setup: `_pickableSettings`, `_gravityMultiplier`, the terrain layer.
// Nothing allocates per frame or per step once warm.
#include <array>

#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/layer_mask.h"
#include "game/core/i_interactable.h"
#include "game/core/i_updateable.h"

namespace engine {
class Collider;
class MeshFilter;
class MeshRenderer;
class SphereCollider;
class Transform;
struct Material;
struct MeshParams;
}  // namespace engine
class Character;
class GameSetup;
class InventoryItem;

class PickableItem : public engine::Component, public IUpdateable, public IInteractable {
    QUILLO_COMPONENT(PickableItem)

public:
    // How far below its throw point a pickable may fall before it is taken away. [Units: world units]
    static constexpr float kFallDepth = 30.0f;

    PickableItem() = default;
    ~PickableItem() override;

    void Fields(engine::Binder& b) override;

    const InventoryItem* Item() const { return _item.Get(); }
    // The resting point the float effect moves around.
    const glm::vec3& Base() const { return _base; }
    bool InFlight() const { return _haveForces; }
    const glm::vec3& Velocity() const { return _velocity; }
    int Bounces() const { return _bounces; }
    bool AutoPickup() const { return _autoPickup; }
    bool PlayerOnly() const { return _playerOnly; }
    // The glow under an equipment item (null: none).
    engine::Transform* ParticlesInstance() const;
    void SetAutoPickup(bool autoPickup, bool playerOnly) {
        _autoPickup = autoPickup;
        _playerOnly = playerOnly;
    }

    void SetItem(const InventoryItem* item);
    void SetItem(const InventoryItem* item, const glm::vec3& forces);
    // `mesh` and `material` (either may be null: keep the template's) replace the look; the local
    // scale becomes (scale, scale, scale). [Units: forces world units / s]
    void SetItem(const InventoryItem* item, const glm::vec3& forces, const engine::MeshParams* mesh,
                 const engine::Material* material, float scale);

    // Taking it by interaction / by touch. True when it was taken (see above).
    virtual bool Pick(Character* picker);
    virtual bool AutoPick(Character* picker);
    // Whether it can be taken now (not in flight, not just given its item).
    bool Takeable() const;
    void Despawn();

    // ---- IInteractable ----
    void Interact(Character* interacter) override { Pick(interacter); }
    void AddInteractable() override;
    void RemoveInteractable() override;
    void DisplayInfo(Character* interacter) override;
    engine::GameObject* GetSceneObject() override { return gameObject(); }

    // ---- IUpdateable ----
    void AddUpdateable() override;
    void RemoveUpdateable() override;
    void ManagedUpdate() override;
    void ManagedFixedUpdate() override;

    void OnTriggerEnter(engine::Component* other) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Setup();
    void Visualize();
    void DespawnParticles();
    void Flight(const GameSetup& setup, float dt);
    void Land();
    // The character touching the trigger as the flight ends, or null.
    Character* TouchingCharacter();
    bool MayTake(const Character* picker) const;
    // The item into `picker`'s inventory (equipment the player takes counts in WorldTally).
    void GiveItem(Character& picker);
    void ListenToLevel();
    void StopListening();

    // ---- authored ----
    bool _autoPickup = false;
    bool _playerOnly = false;
    engine::AssetRef<InventoryItem> _item;

    // ---- run state ----
    engine::Handle<engine::SphereCollider> _collider;
    engine::Handle<engine::SphereCollider> _trigger;
    engine::Handle<engine::Transform> _particlesInstance;
    engine::Handle<engine::MeshFilter> _filter;
    engine::Handle<engine::MeshRenderer> _renderer;
    engine::Handle<engine::Component> _levelGenerator;  // whose new levels take this away
    glm::vec3 _base{0.0f};
    glm::vec3 _velocity{0.0f};
    float _throwHeight = 0.0f;
    bool _haveForces = false;
    int _bounces = 0;
    bool _setup = false;
    long long _itemFrame = -1;  // the frame and step in which the item was given
    long long _itemStep = -1;
    std::array<engine::Collider*, 4> _touching{};
};
