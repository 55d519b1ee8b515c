/*
 * Steers a character by AI: every physics step it runs down timers, picks or drops an enemy, and
 * chooses between chasing, backing off and attacking. The decisions end up in two values,
 * _moveInput for walking and _moveType for the attack to start. The navigation agent only plans a
 * route; the character walks after the agent's simulated position, and the two are kept close
 * together. Spawn and death events switch the stepping on and off, and also take and return the
 * health bar and the room subscription.
 */
#include "game/ai/ai_controller.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics_world.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/fight/move.h"
#include "game/fight/move_instance.h"
#include "game/progression/player_stats.h"
#include "game/ui/floating_healthbar.h"
#include "game/ui/ui_manager.h"

namespace {

// Subscription tags on the character's events.
enum Tag : int { kDamage = 1, kSpawn, kDie, kStance, kAttackMove, kRoom };

constexpr float kTwoPi = 6.2831853f;
// The agent counts as arrived below this remaining distance. [Units: world units]
constexpr float kArrived = 0.1f;
// Drift between the character and the agent (squared) above which the agent is warped back.
constexpr float kWarpDrift = 4.0f;
// Fallback points are put on the mesh within this distance. [Units: world units]
constexpr float kFallbackSample = 3.0f;

// Squared distance, which spares a square root. Whatever is compared with it must be squared too:
// a limit of 4 means 2 world units.
float Distance2(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

}  // namespace

AiController::~AiController() = default;

Character* AiController::Enemy() const {
    return _enemy.Get();
}

engine::NavMeshAgent* AiController::Agent() const {
    return _agent.Get();
}

void AiController::Fields(engine::Binder& b) {
    b("_defaultAiData", _defaultAiData);
    b("_displayHealthbar", _displayHealthbar);
}

// Falls back to one shared, default-built data object, so callers can use the reference without a
// null check.
const AiControllerData& AiController::AiData() const {
    static const AiControllerData defaults;
    return _aiData ? *_aiData : defaults;
}

// AttackDistance() is a squared range, while _attackDistance is the plain length TryFallback needs
// for its circle: 9 gives 3.
void AiController::SetAiData(const AiControllerData* data) {
    _aiData = data;
    _attackDistance = std::sqrt(AiData().AttackDistance());
}

// Awake copies this default into the active data, so a call after Awake leaves the data in use
// unchanged; SetAiData is the one that switches it.
void AiController::SetDefaultAiData(const AiControllerData* data, std::string path) {
    _defaultAiData.Set(data, std::move(path));
}

// ---- lifecycle ----

void AiController::Awake() {
    CharacterBaseController::Awake();
    SetAiData(_defaultAiData.Get());
    engine::GameObject* self = gameObject();
    engine::NavMeshAgent* agent = self->GetComponent<engine::NavMeshAgent>();
    if (!agent) agent = self->AddComponent<engine::NavMeshAgent>();
    _agent = agent;

    Character* character = GetCharacter();
    if (!character) return;
    // Remembered so that OnDie and OnDestroy unsubscribe from the very character subscribed to
    // here. The attack-move event is not among these: OnSpawn adds it and OnDie removes it.
    _subscribedCharacter = character;
    character->OnDamage.SubscribeOwned(
        this, kDamage, [this](Character* attacker, const HitData& hit) { ReactDamage(attacker, hit); });
    character->OnSpawn.SubscribeOwned(this, kSpawn, [this] { OnSpawn(); });
    character->OnDie.SubscribeOwned(this, kDie, [this](Character* dead) { OnDie(dead); });
    character->OnSetStance.SubscribeOwned(this, kStance, [this] { RefreshMoves(); });
}

void AiController::Start() {
    Character* character = GetCharacter();
    if (engine::NavMeshAgent* agent = _agent.Get()) {
        if (character) {
            // The lower bound keeps the agent's radius and height positive even when the collision
            // settings hold zero.
            agent->SetRadius(std::max(character->CollisionSetting().Radius(), 0.01f));
            agent->SetHeight(std::max(character->CollisionSetting().Height(), 0.01f));
        }
        const CharacterData* data = character ? character->Data() : nullptr;
        // The base speed that AgentRoutine scales up and down. Without character data the agent
        // keeps the speed it already has.
        _originalNavSpeed = data ? data->Stats().ForwardSpeed() : agent->Speed();
        agent->SetSpeed(_originalNavSpeed);
        agent->SetAcceleration(100.0f);
        agent->SetAngularSpeed(100.0f);
        agent->SetAutoBraking(true);
        // Plans only: the character walks itself toward the agent's position.
        agent->SetUpdatePosition(false);
        agent->SetUpdateRotation(false);
    }
    RefreshMoves();
    // The first attack has to wait one drawn interval, since PickBestMove starts a move only once
    // this timer has run out.
    _currentAttackTime = AiData().GenerateAttackRate();
    _started = true;
    // Runs the spawn path directly, so the controller becomes active without waiting for an
    // OnSpawn event. If the event fires as well, the health bar and the room subscription are
    // released before being taken again.
    OnSpawn();
}

void AiController::OnEnable() {
    // Active only between the character's spawn and its death.
    if (_alive) AddUpdateable();
}

// The callbacks capture this object, so each subscription has to be gone before it dies. The
// health bar goes back first, while the character can still be compared with the one the bar
// follows.
void AiController::OnDestroy() {
    RemoveUpdateable();
    ReturnHealthbar();
    if (Character* character = _subscribedCharacter.Get()) {
        character->OnDamage.UnsubscribeAll(this);
        character->OnSpawn.UnsubscribeAll(this);
        character->OnDie.UnsubscribeAll(this);
        character->OnSetStance.UnsubscribeAll(this);
        character->OnSetAttackMove.UnsubscribeAll(this);
    }
    _subscribedCharacter.Reset();
    UnsubscribeRoomEvents();
}

// The order of the array matters: PickBestMove hands a slot index to InputOfSlot, so slot 0 must
// hold the move that AttackA starts, and so on. The fifth move comes from the character data, not
// the character. Without a character all slots are null and no move can be picked.
void AiController::RefreshMoves() {
    const Character* character = GetCharacter();
    if (!character) {
        _startingMoves.fill(nullptr);
        return;
    }
    const CharacterData* data = character->Data();
    _startingMoves = {character->Attack1(), character->Attack2(), character->Attack3(), character->Attack4(),
                      data ? data->Attack5().Get() : nullptr};
}

void AiController::OnSpawn() {
    // Set even when the component is disabled, so that a later OnEnable knows it has to start the
    // stepping.
    _alive = true;
    if (IsActiveAndEnabled()) AddUpdateable();
    TakeHealthbar();
    if (Character* character = GetCharacter())
        character->OnSetAttackMove.SubscribeOwned(this, kAttackMove, [this](const Move*) { RefreshMoves(); });
    SubscribeRoomEvents();
}

void AiController::OnDie(Character* character) {
    _alive = false;
    ReturnHealthbar();
    RemoveUpdateable();
    if (character) {
        GameManager* manager = GameManager::Instance();
        // With no game setup the team is -1, so a dead character whose team index is 0 or higher
        // still earns the player experience.
        const int playerTeam = manager && manager->HasSetup() ? manager->Setup().PlayerTeam().Index() : -1;
        PlayerStats* record = GameManager::PlayerData();
        if (record && character->Team() != playerTeam && character->Data())
            record->AddExperience(character->Data()->Experience());
    }
    _enemy.Reset();
    // Only the attack-move subscription ends here. Those made in Awake stay, so a respawn still
    // reaches OnSpawn.
    if (Character* self = _subscribedCharacter.Get()) self->OnSetAttackMove.Unsubscribe(this, kAttackMove);
    UnsubscribeRoomEvents();
}

void AiController::TakeHealthbar() {
    ReturnHealthbar();  // a respawn never holds two bars
    Character* character = GetCharacter();
    UIManager* hud = UIManager::Instance();
    if (!_displayHealthbar || !hud || !character) return;
    Tolvern::UI::FloatingHealthbar* bar = hud->GetHealthbar();
    if (!bar) return;
    bar->Setup(character);
    bar->gameObject()->SetName(character->gameObject()->Name() + " Health Bar");
    _healthbar = engine::Handle<engine::Component>(bar);
}

engine::Component* AiController::Healthbar() const {
    // A bar notices its character's death or disappearance by itself and goes back to the pool,
    // where another character may take it: it is this character's only while it follows it.
    auto* bar = static_cast<Tolvern::UI::FloatingHealthbar*>(_healthbar.Get());
    return bar && bar->IsSetup() && bar->GetCharacter() == GetCharacter() ? bar : nullptr;
}

// Healthbar() has to be asked before the handle is cleared. It gives null for a bar that now
// follows another character, so such a bar is forgotten here but not taken away from its new
// owner.
void AiController::ReturnHealthbar() {
    auto* bar = static_cast<Tolvern::UI::FloatingHealthbar*>(Healthbar());
    _healthbar.Reset();
    if (!bar) return;
    if (UIManager* hud = UIManager::Instance())
        hud->ReturnHealthbar(bar);
    else
        bar->Release();
}

void AiController::SubscribeRoomEvents() {
    // Only dungeon scenes have a level generator; hordes, arenas and the tutorial do without.
    LevelGeneration::LevelPrefabSticher* generator = LevelGeneration::LevelPrefabSticher::Instance();
    if (!generator) return;
    // Keeps a respawn, or a second call to OnSpawn, from receiving each room event twice.
    UnsubscribeRoomEvents();
    _levelGenerator = engine::Handle<engine::Component>(generator);
    generator->OnEnterRoom.SubscribeOwned(this, kRoom,
                                          [this](LevelGeneration::RoomPrefab* room) { OnEnterRoom(room); });
}

void AiController::UnsubscribeRoomEvents() {
    if (auto* generator = dynamic_cast<LevelGeneration::LevelPrefabSticher*>(_levelGenerator.Get()))
        generator->OnEnterRoom.Unsubscribe(this, kRoom);
    _levelGenerator.Reset();
}

// Brings a follower along when a room is entered, provided its leader is alive. The height is the
// leader's own, so the vertical part of the scatter is dropped: leader at (10, 0, 5) facing (0, 0,
// 1) with scatter (0.2, 0.7, -0.3) gives (10.2, 0, 7.2). The agent is warped to the same point, or
// it would go on planning from the old place.
void AiController::OnEnterRoom(LevelGeneration::RoomPrefab* room) {
    (void)room;
    Character* character = GetCharacter();
    if (!character || !character->HaveLeader()) return;
    Character* leader = character->Leader();
    if (!leader || leader->IsDead()) return;
    const glm::vec3 leaderPosition = leader->transform()->Position();
    const glm::vec3 offset = leader->Forward() * 2.5f + engine::Random::InsideUnitSphere();
    const glm::vec3 point(leaderPosition.x + offset.x, leaderPosition.y, leaderPosition.z + offset.z);
    character->TeleportBody(point);
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->Warp(point);
}

// A hit from a known attacker cancels the current route even if the revenge draw then fails. The
// draw is at least 0.01, so a revenge chance of 0 never passes and a chance of 1 does every time.
// While chasing or backing off only the target changes, not the state.
void AiController::ReactDamage(Character* attacker, const HitData& hit) {
    (void)hit;
    if (!attacker) return;
    DropDestination();
    const float draw = engine::Random::Range(0.01f, 1.0f);
    if (draw <= AiData().RevengeChance()) {
        _enemy = attacker;
        if (_state == aiState::Idle) _state = aiState::Attack;
    }
}

// ---- the physics step ----

void AiController::ManagedFixedUpdate() {
    // The routines below use the character without a null check and rely on this test. Their order
    // matters as well: DecisionRoutine runs down the attack timer that AttackRoutine reads, and
    // AgentRoutine comes last so that a destination set earlier in the step already shapes
    // _moveInput. While the game is paused no timer advances.
    Character* character = GetCharacter();
    if (!character || character->IsDead()) return;
    if (const GameManager* manager = GameManager::Instance(); manager && manager->GamePaused()) return;
    const float dt = engine::Time::FixedDeltaTime();
    DecisionRoutine(dt);
    DetectionRoutine(dt);
    FollowRoutine(dt);
    AttackRoutine(dt);
    AgentRoutine();
}

// The three timers run down every step, but a decision is taken only when the think time is used
// up. The combo draw is made once per decision and holds until the next one, so TryCombo sees a
// steady yes or no in between.
void AiController::DecisionRoutine(float dt) {
    _currentThinkTime -= dt;
    _currentFallbackTime -= dt;
    _currentAttackTime -= dt;
    if (_currentThinkTime > 0.0f) return;
    const AiControllerData& data = AiData();
    _currentThinkTime = data.GenerateThinkRate();
    const float draw = engine::Random::Range(0.01f, 1.0f);
    _comboChance = draw <= data.ComboEfficiency();
    TakeDecision();
}

// Lets a follower without an enemy search around its leader, not around itself. The last suitable
// hit wins, which need not be the nearest. Only _enemy is set here; an idle follower turns to
// attacking at its next decision, in FindEnemy.
void AiController::DetectionRoutine(float dt) {
    Character* character = GetCharacter();
    if (!character->HaveLeader() || _enemy.Get()) return;
    _currentDetectionTime -= dt;
    if (_currentDetectionTime > 0.0f) return;
    _currentDetectionTime = AiData().DetectionRate();
    Character* leader = character->Leader();
    GameManager* manager = GameManager::Instance();
    if (!leader || !manager) return;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(*gameObject()->Scene());
    const int count = physics.OverlapSphere(leader->transform()->Position(), AiData().DetectionRange(),
                                            _collisionHits, character->HitsLayer());
    const engine::Collider* own = character->CharacterCollider();
    const engine::Collider* leaders = leader->CharacterCollider();
    for (int i = 0; i < count; ++i) {
        const engine::Collider* hit = _collisionHits[static_cast<std::size_t>(i)];
        if (!hit || hit == own || hit == leaders) continue;
        Character* found = manager->GetCharacter(hit);
        if (found && found != character && found != leader) _enemy = found;
    }
}

// Sends a follower without an enemy back to its leader at intervals. LeaderDistance() is squared,
// so 16 lets it stand still within 4 units; farther away it heads for a scattered point near the
// leader.
void AiController::FollowRoutine(float dt) {
    Character* character = GetCharacter();
    if (!character->HaveLeader() || _enemy.Get()) return;
    _currentFollowLeaderTime -= dt;
    if (_currentFollowLeaderTime > 0.0f) return;
    _currentFollowLeaderTime = AiData().FollowRate();
    Character* leader = character->Leader();
    if (!leader) return;
    const glm::vec3 leaderPosition = leader->transform()->Position();
    if (Distance2(character->transform()->Position(), leaderPosition) <= AiData().LeaderDistance()) {
        _moveInput = glm::vec2(0.0f);
        return;
    }
    const glm::vec3 scatter = engine::Random::InsideUnitSphere();
    SetDestination(leaderPosition + scatter * 2.0f);
}

void AiController::AttackRoutine(float dt) {
    // Counted before the state check, so the combo cooldown also runs down while chasing, backing
    // off or idle.
    _currentComboTime -= dt;
    if (_state != aiState::Attack) return;
    Character* enemy = _enemy.Get();
    if (!enemy) {
        _state = aiState::Idle;
        return;
    }
    if (enemy->IsDead()) {
        _moveInput = glm::vec2(0.0f);
        _state = aiState::Idle;
        _enemy.Reset();
        return;
    }
    // Attacking is done standing still. Dropping the route also makes AgentRoutine return early in
    // this step, so the zero input survives unless ChaseOrAttack below starts a new chase.
    StopAgent();
    _moveInput = glm::vec2(0.0f);
    GetCharacter()->LookAt(enemy->transform()->Position());
    TryCombo();
    // An expired attack timer brings the next attack or chase without waiting for the think time.
    if (_currentAttackTime <= 0.0f) ChaseOrAttack();
}

void AiController::AgentRoutine() {
    engine::NavMeshAgent* agent = _agent.Get();
    if (!_haveDestination || !agent) return;
    EnableAgent();
    Character* character = GetCharacter();
    if (agent->RemainingDistance() < kArrived) {
        _moveInput = glm::vec2(0.0f);
        StopAgent();
        return;
    }
    const glm::vec3 next = agent->NextPosition();
    // The character walks toward the agent's simulated position, not the final destination, and so
    // follows the planned path around obstacles.
    _moveInput = character->GetMoveInput(next);
    if (agent->IsOnOffMeshLink()) return;
    const glm::vec3 position = character->transform()->Position();
    const float d2 = Distance2(position, next);
    // Keeps the agent just ahead of the character. Past 2 units it is put back at the character;
    // between about 1.4 and 2 units it slows down, and under 1 unit it speeds up. With a base
    // speed of 4, a squared gap of 3 gives speed 3 and a gap of 0.5 gives 5.
    if (d2 > kWarpDrift) {
        agent->Warp(position);
    } else if (d2 > 2.0f) {
        agent->SetSpeed(_originalNavSpeed * 0.75f);
    } else if (d2 < 1.0f) {
        agent->SetSpeed(_originalNavSpeed * 1.25f);
    } else {
        agent->SetSpeed(_originalNavSpeed);
    }
}

// ---- decisions ----

void AiController::TakeDecision() {
    // A dead enemy is cleared before the state is examined, so FindEnemy can choose a new one
    // within the same decision.
    if (Character* enemy = _enemy.Get(); enemy && enemy->IsDead()) {
        _state = aiState::Idle;
        _enemy.Reset();
    }
    if (_state == aiState::Idle)
        FindEnemy();
    else
        ChaseOrAttack();
}

// Without a leader the target is the player, unless the data says neutral; a neutral character
// still fights back through ReactDamage. A follower never picks anyone here: it only acts on an
// enemy that DetectionRoutine or ReactDamage has already set.
void AiController::FindEnemy() {
    const Character* character = GetCharacter();
    if (!character->HaveLeader()) {
        if (AiData().Neutral()) return;
        const GameManager* manager = GameManager::Instance();
        Character* player = manager ? manager->Player() : nullptr;
        _enemy = player;
        if (player && !player->IsDead()) ChaseOrAttack();
        return;
    }
    if (_enemy.Get()) _state = aiState::Attack;
}

// Tries in order: back off, attack, chase. A move being executed is never interrupted, and a
// retreat goes on until the agent arrives or is off the mesh.
void AiController::ChaseOrAttack() {
    Character* character = GetCharacter();
    Character* enemy = _enemy.Get();
    if (!enemy || character->MoveInstance().Executing()) return;
    engine::NavMeshAgent* agent = _agent.Get();
    if (_state == aiState::Fallback) {
        if (!agent || !agent->IsOnNavMesh() || agent->RemainingDistance() <= kArrived) {
            _state = aiState::Attack;
        } else {
            return;
        }
    }
    const glm::vec3 enemyPosition = enemy->transform()->Position();
    const float radius = enemy->CapsuleRadius();
    // Squared distance less the squared radius: 3 units away with radius 1 gives 9 - 1 = 8. The
    // move and attack ranges are compared with this value.
    const float d = Distance2(character->transform()->Position(), enemyPosition) - radius * radius;
    const AiControllerData& data = AiData();
    // With an attack distance of 9 and a factor of 0.5, backing off is considered when d is below
    // 4.5.
    if (data.Fallback() && d < data.AttackDistance() * data.FallbackFactor() && TryFallback(d)) return;
    if (PickBestMove(d)) return;
    _state = aiState::Chase;
    SetDestination(enemyPosition);
}

// Aims for a random point on a circle around the enemy, as wide as the attack range: enemy at x 5,
// z 5, range 3 and angle 0 give x 8, z 5. The cooldown is spent even if no mesh lies near that
// point. In that case false sends the caller on to attack or chase, and either one replaces the
// Fallback state.
bool AiController::TryFallback(float d) {
    if (_currentFallbackTime > 0.0f) return false;
    Character* enemy = _enemy.Get();
    if (!enemy) return false;
    _state = aiState::Fallback;
    _currentFallbackTime = AiData().FallbackRate();
    const float angle = engine::Random::Range(0.0f, kTwoPi);
    const glm::vec3 enemyPosition = enemy->transform()->Position();
    const glm::vec3 point(enemyPosition.x + std::cos(angle) * _attackDistance,
                          GetCharacter()->transform()->Position().y,
                          enemyPosition.z + std::sin(angle) * _attackDistance);
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(point, kFallbackSample, &hit)) {
        SetDestination(hit.position);
        return true;
    }
    PickBestMove(d);
    return false;
}

// Picks at random among the usable moves rather than ranking them. With d at 5 and ideal distances
// of 4, 6 and 10, only the last two qualify. True means that some move is in reach, even if the
// attack timer still runs: the character then holds its ground in the Attack state, and the caller
// does not chase.
bool AiController::PickBestMove(float d) {
    if (d > AiData().AttackDistance()) return false;
    const Character* character = GetCharacter();
    const ::Health* health = character->Health();
    const bool shieldUp = health && health->HaveShield();
    _idealMoveCount = 0;
    for (int slot = 0; slot < kStartingMoves; ++slot) {
        const Move* move = _startingMoves[static_cast<std::size_t>(slot)];
        if (!move || !character->MoveIsReady(move)) continue;
        const float ideal = move->IdealDistance();
        if (d > ideal || ideal >= kUnusableIdealDistance) continue;
        if (move->ShieldOnly() && !shieldUp) continue;
        // Stores the slot, not the move, because InputOfSlot needs the index.
        _idealMoves[static_cast<std::size_t>(_idealMoveCount++)] = slot;
    }
    if (_idealMoveCount == 0) return false;
    const int pick = engine::Random::Range(0, _idealMoveCount);
    const int slot = _idealMoves[static_cast<std::size_t>(pick)];
    _state = aiState::Attack;
    _moveInput = glm::vec2(0.0f);
    if (_currentAttackTime <= 0.0f) {
        _currentAttackTime = AiData().GenerateAttackRate();
        DropDestination();
        _moveType = InputOfSlot(slot);
    }
    return true;
}

// Chains a follow-up onto the move being executed. The cooldown is renewed before CanDoCombo is
// asked, so a refused attempt also has to wait for the next interval.
void AiController::TryCombo() {
    Character* character = GetCharacter();
    Move::MoveInstance& instance = character->MoveInstance();
    if (!instance.Executing() || !_comboChance || _currentComboTime > 0.0f) return;
    _currentComboTime = AiData().GenerateComboRate();
    if (!instance.CanDoCombo()) return;
    const auto& inputs = instance.GetComboMoveInput();
    if (inputs.empty()) return;
    const int pick = engine::Random::Range(0, static_cast<int>(inputs.size()));
    DropDestination();
    _state = aiState::Attack;
    _moveType = inputs[static_cast<std::size_t>(pick)];
}

CharacterBaseController::inputType AiController::InputOfSlot(int slot) {
    switch (slot) {
        case 0:
            return inputType::AttackA;
        case 1:
            return inputType::AttackB;
        case 2:
            return inputType::AttackC;
        case 3:
            return inputType::AttackD;
        default:
            return inputType::AttackE;
    }
}

// ---- navigation ----

bool AiController::SetDestination(const glm::vec3& point) {
    Character* character = GetCharacter();
    engine::NavMeshAgent* agent = _agent.Get();
    // A refusal here leaves any earlier destination in force, unlike the off-mesh case below,
    // which clears it.
    if (!agent || character->Stunned() || agent->IsOnOffMeshLink()) return false;
    EnableAgent();
    // A fresh route has to start where the character stands. When only the target changes on the
    // way, the agent keeps its simulated position and the walk goes on without a jump.
    if (!_haveDestination) agent->Warp(character->transform()->Position());
    // Off the mesh no path can be followed: report it as such rather than keep an old target.
    if (!agent->IsOnNavMesh()) {
        _haveDestination = false;
        return false;
    }
    _haveDestination = agent->SetDestination(point);
    return _haveDestination;
}

void AiController::EnableAgent() {
    engine::NavMeshAgent* agent = _agent.Get();
    if (!agent) return;
    if (!agent->Enabled()) agent->SetEnabled(true);
    agent->SetIsStopped(false);
}

// Clears the flag that lets AgentRoutine steer, along with the agent's path. The agent's stopped
// flag is left alone; StopAgent sets that too, and EnableAgent lifts it again.
void AiController::DropDestination() {
    _haveDestination = false;
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->ResetPath();
}

void AiController::StopAgent() {
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetIsStopped(true);
    DropDestination();
}
