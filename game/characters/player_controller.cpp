#include "game/characters/player_controller.h"

#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/core/effects/effect_settings.h"
#include "game/ui/ui_manager.h"
#include "game/core/i_interactable.h"
#include "game/progression/game_database.h"
#include "game/progression/player_stats.h"

namespace {

// Subscription tags of this controller on the character's events.
constexpr int kDieTag = 0;
constexpr int kLoseHealthTag = 1;

// The order matters: an index here is added to AttackA to get the input type, so index 1 gives
// AttackB (1 + 1 = 2). Index 5 has no attack value and is handled apart.
constexpr const char* kPressed[] = {"Fire1", "Fire2", "Fire3", "Fire4", "Fire5", "Fire6"};

// A horizontal unit vector from `v` (y dropped), or zero when it has no horizontal part.
glm::vec3 Flat(glm::vec3 v) {
    // Height is dropped before normalising, so a tilted view keeps full speed: (0, -0.6, 0.8)
    // becomes (0, 0, 1) rather than a vector of length 0.8. The length test avoids a division by
    // zero for a vertical input.
    v.y = 0.0f;
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : glm::vec3(0.0f);
}

}  // namespace

void PlayerController::Fields(engine::Binder& b) {
    b("_sensorFrequency", _sensorFrequency);
    b.RequireRange("_sensorFrequency", _sensorFrequency, 0.0f, 60.0f);
}

void PlayerController::Awake() {
    CharacterBaseController::Awake();
    _health.Reset();
    _canInteract = false;
    _unpausing = false;
    _currentSensor = 0.0f;
    // The main camera may not be enabled yet while a scene is built; ManagedUpdate looks again.
    _camera.Reset();
    if (engine::Camera* camera = engine::Camera::Main(*gameObject()->Scene())) _camera = camera->transform();

    // Without a character there is nothing to listen to. The events are then left alone and the
    // later methods return early or skip the character.
    Character* character = GetCharacter();
    if (!character) return;
    character->SetAutoTarget(true);
    if (::Health* health = character->Health()) {
        _health = health;
        health->OnLoseHealth.SubscribeOwned(this, kLoseHealthTag, [this](float amount) { FlashDamage(amount); });
    }
    character->OnDie.SubscribeOwned(this, kDieTag, [this](Character*) { OnPlayerDie(); });
}

void PlayerController::Start() { ApplyUpgrades(); }

void PlayerController::OnDestroy() {
    // Done before the base teardown, because Unsubscribe still asks for the character through
    // GetCharacter.
    Unsubscribe();
    CharacterBaseController::OnDestroy();
}

void PlayerController::Unsubscribe() {
    if (Character* character = GetCharacter()) character->OnDie.Unsubscribe(this, kDieTag);
    if (::Health* health = _health.Get()) health->OnLoseHealth.Unsubscribe(this, kLoseHealthTag);
    _health.Reset();
}

void PlayerController::FlashDamage(float amount) {
    (void)amount;  // any loss flashes the same
    if (UIManager* hud = UIManager::Instance()) hud->FlashDamage();
}

void PlayerController::OnPlayerDie() {
    if (GameManager* manager = GameManager::Instance()) manager->GameOver();
}

// Needs the character, the database and the player record together; if one is missing, nothing is
// added. Upgrades and saved levels are matched by index, so the order of the database list must
// agree with the saved list.
void PlayerController::ApplyUpgrades() {
    Character* character = GetCharacter();
    const GameManager* manager = GameManager::Instance();
    const GameDatabase* database = manager ? manager->Database() : nullptr;
    const PlayerStats* record = GameManager::PlayerData();
    if (!character || !database || !record) return;
    const std::vector<GameDatabase::Upgrade>& upgrades = database->Upgrades();
    const std::vector<int>& levels = record->UpgradeLevels();
    bool applied = false;
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        // The saved list may be shorter than the database list. With three upgrades and saved
        // levels {2, -1} the levels used are 2, -1 and -1, and the single level of 0 or more is
        // enough to cause the refill below.
        const int level = i < levels.size() ? levels[i] : -1;
        character->AddStats(upgrades[i].GetAccumulatedStats(level));
        applied = applied || level >= 0;
    }
    // The character was restored to full health before these raised its maximums: without this
    // the hero would begin the run short of its own bought health and shield.
    if (::Health* health = character->Health(); applied && health && !health->Dead()) health->RestoreStats();
}

// Looks the main camera up again while the handle is empty, and falls back to world axes if there
// is none. Flattened right and forward are unit vectors, so for an upright camera a stick of (0.3,
// 0.4) gives a walk vector of length 0.5.
glm::vec2 PlayerController::CameraRelative(float horizontal, float vertical) {
    if (!_camera.Get())
        if (engine::Camera* camera = engine::Camera::Main(*gameObject()->Scene())) _camera = camera->transform();
    glm::vec3 forward(0.0f, 0.0f, 1.0f), right(1.0f, 0.0f, 0.0f);
    if (const engine::Transform* camera = _camera.Get()) {
        right = Flat(camera->Right());
        forward = Flat(camera->Forward());
        // A camera looking straight down has no horizontal forward: its up is the screen's up.
        if (forward == glm::vec3(0.0f)) forward = Flat(camera->Up());
    }
    const glm::vec3 w = forward * vertical + right * horizontal;
    return {w.x, w.z};
}

void PlayerController::ReadButtons() {
    _holdMoveType = inputType::None;
    const engine::Input* input = engine::Input::Current();
    Character* character = GetCharacter();
    if (!input || !character) return;
    const bool moveExecuting = character->MoveInstance().Executing();
    for (std::size_t i = 0; i < std::size(kPressed); ++i) {
        if (!input->GetButtonDown(kPressed[i])) continue;
        if (i == 0 && _canInteract && !moveExecuting)
            _interact = true;
        else if (i == 5)
            _interact = true;
        else
            _moveType = static_cast<inputType>(static_cast<int>(inputType::AttackA) + static_cast<int>(i));
        break;
    }
    // Hold to attack: a held main attack asks for the next blow every frame, and the combo takes
    // it at its own rhythm, as if it were tapped in time (never an interaction).
    if (_moveType == inputType::None && !_canInteract && EffectSettings::HoldToAttack() && input->GetButton(kPressed[0]))
        _moveType = inputType::AttackA;
    for (std::size_t i = 0; i < 5; ++i)
        if (input->GetButton(kPressed[i])) {
            _holdMoveType = static_cast<inputType>(static_cast<int>(inputType::AttackA) + static_cast<int>(i));
            break;
        }
}

void PlayerController::Sensor() {
    // The timer starts at 0, so the first call senses at once. It is then set to the full interval
    // without carrying the overshoot: at 0.1 s and frames of 0.04 s, a pass comes every third
    // frame.
    _currentSensor -= engine::Time::Delta();
    if (_currentSensor > 0.0f) return;
    // Reset ahead of the lookups, so a pass that finds nothing or has no manager also ends the
    // ability to interact.
    _canInteract = false;
    _currentSensor = _sensorFrequency;
    Character* character = GetCharacter();
    GameManager* manager = GameManager::Instance();
    if (!character || !manager) return;
    const GameSetup& setup = manager->Setup();
    const int count = engine::PhysicsWorld::Of(*gameObject()->Scene())
                          .OverlapSphere(transform()->Position(), setup.InteractableInteractiongRange(), _colliderHits,
                                         engine::LayerBit(setup.InteractableLayer().LayerIndex()));
    for (int i = 0; i < count; ++i) {
        engine::Collider* collider = _colliderHits[static_cast<std::size_t>(i)];
        IInteractable* interactable = collider ? manager->GetInteractable(collider->transform()) : nullptr;
        if (!interactable) continue;
        interactable->DisplayInfo(character);
        _canInteract = true;
    }
}

void PlayerController::ManagedUpdate() {
    // The device's back button goes to the HUD's back handling once there is a HUD.
    if (const GameManager* manager = GameManager::Instance();
        manager && (manager->GamePaused() || manager->GameFreezed())) {
        _unpausing = true;
        return;
    }
    if (_unpausing) {
        _unpausing = false;
        return;
    }
    const engine::Input* input = engine::Input::Current();
    const float vertical = input ? input->GetAxis("Vertical") : 0.0f;
    const float horizontal = input ? input->GetAxis("Horizontal") : 0.0f;
    // ReadButtons writes this only when an attack button goes down, so it has to be emptied first.
    _moveType = inputType::None;
    _moveInput = CameraRelative(horizontal, vertical);
    ReadButtons();
    Sensor();
    // Comes last because it hands over the values gathered above.
    CharacterBaseController::ManagedUpdate();
}
