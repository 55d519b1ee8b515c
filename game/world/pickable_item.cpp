/*
 * Carries an item through the world from being thrown to being taken. SetItem either lays it down
 * or starts a flight, which ManagedFixedUpdate advances until Land ends it; at rest, ManagedUpdate
 * makes it float above `_base` and Visualize may put a glow under it. `_haveForces` separates the
 * two states: while it is set the item neither floats nor can be taken. Touch leads to AutoPick
 * and interaction to Pick, and both give the item before Despawn returns the object to its pool or
 * destroys it.
 */
#include "game/world/pickable_item.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/assets/template.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/core/game_setup.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/progression/equipment_item.h"
#include "game/progression/inventory.h"
#include "game/progression/inventory_item.h"
#include "game/world/world_tally.h"
#include "game/world/world_ui.h"

namespace {

const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr float kGroundProbe = 100.0f;  // [Units: world units] how far down the glow looks for ground
// Subscribing and unsubscribing must use the same tag, as it names this one subscription.
constexpr int kLevelTag = 0;

// 0 → 1 → 0 over a period of 2.
float TriangleWave(double t) {
    // For example, t = 0.5 and t = 1.5 both give 0.5, once on the way up and once on the way down.
    const double m = std::fmod(t, 2.0);
    return static_cast<float>(m <= 1.0 ? m : 2.0 - m);
}

// Interpolation of two points taken as vectors from the world origin: the direction turns along
// the arc between them and the length changes linearly.
glm::vec3 SlerpPoints(const glm::vec3& a, const glm::vec3& b, float t) {
    const float la = glm::length(a);
    const float lb = glm::length(b);
    // A point at the origin has no direction to turn, so the two are joined by a straight line.
    if (la < engine::math::kEpsilon || lb < engine::math::kEpsilon) return a + (b - a) * t;
    const glm::vec3 da = a / la;
    const glm::vec3 db = b / lb;
    // Rounding can push the dot product slightly past 1, where acos gives NaN.
    const float cosine = glm::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const float length = la + (lb - la) * t;
    // For nearly parallel directions the sine below is close to 0 and would be divided by; a
    // normalized straight blend is as good there.
    if (angle < 1e-4f) return glm::normalize(da + (db - da) * t) * length;
    const float s = std::sin(angle);
    // For example, at 90 degrees and t = 0.5 both weights are about 0.707, which again gives a
    // unit vector.
    const glm::vec3 direction = da * (std::sin((1.0f - t) * angle) / s) + db * (std::sin(t * angle) / s);
    return direction * length;
}

const GameSetup* CurrentSetup() {
    const GameManager* manager = GameManager::Instance();
    return manager && manager->HasSetup() ? &manager->Setup() : nullptr;
}

}  // namespace

PickableItem::~PickableItem() = default;

engine::Transform* PickableItem::ParticlesInstance() const { return _particlesInstance.Get(); }

void PickableItem::Fields(engine::Binder& b) {
    b("_autoPickup", _autoPickup);
    b("_playerOnly", _playerOnly);
    b("_item", _item);
}

// ---- life ----

void PickableItem::Setup() {
    // Runs once, from Awake or from SetItem, whichever comes first, so an item can be set before
    // Awake has found the components.
    if (_setup) return;
    _setup = true;
    engine::GameObject* self = gameObject();
    std::vector<engine::SphereCollider*> spheres;
    self->GetComponents<engine::SphereCollider>(spheres);
    for (engine::SphereCollider* sphere : spheres) {
        if (sphere->IsTrigger() && !_trigger) _trigger = sphere;
        if (!sphere->IsTrigger() && !_collider) _collider = sphere;
    }
    // With no solid sphere, the trigger supplies the radius that Flight uses to rest the item on
    // the ground.
    if (!_collider && _trigger) _collider = _trigger.Get();
    _filter = self->GetComponentInChildren<engine::MeshFilter>(true);
    _renderer = self->GetComponentInChildren<engine::MeshRenderer>(true);
    if (GameManager* manager = GameManager::Instance()) manager->AddPickable(this);
}

void PickableItem::Awake() { Setup(); }

void PickableItem::OnEnable() {
    AddUpdateable();
    AddInteractable();
    // A fallback for floating: Visualize replaces it with the ground point only when it finds
    // ground.
    _base = transform()->Position();
    ListenToLevel();
}

void PickableItem::Start() {
    // Shows an item that was authored in the field. A thrown one waits for Land, and a second call
    // after SetItem is harmless because Visualize removes the old glow first.
    if (Item() && !_haveForces) Visualize();
}

void PickableItem::OnDisable() {
    RemoveUpdateable();
    RemoveInteractable();
    StopListening();
}

void PickableItem::OnDestroy() {
    RemoveUpdateable();
    RemoveInteractable();
    StopListening();
    DespawnParticles();
}

void PickableItem::ListenToLevel() {
    // Dropping the earlier subscription first keeps repeated calls from leaving two behind.
    StopListening();
    auto* generator = LevelGeneration::LevelPrefabSticher::Instance();
    if (!generator) return;
    _levelGenerator = engine::Handle<engine::Component>(generator);
    // Once a new level has been generated, pickables left from the previous one remove themselves.
    generator->OnLevelGenerated().SubscribeOwned(this, kLevelTag, [this] { Despawn(); });
}

void PickableItem::StopListening() {
    // Unsubscribes from the generator that was remembered, not from the current instance, which
    // may be another by now. The handle is empty if that generator is gone.
    if (auto* generator = dynamic_cast<LevelGeneration::LevelPrefabSticher*>(_levelGenerator.Get()))
        generator->OnLevelGenerated().Unsubscribe(this, kLevelTag);
    _levelGenerator.Reset();
}

void PickableItem::AddUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->AddUpdateable(this);
}

void PickableItem::RemoveUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

void PickableItem::AddInteractable() {
    // Taken by touch alone: never offered to the interact action, which would otherwise take the
    // attack button whenever coins lie near.
    if (_autoPickup) return;
    if (GameManager* manager = GameManager::Instance()) manager->AddInteractable(this);
}

void PickableItem::RemoveInteractable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveInteractable(this);
}

// ---- the item ----

void PickableItem::SetItem(const InventoryItem* item) { SetItem(item, glm::vec3(0.0f), nullptr, nullptr, 1.0f); }

void PickableItem::SetItem(const InventoryItem* item, const glm::vec3& forces) {
    SetItem(item, forces, nullptr, nullptr, 1.0f);
}

void PickableItem::SetItem(const InventoryItem* item, const glm::vec3& forces, const engine::MeshParams* mesh,
                           const engine::Material* material, float scale) {
    Setup();
    _item.Set(item, {});
    // Frame and step are noted so that Takeable can refuse the item at the very moment it was set.
    _itemFrame = engine::Time::FrameCount();
    _itemStep = engine::Time::StepCount();
    // A force of exactly zero means that the item is laid down where it is; any other force throws
    // it.
    if (forces != glm::vec3(0.0f)) {
        _haveForces = true;
        _bounces = 0;
        _velocity = forces;
        // Flight measures from this height how far the item has dropped, to detect one that fell
        // out of the level.
        _throwHeight = transform()->Position().y;
    } else {
        _haveForces = false;
        _velocity = glm::vec3(0.0f);
        _base = transform()->Position();
        Visualize();
    }
    // A null mesh or material keeps the look the object already has.
    if (mesh)
        if (engine::MeshFilter* filter = _filter.Get()) filter->SetParams(*mesh);
    if (material)
        if (engine::MeshRenderer* renderer = _renderer.Get()) renderer->SetMaterial(*material);
    // Besides the look, this scales the radius that Flight and TouchingCharacter work with.
    transform()->SetLocalScale(glm::vec3(scale));
}

void PickableItem::DespawnParticles() {
    engine::Transform* glow = _particlesInstance.Get();
    // The handle is cleared before the glow goes, so a repeated call finds nothing to remove.
    _particlesInstance.Reset();
    if (!glow) return;
    GameManager* manager = GameManager::Instance();
    if (manager && manager->IsSpawnInstance(glow->gameObject()))
        manager->Despaw(glow);
    else
        engine::Destroy(glow->gameObject());
}

void PickableItem::Visualize() {
    // Only one glow may exist per item, so the old one goes even when the checks below show no new
    // one.
    DespawnParticles();
    const InventoryItem* item = Item();
    const GameSetup* setup = CurrentSetup();
    if (!item || !item->ShowParticleEffects() || !setup) return;
    engine::Scene* scene = gameObject()->Scene();
    engine::RaycastHit hit;
    // The ray starts one unit above the item, so it still meets the ground when the item lies on
    // it or slightly below.
    if (!engine::PhysicsWorld::Of(*scene).Raycast(transform()->Position() + kUp, kDown, kGroundProbe, hit,
                                                 setup->TerrainLayer()))
        return;
    // Items of every kind that get this far float from the ground point; only weapons and armor go
    // on to the glow.
    _base = hit.point;
    const InventoryItem::type kind = item->Type();
    if (kind != InventoryItem::type::Weapon && kind != InventoryItem::type::Armor) return;
    // The kind check above is what makes this cast valid.
    const GameSetup::EquipmentLevel* level = static_cast<const EquipmentItem*>(item)->EquipmentLevel(*setup);
    const engine::Template* glow = level ? level->PickableParticles().Get() : nullptr;
    if (GameManager* manager = GameManager::Instance(); manager && glow) _particlesInstance = manager->Spawn(glow, _base);
}

// ---- motion ----

void PickableItem::ManagedUpdate() {
    const InventoryItem* item = Item();
    const GameSetup* setup = CurrentSetup();
    if (!item || !item->FloatEffect() || _haveForces || !setup) return;
    const GameSetup::PickableSettings& s = setup->PickableSetting();
    // The period is 2 / FloatSpeed seconds: a speed of 0.5 takes 4 seconds up and down. Items
    // share one clock and so move in step.
    const float weight = TriangleWave(engine::Time::TimeSinceStart() * s.FloatSpeed());
    // Computed afresh from `_base` each frame, so errors do not add up; anything else that moves
    // the item must update `_base` too.
    transform()->SetPosition(SlerpPoints(_base + kUp * s.FloatBottom(), _base + kUp * s.FloatTop(), weight));
}

void PickableItem::ManagedFixedUpdate() {
    if (!_haveForces) return;
    if (const GameSetup* setup = CurrentSetup()) Flight(*setup, engine::Time::FixedDeltaTime());
}

void PickableItem::Flight(const GameSetup& setup, float dt) {
    const GameSetup::PickableSettings& s = setup.PickableSetting();
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(*gameObject()->Scene());
    engine::Transform* self = transform();
    // Drag shortens the distance moved, not the stored velocity. With a drag of 0.1, speed 5 and a
    // step of 0.02 s, the item moves 0.09 instead of 0.1.
    const float keep = 1.0f - s.ForcesDrag();
    const engine::SphereCollider* body = _collider.Get();
    const float radius = body ? body->Radius() * self->LossyScale().y : 0.0f;

    _velocity.y += physics.Gravity().y * dt * setup.GravityMultiplier();
    // Ground is looked for only on the way down, so a bounce that has just begun is not caught
    // again by the ground it leaves.
    if (_velocity.y < 0.0f) {
        const float step = std::fabs(_velocity.y * dt * keep);
        engine::RaycastHit hit;
        // Reaches one radius past this step's drop, so the ground is met before the sphere sinks
        // into it.
        if (physics.Raycast(self->Position(), kDown, step + radius, hit, setup.TerrainLayer())) {
            self->SetPosition(hit.point + kUp * radius);
            // With MaxBounces at 2, the first two contacts bounce and the third lands.
            if (_bounces < s.MaxBounces()) {
                ++_bounces;
                // For example, a fall at -6 with a bounciness of 0.5 goes back up at 3. The
                // sideways speed is kept, though this step makes no sideways move.
                _velocity.y = -_velocity.y * s.Bounciness();
            } else {
                Land();
            }
            return;
        }
    }

    glm::vec3 move = _velocity * dt * keep;
    const glm::vec3 flat(move.x, 0.0f, move.z);
    const float flatLength = glm::length(flat);
    engine::RaycastHit wall;
    if (flatLength > 0.0f &&
        physics.Raycast(self->Position(), flat, flatLength + radius, wall,
                        engine::LayerBit(setup.DefaultObstacleLayer().LayerIndex()))) {
        // Loot stays in the room it was thrown in.
        _velocity.x = _velocity.z = 0.0f;
        // Only the sideways part stops; the item goes on rising or falling along the wall.
        move.x = move.z = 0.0f;
    }
    self->SetPosition(self->Position() + move);
    // Without ground below, the item would fall forever, so a drop of more than kFallDepth below
    // the throw height removes it.
    if (self->Position().y < _throwHeight - kFallDepth) {
        _haveForces = false;
        Despawn();
    }
}

void PickableItem::Land() {
    _velocity = glm::vec3(0.0f);
    // Must be cleared before AutoPick below, because Takeable refuses an item in flight.
    _haveForces = false;
    _base = transform()->Position();
    Visualize();
    // A character already standing in the trigger was refused during the flight and causes no new
    // enter event, so the overlap is checked once here.
    if (_autoPickup)
        if (Character* touching = TouchingCharacter()) AutoPick(touching);
}

Character* PickableItem::TouchingCharacter() {
    const engine::SphereCollider* trigger = _trigger.Get();
    GameManager* manager = GameManager::Instance();
    const GameSetup* setup = CurrentSetup();
    if (!trigger || !manager || !setup) return nullptr;
    engine::LayerMask characters = 0;
    // Joins the teams' own layers into one mask, so the query returns only colliders on character
    // layers.
    for (const auto& team : setup->Teams()) characters |= engine::LayerBit(team.SelfLayer().LayerIndex());
    engine::Transform* self = transform();
    const glm::vec3 centre = self->TransformPoint(trigger->Center());
    const float radius = trigger->Radius() * self->LossyScale().y;
    // `_touching` is a member buffer; only its first `count` entries belong to this query.
    const int count = engine::PhysicsWorld::Of(*gameObject()->Scene()).OverlapSphere(centre, radius, _touching, characters);
    // Takes the first match in query order, not the nearest character.
    for (int i = 0; i < count; ++i)
        if (Character* character = manager->GetCharacter(_touching[static_cast<std::size_t>(i)]);
            character && MayTake(character))
            return character;
    return nullptr;
}

// ---- taking it ----

bool PickableItem::Takeable() const {
    if (_haveForces) return false;
    // Both counters must match to refuse, so a later physics step within the same frame may
    // already take the item.
    return !(engine::Time::FrameCount() == _itemFrame && engine::Time::StepCount() == _itemStep);
}

bool PickableItem::MayTake(const Character* picker) const {
    // Checked on the touch paths before AutoPick is called; AutoPick and Pick do not check it
    // themselves.
    if (!picker || picker->IsDead()) return false;
    if (!_playerOnly) return true;
    const GameManager* manager = GameManager::Instance();
    return manager && manager->Player() == picker;
}

void PickableItem::OnTriggerEnter(engine::Component* other) {
    // Items meant for interaction ignore touch, and so does a pickable that is disabled but still
    // receives trigger events.
    if (!_autoPickup || !IsActiveAndEnabled()) return;
    GameManager* manager = GameManager::Instance();
    Character* character = manager ? manager->GetCharacter(other) : nullptr;
    if (!character || !MayTake(character)) return;
    AutoPick(character);
}

void PickableItem::GiveItem(Character& picker) {
    const InventoryItem* item = Item();
    // Having no item is allowed: the pick still succeeds, which lets subclasses act on it without
    // giving anything.
    if (!item) return;
    if (item->PickupAudio().Clip().Get()) item->PickupAudio().Play(transform()->Position());
    picker.Inventory().AddItem(item);
    const InventoryItem::type kind = item->Type();
    const GameManager* manager = GameManager::Instance();
    if ((kind == InventoryItem::type::Weapon || kind == InventoryItem::type::Armor) && manager &&
        manager->Player() == &picker)
        ++WorldTally::Counts().itemsEquipped;
}

bool PickableItem::AutoPick(Character* picker) {
    if (!picker || !Takeable()) return false;
    GiveItem(*picker);
    // Comes last, because GiveItem still needs the item and the position for its sound.
    Despawn();
    return true;
}

bool PickableItem::Pick(Character* picker) {
    if (!picker || !Takeable()) return false;
    // Unlike AutoPick, a pick by interaction puts the character in its pick state and shows a
    // message.
    picker->SetPickState();
    GiveItem(*picker);
    if (const InventoryItem* item = Item()) WorldUi::ShowNotification(item->PickupMessage());
    Despawn();
    return true;
}

void PickableItem::DisplayInfo(Character* interacter) {
    if (_haveForces || !interacter) return;
    WorldUi::ShowItemComparison(*this, *interacter);
}

void PickableItem::Despawn() {
    // The glow is a separate object and would stay behind if only the pickable went.
    DespawnParticles();
    GameManager* manager = GameManager::Instance();
    if (manager && manager->IsSpawnInstance(gameObject()))
        manager->Despaw(gameObject());  // nothing when it is back in its pool already
    else
        engine::Destroy(gameObject());
}
