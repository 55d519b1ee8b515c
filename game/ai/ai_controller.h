#pragma once
// AiController: the controller of every character that no player drives — the enemies of rooms and
// hordes, and allies that follow a leader. Like the player's controller it hands its character a
// walk direction and an attack input every frame (CharacterBaseController); it fills them from a
// small state machine tuned by an AiControllerData asset.
//
// Each physics step while its character lives (and the game is not paused):
//  1. decision: at random intervals of the asset's think rate, choose what to do — look for an
//     enemy (the player, or for a follower the enemy its detection found), then chase it over the
//     navigation mesh, attack with a move whose ideal distance suits the distance, or fall back when
//     it stands too close;
//  2. detection (followers without enemy): the characters on the hits layer around the leader;
//  3. follow (followers without enemy): walk back near the leader when too far from it;
//  4. attack: while attacking, stand, face the enemy, chain combos with the asset's efficiency;
//  5. agent: steer toward the navigation agent's position while a path is held.
// Distances are compared squared: d = |enemy - self|^2 - (enemy capsule radius)^2 against the
// asset's squared attack distance and each move's squared ideal distance.
//
// The navigation agent on the object (added when missing) only plans: it neither moves nor turns
// the object; the character walks toward the agent's simulated position, and the agent is warped
// back when the two drift apart. A path request that the agent cannot serve (it is off the mesh)
// reads as "no path", so the character stands instead of walking toward a stale target.
//
// Being hit may turn the controller on the attacker (revenge chance). A follower is teleported next
// to its living leader whenever a dungeon room is entered; scenes without a level generator are
// fine. Deaths of characters not on the player's team give the player the character's experience.
//
// Authored fields: "_defaultAiData" (path of an AiControllerData asset), "_displayHealthbar".
#include <array>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/handle.h"
#include "game/ai/ai_controller_data.h"
#include "game/characters/character.h"
#include "game/characters/character_base_controller.h"

namespace engine {
class Collider;
class NavMeshAgent;
}  // namespace engine
namespace Tolvern::FightSystem {
class Move;
class HitData;
}  // namespace Tolvern::FightSystem
namespace LevelGeneration {
class RoomPrefab;
}

class AiController final : public CharacterBaseController {
    QUILLO_COMPONENT(AiController)

public:
    using Move = Tolvern::FightSystem::Move;
    using HitData = Tolvern::FightSystem::HitData;

    enum class aiState { Idle = 0, Chase = 1, Attack = 2, Fallback = 3 };

    static constexpr int kStartingMoves = 5;
    static constexpr int kDetectionHits = 4;
    // A move whose ideal distance reaches this is never chosen. [Units: world units squared]
    static constexpr float kUnusableIdealDistance = 10000.0f;

    AiController() = default;
    ~AiController() override;
    // Copies go through the authored fields (subscriptions and handles are per instance).
    AiController(const AiController&) = delete;
    AiController& operator=(const AiController&) = delete;

    void Fields(engine::Binder& b) override;

    // Replaces the tuning in use (null: the defaults of a new asset).
    void SetAiData(const AiControllerData* data);
    const AiControllerData& AiData() const;
    const engine::AssetRef<AiControllerData>& DefaultAiData() const { return _defaultAiData; }
    void SetDefaultAiData(const AiControllerData* data, std::string path = {});

    // The candidates: the character's four attack slots, then its data's fifth attack.
    void RefreshMoves();
    // Character events.
    void OnSpawn();
    void OnDie(Character* character);
    void ReactDamage(Character* attacker, const HitData& hit);
    // A dungeon room was entered: a follower of a living leader joins it.
    void OnEnterRoom(LevelGeneration::RoomPrefab* room);

    void ManagedFixedUpdate() override;

    aiState State() const { return _state; }
    Character* Enemy() const;
    bool HaveDestination() const { return _haveDestination; }
    engine::NavMeshAgent* Agent() const;
    const std::array<const Move*, kStartingMoves>& StartingMoves() const { return _startingMoves; }
    // The plain preferred attack distance (the root of the asset's). [Units: world units]
    float AttackDistance() const { return _attackDistance; }
    float OriginalNavSpeed() const { return _originalNavSpeed; }
    bool ComboChance() const { return _comboChance; }
    bool DisplayHealthbar() const { return _displayHealthbar; }
    // The floating health bar over the character while it lives (null without a HUD, with
    // `_displayHealthbar` off, or once the bar went back to the HUD's pool by itself).
    engine::Component* Healthbar() const;

private:
    void TakeHealthbar();
    void ReturnHealthbar();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    // ---- step routines ----
    void DecisionRoutine(float dt);
    void DetectionRoutine(float dt);
    void FollowRoutine(float dt);
    void AttackRoutine(float dt);
    void AgentRoutine();

    // ---- decisions ----
    void TakeDecision();
    void FindEnemy();
    void ChaseOrAttack();
    bool TryFallback(float d);
    bool PickBestMove(float d);
    void TryCombo();

    // ---- navigation ----
    bool SetDestination(const glm::vec3& point);
    void EnableAgent();
    // Drops the path target (the agent forgets its path).
    void DropDestination();
    // Brakes the agent and drops the path target.
    void StopAgent();

    void SubscribeRoomEvents();
    void UnsubscribeRoomEvents();
    static inputType InputOfSlot(int slot);

    engine::AssetRef<AiControllerData> _defaultAiData;
    const AiControllerData* _aiData = nullptr;
    engine::Handle<engine::NavMeshAgent> _agent;
    aiState _state = aiState::Idle;
    engine::Handle<Character> _enemy;
    std::array<engine::Collider*, kDetectionHits> _collisionHits{};
    std::array<const Move*, kStartingMoves> _startingMoves{};
    // Slots (indices into _startingMoves) usable at the distance of the last pick.
    std::array<int, kStartingMoves> _idealMoves{};
    int _idealMoveCount = 0;
    float _currentThinkTime = 0.0f;
    float _currentAttackTime = 0.0f;
    float _currentComboTime = 0.0f;
    float _currentFallbackTime = 0.0f;
    float _currentDetectionTime = 0.0f;
    float _currentFollowLeaderTime = 0.0f;
    bool _comboChance = false;
    float _originalNavSpeed = 0.0f;
    bool _haveDestination = false;
    float _attackDistance = 0.0f;
    bool _displayHealthbar = true;
    engine::Handle<engine::Component> _healthbar;  // a FloatingHealthbar from the HUD's pool

    bool _started = false;
    bool _alive = false;  // between a spawn and the next death
    engine::Handle<Character> _subscribedCharacter;
    engine::Handle<engine::Component> _levelGenerator;  // whose room event we listen to
};
