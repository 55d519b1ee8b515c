/*
 * Raises a slain enemy as a follower through a small state machine driven by events and by Tick. A
 * confirmed kill enters Resurrect, which stores the body and sets _resurrecting; Tick then counts
 * the delay and hands the body to Rise, after which the same handle stands for the living
 * follower. The dungeon's room and boss events change or end that course. Release is the shared
 * way back to the idle state for the handles, but it leaves _resurrecting to its callers. Activate
 * must come before the events can arrive, and Deactivate undoes its subscriptions.
 */
#include "game/progression/resurrection_skill.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/capsule_collider.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"

namespace {

// Each subscription is identified by owner and tag, so Deactivate has to pass the same tag that
// Activate used.
constexpr int kKillTag = 0;
constexpr int kRoomTag = 1;
constexpr int kBossTag = 2;
// The indicator floats this far above the top of the follower's capsule. [Units: m]
constexpr float kIndicatorHeight = 0.4f;

// A null component gives null, so a generator that is already gone needs no separate check by the
// caller.
LevelGeneration::LevelPrefabSticher* AsGenerator(engine::Component* c) {
    return dynamic_cast<LevelGeneration::LevelPrefabSticher*>(c);
}

// For an unscaled character standing at height 0 with a capsule centred at 1 m and 2 m tall, the
// result is 1 + 1 + 0.4 = 2.4 m. Without a capsule it is just 0.4 m above the position.
glm::vec3 TopOf(const Character& c) {
    glm::vec3 top = c.transform()->Position();
    if (const engine::CapsuleCollider* capsule = c.CharacterCollider())
        top = c.transform()->TransformPoint(capsule->Center()) + glm::vec3(0.0f, capsule->Height() * 0.5f, 0.0f);
    return top + glm::vec3(0.0f, kIndicatorHeight, 0.0f);
}

}  // namespace

Character* ResurrectionSkill::ResurrectedCharacter() const { return _resurrectedCharacter.Get(); }

// Run state is cleared before the null check, so even an activation without a caster starts idle,
// though with no subscriptions.
void ResurrectionSkill::Activate(Character* caster) {
    Skill::Activate(caster);
    _resurrecting = false;
    _teleportationPending = false;
    _killTime = 0.0f;
    _resurrectedCharacter.Reset();
    _resurrectionIndicatorInstance.Reset();
    if (!caster) return;
    caster->OnKillConfirm.SubscribeOwned(this, kKillTag, [this](Character* target) { Resurrect(target); });
    if (auto* generator = LevelGeneration::LevelPrefabSticher::Instance()) {
        // Remembered so that Deactivate unsubscribes from this very generator, even if Instance()
        // returns another one by then.
        _generator = engine::Handle<engine::Component>(generator);
        generator->OnEnterRoom.SubscribeOwned(this, kRoomTag, [this](LevelGeneration::RoomPrefab*) { NewRoom(); });
        generator->OnBossRoomFinished.SubscribeOwned(this, kBossTag, [this] { BossFinished(); });
    }
}

// The caster is read before Skill::Deactivate ends the base activation. A living follower is only
// forgotten here, neither killed nor destroyed.
void ResurrectionSkill::Deactivate() {
    if (Character* caster = Caster()) caster->OnKillConfirm.Unsubscribe(this, kKillTag);
    if (auto* generator = AsGenerator(_generator.Get())) {
        generator->OnEnterRoom.Unsubscribe(this, kRoomTag);
        generator->OnBossRoomFinished.Unsubscribe(this, kBossTag);
    }
    _generator.Reset();
    Release();
    _resurrecting = false;
    Skill::Deactivate();
}

// Both handles are cleared even when the indicator or the manager is already gone. The body itself
// is not touched.
void ResurrectionSkill::Release() {
    if (engine::Transform* indicator = _resurrectionIndicatorInstance.Get())
        if (GameManager* manager = GameManager::Instance()) manager->Despaw(indicator);
    _resurrectionIndicatorInstance.Reset();
    _resurrectedCharacter.Reset();
}

void ResurrectionSkill::Resurrect(Character* target) {
    if (_resurrecting || !target) return;
    if (Character* follower = _resurrectedCharacter.Get(); follower && !follower->IsDead()) return;
    // With _chances at 0.25 a draw of 0.2 goes on and 0.3 stops; at 1 each draw passes, since the
    // highest is 0.99.
    const float roll = engine::Random::Range(0.0f, 0.99f);
    if (roll > _chances) return;
    // A previous follower may have died without Tick having seen it yet; its indicator must go
    // back before the handles are overwritten.
    Release();
    _resurrecting = true;
    _resurrectedCharacter = target;
    GameManager* manager = GameManager::Instance();
    const glm::vec3 at = target->transform()->Position();
    if (manager && _startingEffect) manager->Spawn(_startingEffect.Get(), at);
    _killTime = 0.0f;
    if (manager && _resurrectionIndicator) _resurrectionIndicatorInstance = manager->Spawn(_resurrectionIndicator.Get(), TopOf(*target));
}

void ResurrectionSkill::Tick() {
    if (_resurrecting) {
        _killTime += engine::Time::FixedDeltaTime();
        // At a step of 0.02 s a delay of 1 s takes about 50 steps; a delay of 0 raises the body on
        // the first Tick after the kill.
        if (_killTime < _resurrectionDelay) return;
        // Cleared before the body is examined, so the skill leaves this phase whether the body
        // rises or is abandoned.
        _resurrecting = false;
        Character* body = _resurrectedCharacter.Get();
        // Only the same dead body, still in the scene, rises: one that went back to its pool (or
        // was already spawned again as another life) is left alone.
        if (!body || !body->gameObject()->ActiveInHierarchy() || !body->IsDead()) {
            Release();
            return;
        }
        Rise(*body);
        return;
    }
    Character* follower = _resurrectedCharacter.Get();
    if (!follower) return;
    // The follower's death ends it (watched here rather than subscribed: a subscription per
    // resurrection would allocate mid-fight).
    if (follower->IsDead()) {
        Release();
        return;
    }
    if (engine::Transform* indicator = _resurrectionIndicatorInstance.Get()) indicator->SetPosition(TopOf(*follower));
}

void ResurrectionSkill::Rise(Character& body) {
    GameManager* manager = GameManager::Instance();
    if (manager && _resurrectionEffect) manager->Spawn(_resurrectionEffect.Get(), body.transform()->Position());
    body.Respawn();
    // Set after Respawn so that this fraction is what the follower starts with: a maximum of 200
    // and a restoration of 0.5 give 100.
    if (::Health* health = body.Health()) health->SetHealth(health->MaxHealth() * _healthRestoration);
    Character* leader = Caster();
    body.SetLeader(leader);
    if (_teleportationPending && leader) {
        const glm::vec3 point = leader->transform()->Position() + leader->transform()->Forward() * 2.0f;
        body.TeleportBody(point);
        // The agent is warped to the same point as the body, so that navigation continues from the
        // new place.
        if (auto* agent = body.gameObject()->GetComponent<engine::NavMeshAgent>()) agent->Warp(point);
    }
}

// Matters only during the delay; a follower that has already risen is not moved by this.
void ResurrectionSkill::NewRoom() {
    if (_resurrecting) _teleportationPending = true;
}

void ResurrectionSkill::BossFinished() {
    if (_resurrecting) {
        // Cancelling leaves the dead body where it is; only the indicator and the handles are
        // dropped.
        _resurrecting = false;
        Release();
        return;
    }
    Character* follower = _resurrectedCharacter.Get();
    if (!follower) return;
    // The follower was fetched first because Release clears the handle it came from.
    Release();
    if (!follower->IsDead()) follower->Kill();
    if (engine::Scene* scene = follower->gameObject()->Scene()) scene->Destroy(follower->gameObject());
}

void ResurrectionSkill::Fields(engine::Binder& b) {
    Skill::Fields(b);
    b("_chances", _chances);
    b("_healthRestoration", _healthRestoration);
    b("_resurrectionDelay", _resurrectionDelay);
    b("_startingEffect", _startingEffect);
    b("_resurrectionEffect", _resurrectionEffect);
    b("_resurrectionIndicator", _resurrectionIndicator);
    // Chances and restoration are fractions, so 25 percent is written 0.25; a value of 25 falls
    // outside the range.
    b.RequireRange("_chances", _chances, 0.0f, 1.0f);
    b.RequireRange("_healthRestoration", _healthRestoration, 0.0f, 1.0f);
    b.RequireRange("_resurrectionDelay", _resurrectionDelay, 0.0f, 60.0f);
}
