// Character: its life and setup, its stats, its movement operations and its managed loop, and the
// calls it forwards to the collaborators it owns (see character.h).
#include "game/characters/character.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/clip_player.h"
#include "engine/anim/clip_state.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/character_data.h"
#include "game/characters/character_model.h"
#include "game/characters/generic_health.h"
#include "game/characters/health.h"
#include "game/characters/player_controller.h"
#include "game/characters/unit_health.h"
#include "game/core/effects/effects_service.h"
#include "game/core/game_manager.h"
#include "game/core/game_setup.h"
#include "game/fight/beam_instance.h"
#include "game/fight/move.h"
#include "game/fight/projectile_instance.h"
#include "game/progression/armor_item.h"
#include "game/progression/inventory.h"
#include "game/progression/skill_instance.h"
#include "game/progression/weapon_item.h"

namespace {

const glm::vec3 kDown{0.0f, -1.0f, 0.0f};
const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// Attack markers playing at once on one hand, and projectiles in flight per shooter, held without
// growing.
constexpr std::size_t kAttackMarkerRoom = 2;
constexpr std::size_t kProjectileRoom = 4;

// A direct child named `name` of `parent`, made when there is none (a copy of a live character
// already carries the points its original made). Placed at `position`.
engine::GameObject* ChildPoint(engine::Transform* parent, const char* name, const glm::vec3& position) {
    // Looks at direct children alone, so a point of the same name deeper in the hierarchy is not
    // taken over and a new child is made instead.
    for (engine::Transform* child : parent->Children())
        if (child->gameObject()->Name() == name) {
            child->SetPosition(position);
            return child->gameObject();
        }
    engine::GameObject* point = parent->gameObject()->Scene()->CreateObject(name, parent);
    point->transform()->SetPosition(position);
    return point;
}

}  // namespace

// (Inside Character, `Move` is the walk operation.)
using MoveAsset = Tolvern::FightSystem::Move;

// ---- nested records ----

void Character::EquipmentSet::Fields(engine::Binder& b) {
    b("_weapon", _weapon);
    b("_shoulder", _shoulder);
    b("_gauntlet", _gauntlet);
    b("_leg", _leg);
}

// Hands over each asset together with the path it was set with, so the copy can still name where
// its pieces came from.
void Character::EquipmentSet::CopyFrom(const EquipmentSet& other) {
    _weapon.Set(other._weapon.Get(), other._weapon.Path());
    _shoulder.Set(other._shoulder.Get(), other._shoulder.Path());
    _gauntlet.Set(other._gauntlet.Get(), other._gauntlet.Path());
    _leg.Set(other._leg.Get(), other._leg.Path());
}

// ---- construction ----

Character::Character()
    : _moveInstance(std::make_unique<MoveInstanceType>(*this)), _inventory(std::make_unique<::Inventory>(this)) {}

Character::~Character() = default;

// The body parts, the weapon holder and the skin are bound straight into the appearance
// collaborator, which holds them; the other keys fill members of the character itself.
void Character::Fields(engine::Binder& b) {
    b("_data", _data);
    b("_defaultEquipment", _defaultEquipment);
    b("_bodyParts", _appearance.AuthoredBodyParts());
    b("_weaponHolder", _appearance.AuthoredWeaponHolder());
    b("_shieldObject", _shieldObject);
    b("_deathDespawnTimer", _deathDespawnTimer);
    b("_collisionSettings", _collisionSettings);
    b("_invincibility", _invincibility);
    b("_flasher", _flasher);
    b("_shadowSize", _shadowSize);
    b("_bloodSize", _bloodSize);
    b("_spawnBlood", _spawnBlood);
    b("_bloodColor", _bloodColor);
    b("_skin", _appearance.AuthoredModel());
    b("_leader", _leader);
    b("_deathDeactivationDelay", _deathDeactivationDelay);
    b("_autoTarget", _autoTarget);
    b.RequireRange("_deathDeactivationDelay", _deathDeactivationDelay, 0.0f, 1000.0f);
}

// Null without a game manager and also while the manager has no setup yet, so callers must test
// the result before using a layer, a team or a death type from it.
const GameSetup* Character::Setup() const {
    const GameManager* manager = GameManager::Instance();
    return manager && manager->HasSetup() ? &manager->Setup() : nullptr;
}

bool Character::Paused() const {
    const GameManager* manager = GameManager::Instance();
    return manager && manager->GamePaused();
}

// A character without a health component counts as alive.
bool Character::IsDead() const {
    const ::Health* health = _health.Get();
    return health && health->Dead();
}

CharacterModel* Character::Skin() const { return _appearance.Model(); }

// The component is looked up from the leader's object on each call, so the answer turns null once
// that object is gone or carries no Character.
Character* Character::Leader() const {
    engine::GameObject* leader = _leader.Get();
    return leader ? leader->GetComponent<Character>() : nullptr;
}

// The order matters: the body and collider are found before the collision settings are set up from
// them, the health exists before UpdateStats passes it the totals, and the collision settings are
// ready before CreateBodyPoints reads the radius and heights. Team, equipment and registration
// with the manager wait for Start.
void Character::Awake() {
    engine::GameObject* self = gameObject();
    _body = self->GetComponent<engine::Rigidbody>();
    _characterCollider = self->GetComponent<engine::CapsuleCollider>();
    _appearance.Bind(*self);
    _finalDeathType = 0;
    SetupHealth();
    _collisionSettings.Setup(transform(), _body.Get(), _characterCollider.Get());
    if (engine::ClipPlayer* player = _appearance.Player()) player->SetDefaultWrapMode(engine::WrapMode::Default);
    CreateBodyPoints();

    _overallStats = CharacterStats();
    UpdateStats();

    const CharacterData* data = Data();
    if (data)
        _moves.SetSlots(data->Attack1().Get(), data->Attack2().Get(), data->Attack3().Get(), data->Attack4().Get());
    else
        _moves.SetSlots(nullptr, nullptr, nullptr, nullptr);
    if (data) {
        _footSteps.SetFrames(data->FootStepsFrames());
        _invincibility.SetTime(data->InvincibilityTime(), false);
    }
    _deathDespawnTimer.Reset();
    _motion.previousPlaformedPoint = transform()->Position();
}

// Places the helper points from the capsule. Example, unrotated and unscaled at the origin: a
// capsule of height 2 centred at (0, 1, 0) puts BodyCenter at y = 1 and BodyBottom at y = 1 - 2 x
// 0.5 = 0. Without a capsule both points sit at the character's own position.
void Character::CreateBodyPoints() {
    engine::Transform* self = transform();
    const glm::vec3 origin = self->Position();
    const engine::CapsuleCollider* capsule = _characterCollider.Get();
    const glm::vec3 centre = capsule ? self->TransformVector(capsule->Center()) : glm::vec3(0.0f);
    const float height = capsule ? capsule->Height() : 0.0f;
    _bodyCenter = ChildPoint(self, "BodyCenter", origin + centre)->transform();
    _bodyBottom = ChildPoint(self, "BodyBottom", origin + centre + kDown * height * 0.5f)->transform();

    // The push-out capsule: a little wider and taller than the character's, never collided with —
    // only measured against (and on layer 0, which no query of the game selects).
    const float radius = _collisionSettings.Radius();
    // The point is set a quarter of the step height below the body centre, and the collider's own
    // centre is 0.1 above the point. With a step height of 0.4 and no scaling the two cancel out,
    // and the push-out capsule is level with the body centre.
    engine::GameObject* push = ChildPoint(self, "PhysicsCollider",
                                          _bodyCenter->Position() + kDown * _collisionSettings.StepHeight() * 0.25f);
    auto* collider = push->GetComponent<engine::CapsuleCollider>();
    // A point taken over from a copied character may already carry its collider; adding another
    // would leave two on the same object.
    if (!collider) collider = push->AddComponent<engine::CapsuleCollider>();
    collider->SetRadius(radius * 1.1f);
    collider->SetHeight(_collisionSettings.Height() + radius);
    collider->SetCenter(glm::vec3(0.0f, 0.1f, 0.0f));
    collider->SetEnabled(false);
    _physicsCollider = collider;
}

// Runs after Awake and ends in Respawn, so the first life goes through the same steps as the later
// ones. The clips and the ground and obstacle layers have to be in place by then.
void Character::Start() {
    SetupGeneralAnimations();
    if (const GameSetup* setup = Setup()) {
        _groundLayer = setup->TerrainLayer();
        _collisionLayer = setup->ObstacleLayer();
    }
    // A team given before Start is kept; the data's default is only for a character nobody has
    // assigned.
    if (!_teamSet && Data()) SetTeam(Data()->DefaultTeam());
    // The authored leader goes through SetLeader so that the flag and the team follow from it.
    // This comes after the default team and therefore replaces it.
    if (Character* leader = Leader()) SetLeader(leader);
    // Attack markers are parented to the weapon hand while they play: their room is made now, not
    // mid-fight.
    engine::Transform* holder = _appearance.WeaponHolder() ? _appearance.WeaponHolder() : transform();
    holder->ReserveChildren(holder->ChildCount() + kAttackMarkerRoom);
    _projectiles.Reserve(kProjectileRoom);
    Respawn();
}

// Before the first Respawn this does nothing, because Start registers the character itself. Later
// it puts back the registration that OnDisable took away.
void Character::OnEnable() {
    if (_spawned) AddUpdateable();
}

void Character::OnDisable() {
    RemoveUpdateable();
    // Nothing ticks its projectiles and beams while it is inactive: end them rather than leave their
    // visuals hanging in the air.
    _projectiles.EndAll();
}

// Undoes both registrations with the manager. OnDisable drops just the update entry, so an
// inactive character stays in the manager's character list until it is removed here.
void Character::OnDestroy() {
    RemoveUpdateable();
    // A move cut short by the destruction ends here: its spell indicator goes back to the pool.
    if (MoveExecuting()) _moveInstance->Cancel();
    _projectiles.EndAll();
    if (GameManager* manager = GameManager::Instance()) manager->RemoveCharacter(this, _characterCollider.Get());
    _skills.Clear();
}

// ---- lifecycle ----

void Character::SetupHealth() {
    // Guards the subscription below: a second pass would make BreakShield run twice for one break.
    if (_setupHealth) return;
    _setupHealth = true;
    engine::GameObject* self = gameObject();
    ::Health* health = self->GetComponent<::Health>();
    const CharacterData* data = Data();
    if (!health) {
        if (data && data->HealthType() == CharacterData::healthType::Units)
            health = self->AddComponent<UnitHealth>();
        else
            health = self->AddComponent<GenericHealth>();
    }
    health->SetCharacter(this);
    if (data && data->ShieldType() == CharacterData::shieldType::SecondaryHealthUnits) health->SetupShieldInUnits(true);
    health->OnShieldBreak.SubscribeOwned(this, 0, [this] { BreakShield(); });
    _health = health;
}

// The part shared by Respawn and Revive. The stats are rebuilt first, so that the health is
// restored from the current totals and not from those of the last life. State, death timers and
// slice flags are cleared too, since a leftover one would carry the old death into the new life.
void Character::RestoreBody() {
    UpdateStats();
    if (::Health* health = _health.Get()) {
        health->SetStats(_overallStats);
        health->RestoreStats();
        ActivateShield(health->HaveShield());
    }
    if (engine::CapsuleCollider* collider = _characterCollider.Get()) collider->SetEnabled(true);
    if (engine::Rigidbody* body = _body.Get()) body->SetDetectCollisions(true);
    _motion.moveInput = glm::vec2(0.0f);
    _freezePhysics = 0.0f;
    _state = state::Idle;
    _deadGroundTime = 0.0f;
    _deadTime = 0.0f;
    _sliced = false;
    _sliceComplete = false;
    _deathHandled = false;
}

// Starts a fresh life. The inventory is emptied before the default equipment goes in, so nothing
// from the last life stays worn, and the body is restored after that, so the health is filled with
// the equipment's boosts counted. OnSpawn comes last, when listeners can read a finished
// character.
void Character::Respawn() {
    if (GameManager* manager = GameManager::Instance()) manager->AddCharacter(this, _characterCollider.Get());
    // From here on OnEnable may register the character again by itself.
    _spawned = true;
    // A pooled character comes back somewhere else.
    _hasGroundedPoint = false;
    AddUpdateable();
    ClearInventory();
    SetEquipmentSet(_defaultEquipment);
    RestoreBody();
    _deathDespawnTimer.Reset();
    if (!_teamSet && Data()) SetTeam(Data()->DefaultTeam());
    _appearance.RestoreScale();
    ResetForces();
    _motion.gravityEnabled = true;
    _motion.dragEnabled = true;
    _motion.previousPlaformedPoint = transform()->Position();
    OnSpawn.Raise();
}

// Continues the current life where Respawn starts a new one: the inventory and its boosts stay,
// the team is not looked at and OnSpawn is not raised.
void Character::Revive() {
    // A player left on the game-over screen can have been deactivated by its despawn timer; coming
    // back invisible and intangible would leave the game unplayable.
    if (!gameObject()->ActiveSelf()) gameObject()->SetActive(true);
    if (GameManager* manager = GameManager::Instance()) manager->AddCharacter(this, _characterCollider.Get());
    _spawned = true;
    AddUpdateable();
    RestoreBody();
    _appearance.RestoreScale();
    ResetForces();
    _motion.gravityEnabled = true;
    _motion.dragEnabled = true;
}

// Switches off the components that drive the character but leaves the object itself active.
void Character::Deactivate() {
    SetEnabled(false);
    // The controllers and the navigation agent by their registered names: this layer comes before
    // the controllers' own.
    engine::GameObject* self = gameObject();
    for (std::size_t i = 0; i < self->ComponentCount(); ++i) {
        engine::Component* c = self->ComponentAt(i);
        const std::string_view type = c->TypeName();
        // The comparison is with the exact registered name, so a controller registered under a
        // different name keeps running; renaming one of these types means changing this line as
        // well.
        if (type == "PlayerController" || type == "AiController" || type == "NavMeshAgent") c->SetEnabled(false);
    }
}

// Sets the object's layer to the team's own and the hit layer, which is handed to projectiles, to
// the layer of its targets.
void Character::SetTeam(const Tolvern::FightSystem::TeamSettingsReference& team) {
    const GameSetup* setup = Setup();
    const int index = team.Index();
    // An index outside the setup's teams, or a missing setup, changes nothing. The team then still
    // counts as not set, so Start or the next Respawn tries the data's default again.
    if (!setup || index < 0 || static_cast<std::size_t>(index) >= setup->Teams().size()) return;
    _team = team;
    _hasTeam = true;
    _teamSet = true;
    const Tolvern::FightSystem::TeamSettings& settings = setup->GetTeam(index);
    gameObject()->SetLayer(settings.SelfLayer().LayerIndex());
    _hitsLayer = settings.TargetsLayer();
}

// Follows the default team in the leader's data, not a team the leader was given later. With null
// the character goes back to its own default team; a leader without data leaves the team as it is.
void Character::SetLeader(Character* leader) {
    _leader.Set(leader ? leader->gameObject() : nullptr);
    _haveLeader = leader != nullptr;
    const CharacterData* data = leader ? leader->Data() : Data();
    if (data) SetTeam(data->DefaultTeam());
}

void Character::SetEquipmentSet(const EquipmentSet& set) {
    (void)set;
    ::Inventory& inventory = *_inventory;
    inventory.AddItem(_defaultEquipment.Weapon().Get());
    inventory.AddItem(_defaultEquipment.Shoulder().Get());
    inventory.AddItem(_defaultEquipment.Gauntlet().Get());
    inventory.AddItem(_defaultEquipment.Leg().Get());
}

void Character::ClearInventory() {
    _inventory->Clear();
    // The weapon that was worn is not shown any more (its stance goes with it).
    if (_appearance.HeldItem())
        SetEquipmentVisual(nullptr, equipmentVisualType::Weapon, glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, 0);
}

void Character::ActivateShield(bool active) {
    if (engine::GameObject* shield = _shieldObject.Get()) shield->SetActive(active);
}

void Character::BreakShield() {
    // The break effect itself comes with the hit that broke it (EffectsService::HitEffect).
    if (engine::GameObject* shield = _shieldObject.Get()) shield->SetActive(false);
}

// ---- stats ----

void Character::UpdateStats() {
    // The total is rebuilt from zero on each call, so calling twice is harmless. Example: 100
    // health from the data, 20 from the weapon and 10 extra give 130 after the first call and 130
    // again after the second.
    _overallStats.ResetStats();
    // The result of + is dropped here and below: the operator is used as an in-place add to its
    // left side.
    if (const CharacterData* data = Data()) _overallStats + data->Stats();
    const ::Inventory& inventory = *_inventory;
    if (const WeaponItem* weapon = inventory.Weapon()) _overallStats + weapon->StatsBoost();
    if (const ArmorItem* shoulder = inventory.Shoulder()) _overallStats + shoulder->StatsBoost();
    if (const ArmorItem* gauntlet = inventory.Gauntlet()) _overallStats + gauntlet->StatsBoost();
    if (const ArmorItem* leg = inventory.Leg()) _overallStats + leg->StatsBoost();
    _overallStats + _extraStats;
    if (::Health* health = _health.Get()) health->SetStats(_overallStats);
    // Raised on each rebuild, whether or not a value changed. A listener that changes the stats
    // from here enters this method again.
    OnStatsUpdated.Raise();
}

// Replaces the extra share alone; what comes from the data and the equipment is added again by
// UpdateStats.
void Character::SetStats(const CharacterStats& stats) {
    _extraStats.ResetStats();
    _extraStats + stats;
    UpdateStats();
}

// Adds to the extra share, which outlives equipment changes and respawns until SetStats or
// RemoveStats changes it.
void Character::AddStats(const CharacterStats& stats) {
    _extraStats + stats;
    UpdateStats();
}

// The stats go in first, so that the healing happens with the new totals already passed to the
// health. A boost of zero or negative health heals nothing.
void Character::AddStats(const CharacterStats& stats, bool heal) {
    AddStats(stats);
    if (heal && stats.Health() > 0.0f)
        if (::Health* health = _health.Get()) health->Heal(stats.Health());
}

// The counterpart of AddStats: it expects the same values that were added, and gives back none of
// the health already healed or lost.
void Character::RemoveStats(const CharacterStats& stats) {
    _extraStats.RemoveStats(stats);
    UpdateStats();
}

// ---- model and equipment (CharacterSkin) ----

void Character::SetupGeneralAnimations() { _appearance.RegisterClips(Data(), Setup(), *this); }

void Character::RefreshAnimation() { _appearance.Refresh(*this); }

void Character::SetSkin(const engine::Template* model) {
    // A new model brings its own clip player, so the general clips are registered again, but only
    // when the model was really replaced.
    if (_appearance.Replace(model, *gameObject())) SetupGeneralAnimations();
}

// The type decides just whether the item is held as a weapon. The stance is applied and
// OnSetStance raised for the other types too.
void Character::SetEquipmentVisual(engine::GameObject* item, equipmentVisualType type, const glm::vec3& positionOffset,
                                   const glm::vec3& rotationOffset, float scale, int stance) {
    _appearance.ShowItem(item, type == equipmentVisualType::Weapon, positionOffset, rotationOffset, scale);
    ApplyStance(stance);
    OnSetStance.Raise();
}

void Character::ApplyStance(int stance) {
    using Names = GameSetup::AnimationSettings;
    const CharacterData* data = Data();
    // Stances count from 1; 0 or less, or data without overrides, means the default set.
    if (data && stance > 0 && !data->OverrideStances().empty()) {
        const std::size_t last = data->OverrideStances().size() - 1;
        // A stance beyond the list uses the last override. With three overrides stance 2 takes
        // index 1, and stance 7 takes min(6, 2) = 2.
        const OverrideStance& chosen = data->OverrideStances()[std::min(static_cast<std::size_t>(stance - 1), last)];
        // An override may leave a clip out; whatever is registered under that name then stays in
        // use.
        if (chosen.IdleAnimation().HasClip()) _appearance.AddClip(chosen.IdleAnimation(), Names::Idle);
        if (chosen.WalkAnimation().HasClip()) _appearance.AddClip(chosen.WalkAnimation(), Names::Walk);
        if (const MoveAsset* attack = chosen.Attack1().Get()) {
            _appearance.AddMoveClips(attack);
            _moves.SetFirst(attack);
        } else {
            // Without an attack of its own the stance gets the data's first attack, so that the
            // attack of the stance before it does not linger in the slot.
            _moves.SetFirst(data->Attack1().Get());
        }
        // Footstep frames belong to a walk clip; an override that lists none uses those of the
        // data.
        _footSteps.SetFrames(chosen.FootStepsFrames().empty() ? data->FootStepsFrames() : chosen.FootStepsFrames());
    } else if (data) {
        // Puts the data's clips back under the same names an override used, so the locomotion code
        // can go on asking for Idle and Walk without knowing the stance.
        _appearance.AddClip(data->IdleAnimation(), Names::Idle);
        _appearance.AddClip(data->WalkAnimation(), Names::Walk);
        _moves.SetFirst(data->Attack1().Get());
        _footSteps.SetFrames(data->FootStepsFrames());
    }
}

void Character::CrossFadeMoveAnimation(const MoveAsset* move) { _appearance.CrossFadeMove(move); }

// ---- moves (CharacterMoves) ----

const MoveAsset* Character::GetMove(inputType input) const { return _moves.GetMove(input, Data()); }

int Character::GetAttackInput(const MoveAsset* move) const { return _moves.GetAttackInput(move); }

// An input of 0 stands for a move that is in none of the slots.
bool Character::HaveMove(const MoveAsset* move) const { return GetAttackInput(move) != 0; }

void Character::AddAttackMove(const MoveAsset* move) {
    // With no free slot the move is dropped, and no event is raised.
    if (const int slot = _moves.FirstFreeSlot(); slot >= 0) SetAttackMove(move, slot);
}

void Character::SetAttackMove(const MoveAsset* move, int id) {
    // A refused slot leaves the clips alone and raises nothing, so listeners hear only of moves
    // that were really set.
    if (!_moves.SetAttackMove(move, id)) return;
    _appearance.AddMoveClips(move);
    OnSetAttackMove.Raise(move);
}

void Character::SetAttackMoves(const MoveAsset* move1, const MoveAsset* move2, const MoveAsset* move3) {
    // Sets three slots at once and, unlike SetAttackMove, raises no OnSetAttackMove.
    _moves.SetAttackMoves(move1, move2, move3);
    _appearance.AddMoveClips(move1);
    _appearance.AddMoveClips(move2);
    _appearance.AddMoveClips(move3);
}

void Character::ClearAttackMoves() { _moves.ClearAttackMoves(); }

const Character::Cooldown* Character::GetMoveCooldown(const MoveAsset* move) const {
    return _moves.GetMoveCooldown(move);
}

bool Character::MoveIsReady(const MoveAsset* move) const { return _moves.MoveIsReady(move); }

void Character::StartMoveCooldown(const MoveAsset* move, float seconds) { _moves.StartMoveCooldown(move, seconds); }

// ---- the running move ----
// Without a running move walking and turning are free, turning is gradual at the plain speed and
// character collision is on.

bool Character::MoveExecuting() const { return _moveInstance && _moveInstance->Executing(); }
bool Character::MoveAllowsMovement() const { return !MoveExecuting() || _moveInstance->CanMove(); }
bool Character::MoveAllowsRotation() const { return !MoveExecuting() || _moveInstance->CanRotate(); }

bool Character::MoveRotationInstant() const {
    const MoveAsset* move = MoveExecuting() ? _moveInstance->CurrentMove() : nullptr;
    return move && move->Rotation().Instant();
}

float Character::MoveRotationSpeed() const {
    const MoveAsset* move = MoveExecuting() ? _moveInstance->CurrentMove() : nullptr;
    return move ? move->Rotation().Speed() : 1.0f;
}

bool Character::MoveDisablesCharacterCollision() const {
    const MoveAsset* move = MoveExecuting() ? _moveInstance->CurrentMove() : nullptr;
    return move && move->DisableCharacterCollision();
}

// ---- skills (CharacterSkills) ----

void Character::AddSkill(const Skill* skill, float lifeTime) { _skills.Add(*this, skill, lifeTime); }

void Character::RemoveSkill(const Skill* skill) { _skills.Remove(skill); }

bool Character::HaveSkill(const Skill* skill) const { return _skills.Have(skill); }

// ---- projectiles and beams (CharacterProjectiles) ----

Character::ProjectileInstance* Character::FireProjectile(const ProjectileFrameData& data,
                                                         const DeathTypeReference& deathType, float sliceChance) {
    // The hit buffers are the ones MovementRoutine lends to the movement step, so what a query
    // leaves in them lasts only until the next query of this character.
    return _projectiles.Fire(*this, data, deathType, sliceChance, _collisionHits, _overlapHits, _hitsLayer);
}

Character::ProjectileInstance* Character::FireProjectile(const ProjectileFrameData& data,
                                                         const DeathTypeReference& deathType, float sliceChance,
                                                         const glm::vec3& spawnPoint) {
    return _projectiles.Fire(*this, data, deathType, sliceChance, _collisionHits, _overlapHits, _hitsLayer,
                             spawnPoint);
}

void Character::AddProjectile(ProjectileInstance* projectile) { _projectiles.AddProjectile(projectile); }

void Character::RemoveProjectile(ProjectileInstance* projectile) { _projectiles.RemoveProjectile(projectile); }

// Ownership passes to the projectiles collaborator; the raw pointer given to RemoveBeam only names
// the beam to drop.
void Character::AddBeam(std::unique_ptr<BeamInstance> beam) { _projectiles.AddBeam(std::move(beam)); }

void Character::RemoveBeam(BeamInstance* beam) { _projectiles.RemoveBeam(beam); }

std::size_t Character::BeamCount() const { return _projectiles.BeamCount(); }

// ---- movement ----

void Character::Move(const glm::vec2& direction) {
    // Stun, a pickup and death block both walking and turning.
    if (Stunned() || _state == state::Pickingup || IsDead()) return;
    const bool executing = MoveExecuting();
    const bool allowsMovement = !executing || MoveAllowsMovement();
    // Turning and walking are judged apart, so a move may allow one without the other. A zero
    // direction has no heading and leaves the rotation alone.
    if ((!executing || MoveAllowsRotation()) && direction != glm::vec2(0.0f)) {
        // The input is a direction on the ground: its x is world x and its y is world z, so (0, 1)
        // faces along +z.
        const glm::quat target = engine::math::LookRotation(glm::vec3(direction.x, 0.0f, direction.y));
        const bool instant = executing && MoveRotationInstant();
        const float multiplier = executing ? MoveRotationSpeed() : 1.0f;
        SetRotation(target, instant, multiplier, false);
    }
    // Nothing moves here: the input is stored for the next movement step and for the walk
    // animation. A move that forbids walking stores zero, which stops input given before it began.
    _motion.moveInput = allowsMovement ? direction : glm::vec2(0.0f);
}

// The one place that writes the facing. A forced turn ignores stun, death and the running move; an
// unforced one is refused during a move only when that move forbids walking and turning alike.
void Character::SetRotation(const glm::quat& rotation, bool instant, float speedMultiplier, bool forced) {
    if (!forced) {
        if (Stunned() || IsDead()) return;
        if (MoveExecuting() && !MoveAllowsMovement() && !MoveAllowsRotation()) return;
    }
    engine::Transform* self = transform();
    glm::quat result = rotation;
    if (!instant) {
        const float speed = _overallStats.RotationSpeed();
        // Turns by a share of the angle that is left, not by a fixed angle. With a rotation speed
        // of 10, a delta of 0.02 and a multiplier of 1 the share is 0.2, so 90 degrees shrink to
        // 72 and then to 57.6: fast at first, slower near the target.
        result = engine::math::Slerp(self->Rotation(), rotation, speed * engine::Time::Delta() * speedMultiplier);
    }
    // Characters stand upright: only the turn about the vertical axis is kept.
    const glm::vec3 forward = result * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 flat(forward.x, 0.0f, forward.z);
    // A result that points straight up or down has no heading on the ground; the current facing is
    // kept rather than built from a near-zero vector.
    if (glm::dot(flat, flat) < 1e-12f) return;
    self->SetRotation(engine::math::LookRotation(flat));
}

void Character::LookAt(const glm::vec3& point) {
    if (MoveExecuting())
        LookAt(point, MoveRotationInstant(), MoveRotationSpeed(), false);
    else
        LookAt(point, false, 1.0f, false);
}

void Character::LookAt(const glm::vec3& point, bool instant, float speed, bool forced) {
    if (!forced) {
        // Stricter than SetRotation: a body in the air does not turn towards a point unless
        // forced.
        if (Stunned() || IsDead() || !_motion.grounded) return;
        if (MoveExecuting() && !MoveAllowsMovement() && !MoveAllowsRotation()) return;
    }
    const glm::vec3 d = engine::math::SafeNormalize(point - transform()->Position());
    // A point exactly above, below or at the character gives no direction to turn to.
    if (d.x == 0.0f && d.z == 0.0f) return;
    SetRotation(engine::math::LookRotation(glm::vec3(d.x, 0.0f, d.z)), instant, speed, forced);
}

glm::vec2 Character::GetMoveInput(const glm::vec3& point) const {
    if (Stunned() || IsDead()) return glm::vec2(0.0f);
    const glm::vec3 d = point - transform()->Position();
    // Height is ignored, so the result can go straight into Move. From the origin the point (3, 5,
    // 4) gives (3, 4) / 5 = (0.6, 0.8).
    return engine::math::SafeNormalize(glm::vec2(d.x, d.z));
}

void Character::TeleportBody(const glm::vec3& point) {
    // Tells FallRecovery to forget the last grounded point, which belongs to the place the body
    // has just left.
    _motion.teleported = true;
    transform()->SetPosition(point);
    if (engine::Rigidbody* body = _body.Get()) {
        body->SetPosition(point);
        // A move by position still pending from this step would otherwise undo the teleport.
        body->MovePosition(point);
    }
}

// Overwrites what is pending: of two calls before the same movement step the last one counts.
void Character::MoveBody(const glm::vec3& displacement) { _motion.extraBodyMovement = displacement; }

// Replaces the pending force; two calls before a step do not add up.
void Character::AddForces(const glm::vec3& force) { _motion.extraForce = force; }

// Clears the pending force and the velocity, but not the walk input or a displacement set by
// MoveBody.
void Character::ResetForces() {
    _motion.extraForce = glm::vec3(0.0f);
    _motion.velocity = glm::vec3(0.0f);
}

void Character::ActivateGravity(bool enabled) {
    _motion.gravityEnabled = enabled;
    // The fall or rise gathered so far is dropped, as it would otherwise carry on with no gravity
    // to change it. Horizontal velocity stays.
    if (!enabled) _motion.velocity.y = 0.0f;
}

void Character::ActivateDrag(bool enabled) { _motion.dragEnabled = enabled; }

void Character::Drag() {
    const GameManager* manager = GameManager::Instance();
    // The setup's global drag multiplies the character's own: a drag of 5 with a global 0.5 works
    // as 2.5. Without a manager the factor is 1.
    const float global = manager ? manager->Setup().GlobalDrag() : 1.0f;
    CharacterMovement::Drag(_motion, _overallStats.MovementDrag() * global, engine::Time::FixedDeltaTime());
}

// Collects what the movement step needs into two local structs, lets CharacterMovement work out
// the new position and applies it. The structs only borrow pointers and the hit buffers, so the
// step must not keep them.
void Character::MovementRoutine() {
    if (DeadStatic()) return;
    GameManager* manager = GameManager::Instance();
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(*gameObject()->Scene());

    CharacterMovementWorld world;
    world.world = &physics;
    world.groundLayer = _groundLayer;
    world.collisionLayer = _collisionLayer;
    world.ownCollider = _characterCollider.Get();
    world.physicsCollider = _physicsCollider.Get();
    world.disableCharacterCollision = MoveExecuting() && MoveDisablesCharacterCollision();
    world.characters = manager;
    world.hits = _collisionHits;
    world.overlaps = _overlapHits;

    CharacterMovementTuning tuning;
    tuning.stepTime = engine::Time::FixedDeltaTime();
    tuning.gravity = physics.Gravity().y;
    // Without a manager the gravity multiplier and maximum keep the defaults of the tuning struct.
    if (manager) {
        tuning.gravityMultiplier = manager->Setup().GravityMultiplier();
        tuning.maximumGravity = manager->Setup().MaximumGravity();
    }
    tuning.forwardSpeed = _overallStats.ForwardSpeed();

    engine::Rigidbody* body = _body.Get();
    // With a rigidbody its position is the one that counts, both as the start and for the result;
    // the transform stands in when there is none.
    const glm::vec3 start = body ? body->Position() : transform()->Position();
    glm::vec3 final(0.0f);
    // When the step reports no result the body is left where it is.
    if (!CharacterMovement::Step(_motion, _collisionSettings, start, tuning, world, final)) return;
    if (body)
        body->MovePosition(final);
    else
        transform()->SetPosition(final);
}

void Character::FootSteps() {
    if (!Data() || Stunned() || IsDead()) return;
    const engine::ClipPlayer* player = _appearance.Player();
    const engine::ClipState* clip = player ? player->CurrentClip() : nullptr;
    // Uses the same 0.01 threshold as the walk animation, so that input too small to show walking
    // makes no footsteps either.
    if (!_footSteps.Step(glm::length(_motion.moveInput) > 0.01f, clip)) return;
    if (const GameManager* manager = GameManager::Instance())
        manager->AudioSettings().FootSteps().Play(transform()->Position());
}

// ---- other ----

void Character::SetPickState() {
    if (Stunned() || MoveExecuting()) return;
    // The state ends with the pickup clip: without one the character would stay in it for good,
    // unable to walk.
    engine::ClipPlayer* player = _appearance.Player();
    if (!player || !player->HasClip(GameSetup::AnimationSettings::Pickup)) return;
    _state = state::Pickingup;
    player->CrossFade(GameSetup::AnimationSettings::Pickup, 0.1f);
}

void Character::Shake(float amount, float duration) {
    // The start values are kept beside the running ones because ShakeRoutine fades the strength
    // from them. A new shake replaces the one in progress.
    shakeAmount = shakeStartAmount = amount;
    shakeDuration = shakeStartDuration = duration;
    _shakeIsRunning = true;
    // Recentres the model, so that a shake cut short by this one leaves no offset behind.
    if (engine::ClipPlayer* player = _appearance.Player()) player->transform()->SetLocalPosition(glm::vec3(0.0f));
}

void Character::FreezePhysics(float time) {
    // Replaces the time left rather than adding to it. ManagedFixedUpdate counts it down and lets
    // the clip run again when it ends.
    _freezePhysics = time;
    if (time > 0.0f)
        if (engine::ClipPlayer* player = _appearance.Player()) player->Pause();
}

void Character::KillConfirm(Character* target) { OnKillConfirm.Raise(target); }

void Character::RestartInvincibility() {
    const CharacterData* data = Data();
    // A character whose data gives no invincibility time, or has no data, is left as it is.
    if (data && data->InvincibilityTime() > 0.0f) _invincibility.SetTime(data->InvincibilityTime(), true);
}

engine::Transform* Character::GetBodyPart(int part) const { return _appearance.BodyPart(part); }

// ---- managed loop ----

void Character::AddUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->AddUpdateable(this);
}

void Character::RemoveUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

// The frame half of the loop: the running move, visuals and the choice of animation. Physics and
// the timers of moves and skills belong to ManagedFixedUpdate.
void Character::ManagedUpdate() {
    if (Paused()) return;
    if (!DeadStatic())
        if (EffectsService* effects = EffectsService::Instance()) effects->BlobShadow(transform()->Position(), _shadowSize);
    // Must stay ahead of ConsumeRootMotion below, or a root-motion move would find its travel
    // already gone.
    if (!IsDead()) _moveInstance->TickUpdate();
    // Root travel that no root-motion move took this frame is dropped, so that a later move does
    // not start with the travel of every clip played before it.
    if (engine::ClipPlayer* player = _appearance.Player()) player->ConsumeRootMotion();
    Blink();
    _projectiles.TickUpdate();
    // A running move chooses its own clips; going on would fade them out to walk or idle.
    // Projectiles and blinking are handled above so that they carry on during a move.
    if (MoveExecuting()) return;

    engine::ClipPlayer* player = _appearance.Player();
    const bool dead = IsDead();
    if (!Stunned()) {
        if (_state == state::Pickingup) {
            const engine::ClipState* clip = player ? player->CurrentClip() : nullptr;
            // At the end of the pickup clip — or when something else took the clip player over.
            if (!clip || clip->NormalizedTime() == 1.0f || clip->Name() != GameSetup::AnimationSettings::Pickup)
                _state = state::Idle;
            // Returns even in the frame that ends the pickup, so idle or walk takes over one frame
            // later.
            return;
        }
        if (!dead) {
            UpdateLocomotionAnimation();
            return;
        }
    }
    // A dead body on the ground (not lying Down) plays its death clip.
    if (dead && _motion.grounded && _state != state::Down && player) {
        const GameSetup* setup = Setup();
        // A death type outside the setup's list plays no death clip.
        if (!setup || _finalDeathType < 0 || static_cast<std::size_t>(_finalDeathType) >= setup->DeathTypes().size())
            return;
        const Tolvern::FightSystem::DeathTypes& death = setup->GetDeathType(_finalDeathType);
        // Compared by name so that the fade starts once and is not restarted on each frame the
        // body lies there.
        if (player->CurrentClipName() != death.Name()) {
            // Walking may have left the player slowed to as little as 0.15, and the death clip
            // would run at that speed.
            player->RestoreSpeed();
            player->CrossFade(death.Name(), death.Animation().TransitionDuration());
        }
    }
}

void Character::UpdateLocomotionAnimation() {
    engine::ClipPlayer* player = _appearance.Player();
    const CharacterData* data = Data();
    if (!player) return;
    const float input = glm::length(_motion.moveInput);
    if (input > 0.01f) {
        // The walk clip follows the strength of the input within limits: 0.05 plays at 0.15, 0.5
        // at 0.5 and 1.4 at 1. The lower limit keeps a slight push from nearly freezing the legs.
        player->SetSpeed(std::clamp(input, 0.15f, 1.0f));
        if (!player->IsPlaying(GameSetup::AnimationSettings::Walk))
            player->CrossFade(GameSetup::AnimationSettings::Walk, data ? data->WalkAnimation().TransitionDuration() : 0.1f);
        return;
    }
    const engine::ClipState* current = player->CurrentClip();
    if (!current) return;
    if (current->Name() == GameSetup::AnimationSettings::Idle) return;
    // A shield clip that has reached its end is held as a pose instead of fading to idle.
    if (current->Name() == GameSetup::AnimationSettings::Shield && current->NormalizedTime() == 1.0f) return;
    // Takes back the speed set for walking before idle starts.
    player->RestoreSpeed();
    player->CrossFade(GameSetup::AnimationSettings::Idle, data ? data->IdleAnimation().TransitionDuration() : 0.1f);
}

void Character::Blink() {
    CharacterModel* skin = _appearance.Model();
    if (!Invincibility()) return;
    if (_invincibility.Tick(engine::Time::FrameDelta())) {
        // The flashing may stop in a hidden phase, so the model is shown once more when the
        // invincibility runs out.
        if (skin) skin->SetVisible(true);
        return;
    }
    if (_flasher.Tick(engine::Time::FrameDelta(), true))
        if (skin) skin->SetVisible(!skin->Visible());
}

// The physics half of the loop. The order is part of the behaviour: drag acts on the velocity
// before the movement step uses it, and the running move ticks after the body has moved.
void Character::ManagedFixedUpdate() {
    if (Paused()) return;
    const float dt = engine::Time::FixedDeltaTime();
    if (_freezePhysics > 0.0f) {
        // Counted down before the freeze test further down, so the step in which the time runs out
        // already moves. With steps of 0.02 a freeze of 0.05 leaves 0.03, 0.01 and then -0.01: two
        // steps are skipped and the third runs.
        _freezePhysics -= dt;
        if (_freezePhysics <= 0.0f)
            if (engine::ClipPlayer* player = _appearance.Player()) player->RestoreSpeed();
    }
    // Projectiles, skills, cooldowns and footsteps go on during a freeze; movement, stun, death
    // and the running move wait for its end.
    _projectiles.Tick();
    _skills.Tick();
    _moves.Tick(dt);
    FootSteps();
    if (_freezePhysics > 0.0f) return;
    Drag();
    FallRecovery();
    MovementRoutine();
    StunRoutine();
    if (IsDead()) DeathRoutine();
    // The despawn timer may have deactivated the body.
    if (!gameObject()->ActiveInHierarchy()) return;
    _moveInstance->Tick();
    LeniencyCheck();
}

void Character::FallRecovery() {
    // Runs before the movement step: `grounded` still describes the body's current position, and
    // a pending teleport has not been consumed yet.
    if (_motion.teleported) {
        _hasGroundedPoint = false;
        return;
    }
    const engine::Rigidbody* body = _body.Get();
    const glm::vec3 position = body ? body->Position() : transform()->Position();
    if (_motion.grounded) {
        // Renewed on each grounded step, so a fall is measured from the last place the body stood
        // and not from where it spawned.
        _lastGroundedPoint = position;
        _hasGroundedPoint = true;
        return;
    }
    // Below the limit means at least the recovery depth under the last grounded height. A body
    // that has not stood anywhere since its spawn or teleport has no height to compare with and is
    // left falling.
    if (!_hasGroundedPoint || IsDead() || position.y > _lastGroundedPoint.y - kFallRecoveryDepth) return;
    const GameManager* manager = GameManager::Instance();
    // The player is put back on the ground, while anyone else who falls this far dies. Either sign
    // is enough: being the manager's player or carrying a PlayerController.
    const bool hero = (manager && manager->Player() == this) || gameObject()->GetComponent<PlayerController>();
    if (!hero) {
        if (::Health* health = Health()) {
            health->SetHealth(0.0f);
            health->Die();
        }
        Kill();
        return;
    }
    // Lifted by the step height, so that the ground probe starts above a floor the body had sunk
    // into a little.
    ResetForces();
    TeleportBody(_lastGroundedPoint + kUp * _collisionSettings.StepHeight());
}

void Character::ManagedLateUpdate() { ShakeRoutine(); }

void Character::ShakeRoutine() {
    if (!_shakeIsRunning) return;
    engine::ClipPlayer* player = _appearance.Player();
    engine::Transform* model = player ? player->transform() : nullptr;
    // Unscaled time, so slow motion does not stretch a shake.
    const float dt = engine::Time::UnscaledDelta();
    if (shakeDuration > 0.0f) {
        const glm::vec3 offset = engine::Random::InsideUnitSphere() * shakeAmount;
        shakePercentage = shakeStartDuration > 0.0f ? shakeDuration / shakeStartDuration : 0.0f;
        // The strength fades in a straight line with the time left. A shake of 0.4 over 0.5 s is
        // at 0.25 / 0.5 = half when 0.25 s remain, which gives 0.2. The offset above still uses
        // the strength of the frame before.
        shakeAmount = shakePercentage * shakeStartAmount;
        shakeDuration -= dt;
        if (model) {
            const glm::vec3 from = model->LocalPosition();
            const float t = engine::math::Clamp01(dt * 0.1f);
            model->SetLocalPosition(from + (offset - from) * t);
        }
        return;
    }
    // The random steps do not end at the centre by themselves, so the model is put back exactly
    // once the time is up.
    if (model) model->SetLocalPosition(glm::vec3(0.0f));
    _shakeIsRunning = false;
}
