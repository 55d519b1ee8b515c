#include "game/ai/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_hit.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/ai/horde_spawner.h"
#include "game/characters/character.h"
#include "game/characters/damageable.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/fight/move.h"
#include "game/world/breakable_object.h"
#include "game/progression/experience_kill_reward_skill.h"
#include "game/progression/game_database.h"
#include "game/progression/heal_kill_reward_skill.h"
#include "game/progression/level_up_restore.h"
#include "game/progression/move_projectiles_skill.h"
#include "game/progression/orb_skill.h"
#include "game/progression/player_skills.h"
#include "game/progression/player_stats.h"
#include "game/progression/resurrection_skill.h"
#include "game/progression/shield_recover_skill.h"
#include "game/progression/skill.h"
#include "game/progression/stats_boost_skill.h"
#include "game/progression/equipment_item.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/tutorial/highlight_manager.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/messages_manager.h"
#include "game/progression/inventory.h"
#include "game/progression/inventory_item.h"
#include "game/progression/player_stats.h"
#include "game/characters/player_controller.h"
#include "game/world/chest.h"
#include "game/world/health_pickable.h"
#include "game/world/pickable_coin.h"
#include "game/world/pickable_item.h"
#include "game/world/statue_shop.h"
#include "game/world/statue_upgrade.h"
#include "game/ui/advert_window.h"
#include "game/ui/game_over_panel.h"
#include "game/ui/summary_panel.h"
#include "game/ui/ui_panel.h"

namespace {

using inputType = Tolvern::FightSystem::inputType;

constexpr float kSearchInterval = 0.1f;    // [Units: s] between two target searches
constexpr float kPathInterval = 0.4f;      // [Units: s] between two path plans to a moving goal
constexpr float kPathGoalMoved = 0.75f;    // [Units: m] a goal this far from the planned one replans
constexpr float kCornerReached = 0.4f;     // [Units: m]
constexpr float kUnhurtablePenalty = 3.0f; // [Units: m] added to the distance of a downed enemy
constexpr float kTargetStickiness = 1.5f; // [Units: m] head start of the current target
constexpr float kMeleeMargin = 0.25f;      // [Units: m] beyond the first attack's ideal distance
constexpr float kBoltMin = 3.5f;           // [Units: m]
constexpr float kBeamRange = 7.0f;         // [Units: m]
constexpr float kFacingMelee = 0.6f;       // cosines of the facing tests
constexpr float kFacingAim = 0.94f;
constexpr float kFacingBeam = 0.85f;
constexpr float kRetreatSeconds = 1.2f;
constexpr float kRetreatCooldown = 5.0f;
constexpr float kStuckSeconds = 0.8f;
constexpr float kSidestepSeconds = 0.5f;
constexpr float kGoalSwitchMargin = 3.0f;  // [Units: m] a room this much nearer than the goal becomes the goal
constexpr float kRangedReach = 4.0f;       // [Units: m] a first attack reaching this far makes a ranged hero
constexpr float kKiteDanger = 2.6f;        // [Units: m] a ranged hero backs off from enemies this close
constexpr float kKiteSeconds = 0.3f;       // [Units: s] of one step back
constexpr float kKiteProbe = 4.0f;         // [Units: m] how far an escape direction is checked for walls
constexpr float kChargeMin = 2.5f;         // [Units: m] a charge is not worth it closer than this
constexpr float kGroupRadius = 3.0f;       // [Units: m] enemies this close to the target make a group
constexpr float kAreaHitRadius = 2.0f;     // [Units: m] a hit this wide covers an area
constexpr float kStalemateSeconds = 6.0f;  // [Units: s] fighting a target that loses nothing this long...
constexpr float kCloseInSeconds = 4.0f;    // [Units: s] ...makes the hero fight it from point-blank this long
constexpr float kCloseInReach = 1.0f;      // [Units: m]
constexpr float kBreakPatience = 3.0f;     // [Units: s] a prop that resists this long is left alone
constexpr float kPropRadius = 0.45f;       // [Units: m] about half a prop's width
constexpr float kErrandSearch = 0.5f;      // [Units: s] between two looks for things to collect
constexpr float kTouchReach = 0.3f;        // [Units: m] walked up to a pickable taken by touch
constexpr float kUseReach = 0.9f;          // [Units: m] walked up to what is used by interaction
constexpr float kInteractRetry = 0.6f;     // [Units: s] between two presses of the interact button
constexpr float kPotionHealth = 0.85f;     // a potion is worth it below this share of health
constexpr float kMenuStepSeconds = 0.08f;  // [Units: s, real time] between two navigation steps
constexpr float kMenuRestSeconds = 5.0f;   // [Units: s, real time] the menu stays shut after a useless visit
constexpr float kSubmitInterval = 0.3f;    // [Units: s, real time] between two presses of "Submit"
constexpr float kAvoidSeconds = 0.35f;     // [Units: s] of one step away from an unwanted interactable

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(Flat(b - a)); }

glm::vec3 FlatUnit(glm::vec3 v) {
    v.y = 0.0f;
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : glm::vec3(0.0f);
}

// The widest hit of a move (0: none or no move).
float HitRadius(const Tolvern::FightSystem::Move* move) {
    float widest = 0.0f;
    if (move)
        for (const auto& frame : move->Frames()) widest = std::max(widest, frame.HitData().Radius());
    return widest;
}

// Whether the hero's move for `input` is an equipped skill's (bound through the active slots).
bool SkillBound(const Character& hero, inputType input) {
    const PlayerSkills* skills = PlayerSkills::Instance();
    if (!skills) return false;
    const int slot = input == inputType::AttackC ? 0 : input == inputType::AttackD ? 1 : -1;
    const Tolvern::FightSystem::Move* move = slot >= 0 ? skills->ActiveSkillMove(slot) : nullptr;
    return move && hero.GetMove(input) == move;
}

float TargetRadius(const Character& c) {
    const engine::CapsuleCollider* collider = c.CharacterCollider();
    return collider ? collider->Radius() : 0.5f;
}

}  // namespace

AutoplayBot::AutoplayBot() {
    SetUpdatePhases(engine::UpdatePhase::Update);
    _rooms.reserve(64);
}

void AutoplayBot::Fields(engine::Binder& b) {
    b("detectionRadius", detectionRadius);
    b("retreatHealth", retreatHealth);
    b("crowdRadius", crowdRadius);
    b("exploreSideRooms", exploreSideRooms);
    b("useDash", useDash);
    b("breakRadius", breakRadius);
    b.RequireRange("breakRadius", breakRadius, 0.0f, 50.0f);
    b("takeSkills", takeSkills);
    b("collectRadius", collectRadius);
    b("collectPatience", collectPatience);
    b.RequireRange("collectRadius", collectRadius, 0.0f, 200.0f);
    b.RequireRange("collectPatience", collectPatience, 0.0f, 600.0f);
    b.RequireRange("detectionRadius", detectionRadius, 0.0f, 200.0f);
    b.RequireRange("retreatHealth", retreatHealth, 0.0f, 1.0f);
    b.RequireRange("crowdRadius", crowdRadius, 0.0f, 50.0f);
}

// ---- pure helpers ----

glm::vec2 AutoplayBot::StickForDirection(const engine::Transform* camera, glm::vec2 direction) {
    const float length = glm::length(direction);
    if (!(length > 1e-6f)) return glm::vec2(0.0f);
    if (length > 1.0f) direction /= length;
    // The player controller walks along forward * vertical + right * horizontal, with both axes
    // flattened onto the ground (a camera looking straight down uses its up as forward). Solving
    // that 2x2 system inverts it for any yaw, and for a rolled camera too.
    glm::vec3 forward(0.0f, 0.0f, 1.0f), right(1.0f, 0.0f, 0.0f);
    if (camera) {
        right = FlatUnit(camera->Right());
        forward = FlatUnit(camera->Forward());
        if (forward == glm::vec3(0.0f)) forward = FlatUnit(camera->Up());
    }
    const float a = right.x, b = forward.x, c = right.z, d = forward.z;
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-6f) return direction;
    const float horizontal = (direction.x * d - b * direction.y) / det;
    const float vertical = (a * direction.y - c * direction.x) / det;
    glm::vec2 stick(horizontal, vertical);
    // Each axis is clamped to -1..1 by the input: keep the direction when one would be cut.
    const float largest = std::max(std::fabs(stick.x), std::fabs(stick.y));
    if (largest > 1.0f) stick /= largest;
    return stick;
}

int AutoplayBot::NearestUnclearedRoom(std::span<const RoomCandidate> rooms, glm::vec2 from, bool sideRooms) {
    int best = -1, bestFinal = -1;
    float bestDistance = 0.0f, bestFinalDistance = 0.0f;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const RoomCandidate& room = rooms[i];
        if (room.cleared || (!sideRooms && !room.mainBranch)) continue;
        const float distance = glm::length(room.centre - from);
        if (room.final) {
            if (bestFinal < 0 || distance < bestFinalDistance) {
                bestFinal = static_cast<int>(i);
                bestFinalDistance = distance;
            }
        } else if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best >= 0 ? best : bestFinal;
}

int AutoplayBot::SkillPreference(const Skill& skill, bool ranged, bool freeActiveSlot) {
    if (skill.SkillType() == Skill::skillType::Active) return freeActiveSlot ? 100 : 0;
    // Passive skills by kind: {ranged, melee}.
    struct Rank {
        bool (*is)(const Skill&);
        int ranged, melee;
    };
    static constexpr Rank kRanks[] = {
        {[](const Skill& s) { return dynamic_cast<const OrbSkill*>(&s) != nullptr; }, 90, 70},
        {[](const Skill& s) { return dynamic_cast<const MoveProjectilesSkill*>(&s) != nullptr; }, 85, 65},
        {[](const Skill& s) { return dynamic_cast<const ResurrectionSkill*>(&s) != nullptr; }, 60, 80},
        {[](const Skill& s) { return dynamic_cast<const StatsBoostSkill*>(&s) != nullptr; }, 70, 85},
        {[](const Skill& s) { return dynamic_cast<const ExperienceKillRewardSkill*>(&s) != nullptr; }, 40, 40},
        {[](const Skill& s) { return dynamic_cast<const HealKillRewardSkill*>(&s) != nullptr; }, 65, 75},
        {[](const Skill& s) { return dynamic_cast<const ShieldRecoverSkill*>(&s) != nullptr; }, 75, 60},
        {[](const Skill& s) { return dynamic_cast<const LevelUpRestore*>(&s) != nullptr; }, 55, 55},
    };
    for (const Rank& rank : kRanks)
        if (rank.is(skill)) return ranged ? rank.ranged : rank.melee;
    return 10;
}

// ---- component ----

void AutoplayBot::Awake() {
    _hero = gameObject()->GetComponent<Character>();
    _target.Reset();
    _camera.Reset();
    _activity = Activity::Idle;
    _searchTimer = 0.0f;
    _havePath = false;
    _roomGoal = -1;
    _holdKnown = false;
    if (Character* hero = _hero.Get()) _lastPosition = hero->transform()->Position();
}

void AutoplayBot::OnDisable() { ReleaseInput(); }

Character* AutoplayBot::Hero() const { return _hero.Get(); }

Character* AutoplayBot::Target() const { return _target.Get(); }

void AutoplayBot::ReleaseInput() {
    if (!_inputTouched) return;
    if (engine::Input* input = engine::Input::Current()) {
        input->Script().SetAxis("Horizontal", 0.0f);
        input->Script().SetAxis("Vertical", 0.0f);
    }
    _stick = glm::vec2(0.0f);
}

engine::Transform* AutoplayBot::CameraTransform() {
    if (!_camera.Get())
        if (engine::Camera* camera = engine::Camera::Main(*gameObject()->Scene())) _camera = camera->transform();
    return _camera.Get();
}

void AutoplayBot::Steer(glm::vec2 direction) {
    engine::Input* input = engine::Input::Current();
    if (!input) return;
    const glm::vec2 stick = StickForDirection(CameraTransform(), direction);
    input->Script().SetAxis("Horizontal", stick.x);
    input->Script().SetAxis("Vertical", stick.y);
    _stick = direction;
    _inputTouched = true;
}

void AutoplayBot::TapOnce(const char* button) {
    if (engine::Input* input = engine::Input::Current()) input->Script().Tap(button);
    _inputTouched = true;
}

bool AutoplayBot::Ready(const Character& hero, inputType input) const {
    const Tolvern::FightSystem::Move* move = hero.GetMove(input);
    return move && hero.MoveIsReady(move);
}

bool AutoplayBot::Facing(const Character& hero, const glm::vec3& point, float cosine) const {
    const glm::vec3 to = FlatUnit(point - hero.transform()->Position());
    const glm::vec3 forward = FlatUnit(hero.transform()->Forward());
    if (to == glm::vec3(0.0f)) return true;
    return glm::dot(to, forward) >= cosine;
}

Character* AutoplayBot::FindTarget() {
    _enemyCount = 0;
    const Character* previous = _target.Get();
    _target.Reset();
    Character* hero = _hero.Get();
    const GameManager* manager = GameManager::Instance();
    if (!hero || !manager || !gameObject()->Scene()) return nullptr;
    const glm::vec3 from = hero->transform()->Position();
    const int count = engine::PhysicsWorld::Of(*gameObject()->Scene())
                          .OverlapSphere(from, detectionRadius, _hits, hero->HitsLayer());
    Character* best = nullptr;
    float bestScore = 0.0f;
    for (int i = 0; i < count; ++i) {
        Character* c = manager->GetCharacter(_hits[static_cast<std::size_t>(i)]);
        if (!c || c == hero || c->IsDead() || !c->IsActiveAndEnabled()) continue;
        if (hero->Team() >= 0 && c->Team() == hero->Team()) continue;
        if (std::find(_enemies.begin(), _enemies.begin() + _enemyCount, c) != _enemies.begin() + _enemyCount) continue;
        _enemies[static_cast<std::size_t>(_enemyCount++)] = c;
        float score = FlatDistance(from, c->transform()->Position());
        if (c->Invulnerable()) score += kUnhurtablePenalty;
        // The current target is kept unless another is clearly nearer: a player does not turn
        // on every enemy that steps a little closer.
        if (c == previous) score -= kTargetStickiness;
        if (!best || score < bestScore) {
            best = c;
            bestScore = score;
        }
    }
    _target = best;
    return best;
}

int AutoplayBot::CountEnemiesAround(const glm::vec3& point, float radius) const {
    int n = 0;
    for (int i = 0; i < _enemyCount; ++i) {
        const Character* c = _enemies[static_cast<std::size_t>(i)];
        if (c && !c->IsDead() && FlatDistance(point, c->transform()->Position()) <= radius) ++n;
    }
    return n;
}

int AutoplayBot::CountEnemiesAhead(const Character& hero, float range, float cosine) const {
    int n = 0;
    const glm::vec3 from = hero.transform()->Position();
    for (int i = 0; i < _enemyCount; ++i) {
        const Character* c = _enemies[static_cast<std::size_t>(i)];
        if (!c || c->IsDead()) continue;
        const glm::vec3 p = c->transform()->Position();
        if (FlatDistance(from, p) <= range && Facing(hero, p, cosine)) ++n;
    }
    return n;
}

bool AutoplayBot::AnswerScreens() {
    // The screens of a fallen hero, as a player answers them: a moment to read, then the focused
    // button (the advert while a revival is offered, else the way home; then the summary's own).
    const UIPanelsManager* panels = UIPanelsManager::Instance();
    const UIPanel* top = panels ? panels->LastPanel() : nullptr;
    const engine::GameObject* screen = top ? top->gameObject() : nullptr;
    if (!screen || !(screen->GetComponent<GameOverPanel>() || screen->GetComponent<SummaryPanel>() ||
                     screen->GetComponent<AdvertWindow>())) {
        _screenTimer = 0.0f;
        return false;
    }
    ReleaseInput();
    if (screen->GetComponent<AdvertWindow>() || !top->InputEnabled()) return true;  // watched to the end
    _screenTimer += engine::Time::UnscaledDelta();
    if (_screenTimer >= kScreenAnswerSeconds) {
        _screenTimer = 0.0f;
        TapOnce("Submit");
    }
    return true;
}

void AutoplayBot::Update() {
    Character* hero = _hero.Get();
    if (!hero) {
        _hero = gameObject()->GetComponent<Character>();
        hero = _hero.Get();
        if (!hero) return;
    }
    if (AnswerScreens()) return;
    // A message waits for an answer (a chest's or a statue's offer, the game paused): confirm it,
    // its first selected button.
    if (const MessagesManager* messages = MessagesManager::Instance(); messages && messages->MessageOpen()) {
        _submitCooldown -= engine::Time::UnscaledDelta();
        if (_submitCooldown <= 0.0f) {
            TapOnce("Submit");
            _submitCooldown = kSubmitInterval;
        }
        return;
    }
    if (FollowTutorialInterface()) return;
    if (const GameManager* manager = GameManager::Instance();
        manager && (manager->GamePaused() || manager->GameFreezed()))
        return;
    if (hero->IsDead()) {
        _activity = Activity::Idle;
        ReleaseInput();
        return;
    }
    Think(engine::Time::Delta());
}

void AutoplayBot::Think(float dt) {
    Character& hero = *_hero.Get();
    _tapCooldown -= dt;
    _retreatCooldown -= dt;
    _pathAge += dt;
    _searchTimer -= dt;
    // Enemies die or move between searches: drop a dead target at once.
    if (Character* t = _target.Get(); t && t->IsDead()) _searchTimer = 0.0f;
    if (_searchTimer <= 0.0f) {
        FindTarget();
        _searchTimer = kSearchInterval;
    }

    if (_sidestepTime > 0.0f) {
        _sidestepTime -= dt;
        const glm::vec2 side(-_stick.y * _sidestepSign, _stick.x * _sidestepSign);
        if (engine::Input* input = engine::Input::Current()) {
            const glm::vec2 stick = StickForDirection(CameraTransform(), side);
            input->Script().SetAxis("Horizontal", stick.x);
            input->Script().SetAxis("Vertical", stick.y);
        }
        _lastPosition = hero.transform()->Position();
        return;
    }

    // In the tutorial skills are taken on the skills screen, as it shows (FollowTutorialInterface).
    if (takeSkills && !TutorialRunning()) TakeSkills(hero);

    Character* target = _target.Get();
    if (target && !target->IsDead()) {
        _breakable.Reset();
        _errand.Reset();
        Fight(hero, *target, dt);
    } else if (!BreakNearby(hero, dt) && !Collect(hero, dt) && !FollowTutorial(hero)) {
        Explore(hero, dt);
    }
    Unstick(hero, dt);
}

void AutoplayBot::Fight(Character& hero, Character& target, float dt) {
    const glm::vec3 self = hero.transform()->Position();
    const glm::vec3 there = target.transform()->Position();
    const float distance = FlatDistance(self, there) - TargetRadius(target);
    const auto& moveInstance = hero.MoveInstance();
    const bool executing = moveInstance.Executing();
    const Tolvern::FightSystem::Move* current = executing ? moveInstance.CurrentMove() : nullptr;
    if (current != _windowMove) {
        _windowMove = current;
        _tappedInWindow = false;
    }

    // Retreat: little health and a crowd close by.
    const ::Health* health = hero.Health();
    const float share = health ? health->PercentHealth() : 1.0f;
    if (_retreatTime <= 0.0f && _retreatCooldown <= 0.0f && share < retreatHealth &&
        CountEnemiesAround(self, crowdRadius) >= 2) {
        glm::vec2 away(0.0f);
        for (int i = 0; i < _enemyCount; ++i) {
            const Character* c = _enemies[static_cast<std::size_t>(i)];
            if (c && !c->IsDead() && FlatDistance(self, c->transform()->Position()) <= crowdRadius)
                away += Flat(self - c->transform()->Position());
        }
        if (glm::length(away) > 1e-4f) {
            _retreatDirection = glm::normalize(away);
            _retreatTime = kRetreatSeconds;
            _retreatCooldown = kRetreatCooldown;
        }
    }
    if (_retreatTime > 0.0f) {
        _retreatTime -= dt;
        _activity = Activity::Retreat;
        Steer(_retreatDirection);
        // Once turned away, the dash carries the hero out of the crowd.
        if (useDash && !executing && _retreatTime < kRetreatSeconds - 0.25f && Ready(hero, inputType::AttackC) &&
            !SkillBound(hero, inputType::AttackC) &&
            Facing(hero, self + glm::vec3(_retreatDirection.x, 0.0f, _retreatDirection.y), kFacingAim))
            TapOnce("Fire3");
        return;
    }

    _activity = Activity::Fight;
    const Tolvern::FightSystem::Move* first = hero.GetMove(inputType::AttackA);
    const float farReach = (first ? first->IdealDistance() : 1.5f) + kMeleeMargin;
    // A target that loses nothing for a while (a shot that keeps missing it, say) is fought from
    // point-blank for a moment.
    const ::Health* targetHealth = target.Health();
    const float targetLife = targetHealth ? targetHealth->CurrentHealth() + targetHealth->Shield() : 0.0f;
    if (&target != _stalemateTarget || targetLife < _stalemateLife - 0.01f) {
        _stalemateTarget = &target;
        _stalemateLife = targetLife;
        _stalemateTime = 0.0f;
    } else if ((_stalemateTime += dt) > kStalemateSeconds) {
        _stalemateTime = 0.0f;
        _closeInTime = kCloseInSeconds;
    }
    _closeInTime -= dt;
    const bool closeIn = _closeInTime > 0.0f;
    const float reach = closeIn ? kCloseInReach : farReach;
    const bool ranged = !closeIn && first && first->IdealDistance() >= kRangedReach;
    // A shot needs a clear line: a pillar or a wall between (a hole or an edge of the walkable
    // mesh) would stop every bolt.
    engine::NavMeshHit blocked;
    const bool clearShot = !engine::NavMesh::Raycast(self, there, &blocked);

    if (!executing && _tapCooldown <= 0.0f && takeSkills && UseSkills(hero, target, distance)) return;

    if (!executing && _tapCooldown <= 0.0f) {
        // The beam when several enemies stand ahead.
        const Tolvern::FightSystem::Move* fifth = hero.GetMove(inputType::AttackE);
        const float fifthRange = fifth ? std::min(kBeamRange + 2.0f, fifth->IdealDistance() + 1.0f) : kBeamRange;
        // A short move (a whirl) hits all around; a long one (a beam) only ahead.
        const float fifthCone = fifthRange < kRangedReach ? -1.0f : kFacingBeam;
        // A ranged hero does not root itself in a long cast with an enemy at its heels.
        const bool pressed = ranged && NearestEnemyDistance(self) < kKiteDanger + 1.5f;
        if (!pressed && Ready(hero, inputType::AttackE) && CountEnemiesAhead(hero, fifthRange, fifthCone) >= 2) {
            Steer(glm::vec2(0.0f));
            TapOnce("Fire5");
            _tapCooldown = 0.2f;
            return;
        }
        // The bolt at medium range, once the hero looks at the target.
        if (distance >= kBoltMin && clearShot && Ready(hero, inputType::AttackD) && !SkillBound(hero, inputType::AttackD)) {
            const Tolvern::FightSystem::Move* bolt = hero.GetMove(inputType::AttackD);
            if (distance <= bolt->IdealDistance() + 1.0f && Facing(hero, there, kFacingAim)) {
                Steer(glm::vec2(0.0f));
                TapOnce("Fire4");
                _tapCooldown = 0.2f;
                return;
            }
        }
    }

    if (ranged && Kite(hero, executing, dt)) return;

    // A heavy hero's charge (a third move that hits) opens on a group a few steps away.
    if (!ranged && !executing && _tapCooldown <= 0.0f && distance > kChargeMin && Ready(hero, inputType::AttackC) &&
        !SkillBound(hero, inputType::AttackC)) {
        const Tolvern::FightSystem::Move* charge = hero.GetMove(inputType::AttackC);
        if (!charge->Frames().empty() && distance <= charge->IdealDistance() + 0.5f &&
            CountEnemiesAround(there, kGroupRadius) >= 2 && Facing(hero, there, kFacingAim)) {
            Steer(glm::vec2(0.0f));
            TapOnce("Fire3");
            _tapCooldown = 0.2f;
            return;
        }
    }

    if (distance > reach || (ranged && !clearShot)) {
        WalkTo(hero, there, 0.0f);
        return;
    }

    // In reach: turn to it first when it is off to the side (slowly, so the hero barely steps).
    if (!executing && !Facing(hero, there, kFacingMelee)) {
        const glm::vec2 to = Flat(there - self);
        Steer(glm::length(to) > 1e-4f ? glm::normalize(to) * 0.3f : glm::vec2(0.0f));
        return;
    }
    Steer(glm::vec2(0.0f));

    if (!executing) {
        if (_tapCooldown > 0.0f) return;
        // "Fire1" would use an interactable in range instead of attacking: take it when it is
        // worth it, step away from it otherwise.
        if (_avoidTime > 0.0f) {
            _avoidTime -= dt;
            Steer(_avoidDirection);
            return;
        }
        if (engine::Component* near = InteractableInReach(hero)) {
            if (Worth(hero, *near)) {
                TapOnce("Fire6");
            } else {
                const glm::vec2 away = Flat(self - near->transform()->Position());
                _avoidDirection = glm::length(away) > 1e-4f ? glm::normalize(away) : glm::vec2(1.0f, 0.0f);
                _avoidTime = kAvoidSeconds;
                Steer(_avoidDirection);
            }
            _tapCooldown = 0.15f;
            return;
        }
        const bool knocked = target.State() == Character::state::Knockback || target.State() == Character::state::Knockup;
        // A slam that covers an area is worth it on two enemies; a narrower heavy blow on three.
        const int crowd = HitRadius(hero.GetMove(inputType::AttackB)) >= kAreaHitRadius ? 2 : 3;
        const bool crowded = CountEnemiesAround(there, 2.5f) >= crowd;
        if ((knocked || crowded) && Ready(hero, inputType::AttackB)) {
            TapOnce("Fire2");
        } else {
            TapOnce("Fire1");
        }
        _tapCooldown = 0.15f;
        return;
    }
    // A move runs: one tap into each open chain window keeps the combo going.
    if (moveInstance.CanDoCombo(inputType::AttackA)) {
        if (!_tappedInWindow) {
            TapOnce("Fire1");
            _tappedInWindow = true;
        }
    } else {
        _tappedInWindow = false;
    }
}

float AutoplayBot::NearestEnemyDistance(const glm::vec3& from) const {
    float nearest = 1e9f;
    for (int i = 0; i < _enemyCount; ++i) {
        const Character* c = _enemies[static_cast<std::size_t>(i)];
        if (c && !c->IsDead())
            nearest = std::min(nearest, FlatDistance(from, c->transform()->Position()) - TargetRadius(*c));
    }
    return nearest;
}

glm::vec2 AutoplayBot::EscapeDirection(const glm::vec3& from, float radius) const {
    glm::vec2 away(0.0f);
    for (int i = 0; i < _enemyCount; ++i) {
        const Character* c = _enemies[static_cast<std::size_t>(i)];
        if (!c || c->IsDead()) continue;
        const glm::vec2 off = Flat(from - c->transform()->Position());
        const float d = glm::length(off);
        // Nearer enemies push harder.
        if (d <= radius && d > 1e-4f) away += off / (d * d);
    }
    if (glm::length(away) < 1e-6f) return glm::vec2(0.0f);
    away = glm::normalize(away);
    // Of eight directions around the way away, the one with the most room that still leads away:
    // backing into a wall or a corner is how a caster dies.
    glm::vec2 best = away;
    float bestScore = -1e9f;
    for (int k = 0; k < 8; ++k) {
        const float angle = static_cast<float>((k + 1) / 2) * (k % 2 ? 1.0f : -1.0f) * 0.785398f;
        const float c = std::cos(angle), s = std::sin(angle);
        const glm::vec2 dir(away.x * c - away.y * s, away.x * s + away.y * c);
        float room = kKiteProbe;
        engine::NavMeshHit hit;
        if (engine::NavMesh::Raycast(from, from + glm::vec3(dir.x, 0.0f, dir.y) * kKiteProbe, &hit))
            room = hit.distance;
        const float score = room + 2.0f * glm::dot(dir, away);
        if (score > bestScore) {
            bestScore = score;
            best = dir;
        }
    }
    return best;
}

bool AutoplayBot::Kite(Character& hero, bool executing, float dt) {
    const glm::vec3 self = hero.transform()->Position();
    if (_kiteTime > 0.0f) {
        _kiteTime -= dt;
        if (!executing) {
            _activity = Activity::Retreat;
            Steer(_kiteDirection);
            return true;
        }
    }
    if (executing || _tapCooldown > 0.0f) return false;
    const float nearest = NearestEnemyDistance(self);
    if (nearest > kKiteDanger) return false;
    // Too close: push them off, blink away, or step back.
    const Tolvern::FightSystem::Move* push = hero.GetMove(inputType::AttackB);
    if (push && Ready(hero, inputType::AttackB) && nearest <= push->IdealDistance() + 0.5f) {
        Steer(glm::vec2(0.0f));
        TapOnce("Fire2");
        _tapCooldown = 0.2f;
        return true;
    }
    const glm::vec2 escape = EscapeDirection(self, kKiteDanger + 2.0f);
    if (glm::length(escape) < 1e-4f) return false;
    _activity = Activity::Retreat;
    Steer(escape);
    const Tolvern::FightSystem::Move* blink = hero.GetMove(inputType::AttackC);
    if (blink && blink->Frames().empty() && !SkillBound(hero, inputType::AttackC) && Ready(hero, inputType::AttackC) &&
        nearest <= kKiteDanger * 0.7f &&
        Facing(hero, self + glm::vec3(escape.x, 0.0f, escape.y), kFacingMelee)) {
        TapOnce("Fire3");
        _tapCooldown = 0.2f;
        return true;
    }
    _kiteDirection = escape;
    _kiteTime = kKiteSeconds;
    return true;
}

// ---- collecting ----

bool AutoplayBot::Worth(const Character& hero, engine::Component& thing) {
    if (auto* pickable = dynamic_cast<PickableItem*>(&thing)) {
        if (pickable->InFlight()) return false;
        engine::GameObject* object = pickable->gameObject();
        if (object->GetComponent<PickableCoin>()) return true;
        if (dynamic_cast<HealthPickable*>(pickable)) {
            const ::Health* health = hero.Health();
            return health && health->PercentHealth() < kPotionHealth;
        }
        const InventoryItem* item = pickable->Item();
        if (!item) return false;
        switch (item->Type()) {
            case InventoryItem::type::Item:
                return true;
            case InventoryItem::type::Weapon:
            case InventoryItem::type::Armor: {
                const auto* piece = static_cast<const EquipmentItem*>(item);
                const EquipmentItem* worn = hero.Inventory().GetEquipmentInSlot(piece);
                return !worn || piece->Level().Index() > worn->Level().Index();
            }
            case InventoryItem::type::Consumable:
                return false;
        }
        return false;
    }
    if (auto* chest = dynamic_cast<Chest*>(&thing)) {
        if (chest->State() != Chest::state::Idle || !chest->IsActiveAndEnabled()) return false;
        const InventoryItem* key = chest->RequiredItem();
        return !key || hero.Inventory().GetItemAmount(key) > 0;
    }
    if (auto* statue = dynamic_cast<StatueShop*>(&thing)) {
        const PlayerStats* record = GameManager::PlayerData();
        return !statue->Purchased() && statue->Upgrade() && record && record->Gold() >= statue->Upgrade()->Price();
    }
    return false;
}

bool AutoplayBot::Skipped(engine::ObjectId id) const {
    return std::find(_skipped.begin(), _skipped.end(), id) != _skipped.end();
}

void AutoplayBot::Skip(engine::ObjectId id) {
    _skipped[_skippedNext] = id;
    _skippedNext = (_skippedNext + 1) % _skipped.size();
}

engine::Component* AutoplayBot::FindErrand(const Character& hero) {
    GameManager* manager = GameManager::Instance();
    if (!manager || !manager->HasSetup() || !gameObject()->Scene()) return nullptr;
    const glm::vec3 from = hero.transform()->Position();
    const int count = engine::PhysicsWorld::Of(*gameObject()->Scene())
                          .OverlapSphere(from, collectRadius, _errandHits,
                                         engine::LayerBit(manager->Setup().InteractableLayer().LayerIndex()));
    for (int i = 0; i < count; ++i) {  // nearest first
        engine::Transform* at = _errandHits[static_cast<std::size_t>(i)]->transform();
        engine::Component* thing = manager->GetPickable(at);
        if (!thing) thing = dynamic_cast<engine::Component*>(manager->GetInteractable(at));
        if (!thing || Skipped(thing->Id()) || std::fabs(at->Position().y - from.y) > 2.5f) continue;
        if (Worth(hero, *thing)) return thing;
    }
    return nullptr;
}

engine::Component* AutoplayBot::InteractableInReach(const Character& hero) {
    GameManager* manager = GameManager::Instance();
    if (!manager || !manager->HasSetup()) return nullptr;
    const auto* controller = hero.gameObject()->GetComponent<PlayerController>();
    if (!controller || !controller->CanInteract()) return nullptr;
    const GameSetup& setup = manager->Setup();
    const int count = engine::PhysicsWorld::Of(*gameObject()->Scene())
                          .OverlapSphere(hero.transform()->Position(), setup.InteractableInteractiongRange(),
                                         _errandHits, engine::LayerBit(setup.InteractableLayer().LayerIndex()));
    // The interact action takes the first (nearest) collider found.
    if (count <= 0) return nullptr;
    return dynamic_cast<engine::Component*>(manager->GetInteractable(_errandHits[0]->transform()));
}

bool AutoplayBot::Collect(Character& hero, float dt) {
    _errandSearch -= dt;
    _interactCooldown -= dt;
    engine::Component* errand = _errand.Get();
    if (errand && (!errand->gameObject()->ActiveInHierarchy() || !Worth(hero, *errand))) {
        _errand.Reset();
        errand = nullptr;
    }
    if (!errand && _errandSearch <= 0.0f) {
        _errandSearch = kErrandSearch;
        errand = FindErrand(hero);
        _errand = engine::Handle<engine::Component>(errand);
        _errandTime = 0.0f;
    }
    if (!errand) return false;
    if ((_errandTime += dt) > collectPatience) {
        Skip(errand->Id());
        _errand.Reset();
        return false;
    }
    _activity = Activity::Collect;
    const auto* pickable = dynamic_cast<PickableItem*>(errand);
    const glm::vec3 there = errand->transform()->Position();
    if (pickable && pickable->AutoPickup()) {
        // Taken by touch: walk into it.
        if (!WalkTo(hero, there, kTouchReach)) Steer(engine::math::SafeNormalize(Flat(there - hero.transform()->Position())));
        return true;
    }
    // Used by interaction: close enough once the interact action would use it.
    if (InteractableInReach(hero) == errand) {
        Steer(glm::vec2(0.0f));
        if (_interactCooldown <= 0.0f && !hero.MoveInstance().Executing()) {
            TapOnce("Fire6");
            _interactCooldown = kInteractRetry;
        }
        return true;
    }
    if (!WalkTo(hero, there, kUseReach)) Steer(engine::math::SafeNormalize(Flat(there - hero.transform()->Position())));
    return true;
}

bool AutoplayBot::HoldPoint(glm::vec3& point) {
    // The scene is searched once: the horde's spawn points do not move.
    if (!_holdKnown) {
        _holdKnown = true;
        _holdPoint = glm::vec3(0.0f);
        engine::Scene* scene = gameObject()->Scene();
        const HordeSpawner* spawner = scene ? scene->FindObjectOfType<HordeSpawner>() : nullptr;
        if (spawner && !spawner->Points().empty()) {
            for (const glm::vec3& p : spawner->Points()) _holdPoint += p;
            _holdPoint /= static_cast<float>(spawner->Points().size());
            _holdPoint.y = 0.0f;
        }
    }
    point = _holdPoint;
    return true;
}

BreakableObject* AutoplayBot::FindBreakable(const Character& hero) {
    const GameManager* manager = GameManager::Instance();
    if (!manager || breakRadius <= 0.0f) return nullptr;
    const glm::vec3 from = hero.transform()->Position();
    const int count = engine::PhysicsWorld::Of(*gameObject()->Scene())
                          .OverlapSphere(from, breakRadius, _hits, hero.HitsLayer());
    for (int i = 0; i < count; ++i) {  // nearest first
        const Damageable* damageable = manager->GetDamageable(_hits[static_cast<std::size_t>(i)]);
        BreakableObject* prop =
            damageable ? damageable->gameObject()->GetComponent<BreakableObject>() : nullptr;
        if (prop && !prop->Broken() && !Skipped(prop->Id())) return prop;
    }
    return nullptr;
}

bool AutoplayBot::BreakNearby(Character& hero, float dt) {
    BreakableObject* prop = _breakable.Get();
    if (!prop || prop->Broken()) {
        prop = FindBreakable(hero);
        _breakable = prop;
        _breakableTime = 0.0f;
        if (!prop) return false;
    }
    _breakableTime += dt;
    if (_breakableTime > kBreakPatience) {
        // Every prop that resisted stays left alone: remembering only the last one lets two
        // unbreakable props near each other keep the hero striking at them for ever.
        _leftAlone = prop;
        Skip(prop->Id());
        _breakable.Reset();
        return false;
    }
    _activity = Activity::Break;
    const glm::vec3 there = prop->transform()->Position();
    const Tolvern::FightSystem::Move* first = hero.GetMove(inputType::AttackA);
    const float reach = std::max((first ? first->IdealDistance() : 1.5f) - kPropRadius, 0.5f);
    const float distance = FlatDistance(hero.transform()->Position(), there) - kPropRadius;
    if (distance > reach) {
        if (!WalkTo(hero, there, reach + kPropRadius)) Steer(Flat(there - hero.transform()->Position()));
        return true;
    }
    if (!Facing(hero, there, kFacingMelee)) {
        // A light touch of the stick turns the hero without carrying it past the prop.
        Steer(glm::normalize(Flat(there - hero.transform()->Position()) + glm::vec2(1e-6f)) * 0.2f);
        return true;
    }
    Steer(glm::vec2(0.0f));
    _breakTapWait -= dt;
    if (!hero.MoveInstance().Executing() && _breakTapWait <= 0.0f) {
        TapOnce("Fire1");
        _breakTapWait = 0.25f;
    }
    return true;
}

void AutoplayBot::Explore(Character& hero, float) {
    _tappedInWindow = false;
    _windowMove = nullptr;
    _retreatTime = 0.0f;
    _kiteTime = 0.0f;
    using LevelGeneration::LevelPrefabSticher;
    LevelPrefabSticher* level = LevelPrefabSticher::Instance();
    if (level) {
        if (level->BossRoomFinish()) {
            _activity = Activity::Idle;
            Steer(glm::vec2(0.0f));
            return;
        }
        const auto tree = level->LevelTree();
        if (!tree.empty()) {
            _rooms.clear();
            for (std::size_t i = 0; i < tree.size(); ++i) {
                const LevelGeneration::RoomTreeNode& node = tree[i];
                RoomCandidate room;
                room.centre = Flat(level->transform()->TransformPoint(
                    glm::vec3(node.position.x, node.globalHeight, node.position.y)));
                room.cleared = level->Cleared(static_cast<int>(i));
                room.final = node.roomPrefab && (node.roomPrefab->roomType == LevelGeneration::RoomType::boss ||
                                                 node.roomPrefab->roomType == LevelGeneration::RoomType::endroom);
                room.mainBranch = node.mainBranch;
                _rooms.push_back(room);
            }
            const int current = level->CurrentlyClearingRoom();
            // Inside a room that is still being fought: wait for its next wave near its centre.
            if (current >= 0 && current < static_cast<int>(_rooms.size()) && !_rooms[static_cast<std::size_t>(current)].cleared)
                _roomGoal = current;
            else {
                // The room being walked to stays the goal unless another uncleared one is clearly
                // nearer: flipping between two rooms at about the same distance walks nowhere.
                const glm::vec2 from = Flat(hero.transform()->Position());
                const int nearest = NearestUnclearedRoom(_rooms, from, exploreSideRooms);
                const bool keep = _roomGoal >= 0 && _roomGoal < static_cast<int>(_rooms.size()) && nearest >= 0 &&
                                  !_rooms[static_cast<std::size_t>(_roomGoal)].cleared &&
                                  _rooms[static_cast<std::size_t>(_roomGoal)].final ==
                                      _rooms[static_cast<std::size_t>(nearest)].final &&
                                  (exploreSideRooms || _rooms[static_cast<std::size_t>(_roomGoal)].mainBranch) &&
                                  glm::length(_rooms[static_cast<std::size_t>(_roomGoal)].centre - from) <
                                      glm::length(_rooms[static_cast<std::size_t>(nearest)].centre - from) + kGoalSwitchMargin;
                if (!keep) _roomGoal = nearest;
            }
            if (_roomGoal >= 0) {
                const LevelGeneration::RoomTreeNode& node = tree[static_cast<std::size_t>(_roomGoal)];
                const glm::vec3 centre = level->transform()->TransformPoint(
                    glm::vec3(node.position.x, node.globalHeight, node.position.y));
                _activity = Activity::Explore;
                if (!WalkTo(hero, centre, 1.0f)) Steer(glm::vec2(0.0f));
                return;
            }
            _activity = Activity::Idle;
            Steer(glm::vec2(0.0f));
            return;
        }
    }
    glm::vec3 hold;
    HoldPoint(hold);
    _activity = Activity::Hold;
    if (!WalkTo(hero, hold, 1.5f)) Steer(glm::vec2(0.0f));
}

bool AutoplayBot::FollowTutorial(Character& hero) {
    const TutorialManager* tutorial = TutorialManager::Instance();
    const HighlightManager* highlights = HighlightManager::Instance();
    if (!tutorial || tutorial->Finished() || !highlights) return false;
    // The newest marker, passing over a prop the bot could not break (another marks the way on).
    const engine::GameObject* goal = nullptr;
    const BreakableObject* resisted = _leftAlone.Get();
    for (const HighlightManager::HighlightData& h : highlights->ActiveHighlights()) {
        const engine::GameObject* target = h.followTarget.Get();
        if (h.pool != HighlightManager::Pool::Scene || !target) continue;
        if (resisted && target->GetComponent<BreakableObject>() == resisted) continue;
        goal = target;
    }
    if (!goal) return false;
    _activity = Activity::Tutorial;
    // Onto it: the marked places are plates that react when the hero stands on them.
    if (!WalkTo(hero, goal->transform()->Position(), 0.4f)) Steer(glm::vec2(0.0f));
    return true;
}

bool AutoplayBot::TutorialRunning() const {
    const TutorialManager* tutorial = TutorialManager::Instance();
    return tutorial && !tutorial->Finished();
}

bool AutoplayBot::FollowTutorialInterface() {
    const HighlightManager* highlights = HighlightManager::Instance();
    engine::Input* input = engine::Input::Current();
    if (!TutorialRunning() || !highlights || !input || !engine::EventSystem::Current()) return false;
    const float dt = engine::Time::UnscaledDelta();
    _menuRest -= dt;
    if (_navPushed) {  // a step is one push of the axis: let go of it before the next
        input->Script().SetAxis("Horizontal", 0.0f);
        input->Script().SetAxis("Vertical", 0.0f);
        _navPushed = false;
        return true;
    }
    const engine::GameObject* focusable = nullptr;
    bool unreachable = false;
    for (const HighlightManager::HighlightData& h : highlights->ActiveHighlights()) {
        const engine::GameObject* target = h.followTarget.Get();
        if (h.pool != HighlightManager::Pool::UI || !target || !target->ActiveInHierarchy()) continue;
        const engine::Selectable* selectable = target->GetComponent<engine::Selectable>();
        if (selectable && selectable->CanTakeFocus()) focusable = target;
        else if (target->GetComponent<engine::Button>()) unreachable = true;
    }
    const GameManager* manager = GameManager::Instance();
    const bool inMenu = manager && manager->GamePaused();
    if (focusable) {
        ReleaseInput();
        FocusAndPress(*focusable);
        return true;
    }
    _menuWait -= dt;
    if (inMenu) {
        if (_menuWait <= 0.0f) {
            TapOnce("Back");
            _menuWait = kScreenAnswerSeconds;
            _menuRest = kMenuRestSeconds;
        }
        return true;
    }
    if (unreachable && _menuRest <= 0.0f) {
        ReleaseInput();
        TapOnce("Back");
        _menuWait = kScreenAnswerSeconds;
        _menuRest = kMenuRestSeconds;
        return true;
    }
    return false;
}

void AutoplayBot::FocusAndPress(const engine::GameObject& target) {
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::Input* input = engine::Input::Current();
    _menuWait -= engine::Time::UnscaledDelta();
    if (!events || !input || _menuWait > 0.0f) return;
    const engine::GameObject* selected = events->Selected();
    if (selected == &target) {
        TapOnce("Submit");
        _menuWait = kScreenAnswerSeconds;
        _navFrom = {};
        return;
    }
    glm::ivec2 step(0, -1);  // with nothing selected, any step selects the first widget
    const engine::RectTransform* from = selected ? selected->GetComponent<engine::RectTransform>() : nullptr;
    const engine::RectTransform* to = target.GetComponent<engine::RectTransform>();
    if (from && to) {
        const glm::vec2 d = to->ScreenRect().Center() - from->ScreenRect().Center();
        bool vertical = std::abs(d.y) >= std::abs(d.x);
        // The last step from here went nowhere: try the other axis.
        if (selected->Id() == _navFrom) vertical = !_navVertical;
        const float along = vertical ? d.y : d.x;
        const int sign = along < 0.0f ? -1 : 1;
        step = vertical ? glm::ivec2(0, sign) : glm::ivec2(sign, 0);
        _navFrom = selected->Id();
        _navVertical = vertical;
    }
    input->Script().SetAxis("Horizontal", static_cast<float>(step.x));
    input->Script().SetAxis("Vertical", static_cast<float>(step.y));
    _inputTouched = true;
    _navPushed = true;
    _menuWait = kMenuStepSeconds;
}

bool AutoplayBot::WalkTo(Character& hero, const glm::vec3& point, float arrive) {
    const glm::vec3 self = hero.transform()->Position();
    if (FlatDistance(self, point) <= arrive) return false;
    if (!_havePath || _pathAge >= kPathInterval || FlatDistance(_pathGoal, point) > kPathGoalMoved) {
        _havePath = engine::NavMesh::CalculatePath(self, point, _path) && _path.Corners().size() >= 2;
        _pathGoal = point;
        _pathAge = 0.0f;
    }
    glm::vec3 next = point;
    if (_havePath) {
        const auto corners = _path.Corners();
        std::size_t i = 1;
        while (i + 1 < corners.size() && FlatDistance(self, corners[i]) < kCornerReached) ++i;
        next = corners[i];
        // The path ends short of a goal off the mesh (a partial path): go straight from its end.
        if (i + 1 == corners.size() && FlatDistance(self, next) < kCornerReached) next = point;
    }
    const glm::vec2 to = Flat(next - self);
    if (glm::length(to) < 1e-4f) return false;
    Steer(glm::normalize(to));
    return true;
}

void AutoplayBot::Unstick(Character& hero, float dt) {
    const glm::vec3 now = hero.transform()->Position();
    const bool pushing = glm::length(_stick) > 0.5f && !hero.MoveInstance().Executing() && !hero.Stunned();
    if (!pushing) {
        _stuckTime = 0.0f;
        _lastPosition = now;
        return;
    }
    _stuckTime += dt;
    if (_stuckTime < kStuckSeconds) return;
    const float moved = FlatDistance(_lastPosition, now);
    _stuckTime = 0.0f;
    _lastPosition = now;
    if (moved < 0.5f) {
        _sidestepTime = kSidestepSeconds;
        _sidestepSign = -_sidestepSign;
        _havePath = false;
    }
}

// ---- skills ----

bool AutoplayBot::IsRanged(const Character& hero) const {
    const Tolvern::FightSystem::Move* first = hero.GetMove(inputType::AttackA);
    return first && first->IdealDistance() >= kRangedReach;
}

void AutoplayBot::TakeSkills(Character& hero) {
    PlayerSkills* skills = PlayerSkills::Instance();
    PlayerStats* record = GameManager::PlayerData();
    const GameManager* manager = GameManager::Instance();
    const GameDatabase* database = manager ? manager->Database() : nullptr;
    if (!skills || !record || !database || record->SkillPoints() <= 0) return;
    const bool freeSlot = skills->ActiveSkill(0) < 0 || skills->ActiveSkill(1) < 0;
    const bool ranged = IsRanged(hero);
    int best = -1, bestScore = 0;
    for (int id : skills->Offer()) {
        const Skill* skill = database->GetSkill(id);
        if (!skill || record->SkillIsUnlocked(id)) continue;
        const int score = SkillPreference(*skill, ranged, freeSlot);
        if (score > bestScore) {
            best = id;
            bestScore = score;
        }
    }
    if (best < 0) return;
    const Skill* taken = database->GetSkill(best);
    // With no active skill yet, one point is kept for the next offer rather than spent on a
    // passive one: a player wants a skill for the buttons first.
    const bool noActive = skills->ActiveSkill(0) < 0 && skills->ActiveSkill(1) < 0;
    if (noActive && taken->SkillType() == Skill::skillType::Passive && record->SkillPoints() < 2) return;
    if (!skills->UnlockSkill(best)) return;
    if (taken && taken->SkillType() == Skill::skillType::Active) skills->EquipSkill(best);
}

bool AutoplayBot::UseSkills(Character& hero, Character& target, float distance) {
    const PlayerSkills* skills = PlayerSkills::Instance();
    if (!skills) return false;
    const glm::vec3 there = target.transform()->Position();
    for (int slot = 0; slot < 2; ++slot) {
        const inputType input = slot == 0 ? inputType::AttackC : inputType::AttackD;
        const Tolvern::FightSystem::Move* move = skills->ActiveSkillMove(slot);
        if (!move || hero.GetMove(input) != move || !hero.MoveIsReady(move)) continue;
        // Ideal distances are kept squared.
        const float reach = std::sqrt(move->IdealDistance()) + 0.5f;
        if (distance > reach) continue;
        // A move that shoots needs the target in front; one that hits all around does not.
        if (!move->Projectiles().empty() && !Facing(hero, there, kFacingAim)) continue;
        Steer(glm::vec2(0.0f));
        TapOnce(slot == 0 ? "Fire3" : "Fire4");
        _tapCooldown = 0.2f;
        return true;
    }
    return false;
}
