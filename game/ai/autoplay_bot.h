#pragma once
// AutoplayBot: plays the hero on its object the way a fair human player would, for demos, soak
// runs and the headless simulation. It touches the game only through the scripted input source
// (engine::Input::Current()->Script()): it sets the "Horizontal"/"Vertical" stick and taps "Fire1"..
// "Fire5", and the hero's PlayerController turns that into walking and attacks as for any player.
//
// Once per rendered frame (engine Update; what it sets is read at the next frame's start, one frame
// late, like a player's thumb): a message waiting for an answer (a chest's or statue's offer) is
// confirmed with "Submit"; otherwise, unless the game is paused or frozen or the hero is dead:
//  - target: the nearest living character on the hero's hits layer, not on the hero's team,
//    within `detectionRadius` (one that lies down or stands up, and so cannot be hurt, counts as a
//    little farther away);
//  - fight: walk to the target (along the navigation mesh when there is a path, straight otherwise)
//    until it is within the first attack's ideal distance, then stand and tap "Fire1" — once per
//    move, when the running move offers a chain (or no move runs), so the combo runs in rhythm.
//    "Fire2" (heavy knock-up) when the target is knocked back or up, or several enemies crowd it;
//    "Fire4" (bolt) when the target is at medium range and in front; "Fire5" (beam) when several
//    enemies are ahead — each only when its move is ready;
//  - keep distance, for a ranged hero (its first attack reaches 4 m or more): with an
//    enemy closing in, "Fire2" (push-away) when ready, else step back along the freest way out
//    (blinking, "Fire3", when that move does not hit and is ready), then shoot again;
//  - close in: a target that has lost nothing for a while is fought from point-blank for a moment;
//  - charge, for a melee hero whose "Fire3" move hits: into a group a few steps away;
//  - retreat: with little health and several enemies close, walk away from them for a moment
//    (dashing, "Fire3", when ready and `useDash` is on), then fight again; retreats have a cool-down, so the bot does
//    not run for ever;
//  - break, with no target (nothing to fear within `detectionRadius`): a breakable prop that is
//    not broken within `breakRadius` of the hero is walked up to and struck with "Fire1" (once
//    per move, when facing it); one that resists for 3 s is left alone from then on (it stands
//    where the hero cannot get at it), and an enemy in sight ends it at once;
//  - collect, with no target: the nearest thing worth having within `collectRadius` — coins, keys,
//    a potion when hurt, a weapon or armour piece of a higher equipment level than the one worn
//    (or for an empty slot), an idle chest it can open (it holds the key a locked one needs), a
//    statue whose price the gold covers: walk to it and, unless touching takes it, interact
//    ("Fire6"). Something not got within `collectPatience` seconds is left alone from then on;
//  - interactables in the way: "Fire1" uses an interactable in range instead of attacking, so in a
//    fight the bot takes what is worth having there ("Fire6") and steps away from anything else;
//  - explore, with no target and nothing to collect: in a dungeon, the nearest uncleared room (the boss or end room once
//    the others are cleared), through its centre, until the level is done; elsewhere hold the
//    centre of the horde's spawn points or of the world (the goal room is kept unless another
//    uncleared one is clearly nearer);
//  - tutorial, with no target and nothing to break or collect, in a scene with a tutorial that is
//    not finished: walk onto the scene object its newest marker stands on (the tutorial marks
//    where to go last), and stand there; the chapters it passes on the way are taught to the
//    bot as to a player (it breaks the marked crates, takes the marked chest and weapon, and fights
//    the guards as they come);
//  - unstick: when the stick is pushed and the hero hardly moved for a second, step sideways;
//  - skills, as a player takes them on the skills screen (through PlayerSkills, with "takeSkills"
//    on): whenever the record holds a skill point, the offered skill its hero kind likes best
//    (SkillPreference) is unlocked, and an active one is equipped while a slot is free (without
//    any active skill yet, one point waits for an offer that has one); in a
//    fight an equipped skill's move ("Fire3", "Fire4") is played once it is ready and the target
//    stands within its reach (in front of the hero for a move that shoots).
//  - screens: on the game-over screen and the run summary it presses the focused button after
//    `kScreenAnswerSeconds` (real time): the advert while a revival is offered (and then watches
//    it to the end), else the way home, and then the summary's way home. Nothing else happens
//    while one of these is up.
// Nothing allocates per frame once warm (fixed query buffer, a reserved path and room list).
//
// Authored fields (all optional): "detectionRadius", "retreatHealth", "crowdRadius",
// "exploreSideRooms" (false: only the main branch leads to the boss room), "useDash",
// "breakRadius" (0: props are passed by), "takeSkills", "collectRadius", "collectPatience".
#include <array>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_id.h"
#include "engine/nav/nav_mesh_path.h"
#include "game/characters/input_type.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
class Character;
class BreakableObject;
class Skill;

class AutoplayBot final : public engine::Component {
    QUILLO_COMPONENT(AutoplayBot)

public:
    using inputType = Tolvern::FightSystem::inputType;

    enum class Activity { Idle = 0, Fight = 1, Retreat = 2, Explore = 3, Hold = 4, Break = 5, Collect = 6, Tutorial = 7 };

    // A room of the dungeon level as the explorer sees it.
    struct RoomCandidate {
        glm::vec2 centre{0.0f};  // flat (x, z) world position [Units: m]
        bool cleared = false;
        bool final = false;       // boss or end room: the level ends when it is cleared
        bool mainBranch = true;
    };

    static constexpr int kQueryHits = 24;

    AutoplayBot();
    void Fields(engine::Binder& b) override;

    // Stick values (Horizontal, Vertical) under which the player controller walks along the flat
    // world direction `direction` (x, z) as seen from `camera` (null: the world axes). The length
    // of `direction` is kept up to 1; a longer one is shortened to 1.
    static glm::vec2 StickForDirection(const engine::Transform* camera, glm::vec2 direction);
    // The room to walk to from `from`: the nearest uncleared one; boss and end rooms only when no
    // other is left (and, without `sideRooms`, only rooms of the main branch). -1: none.
    static int NearestUnclearedRoom(std::span<const RoomCandidate> rooms, glm::vec2 from, bool sideRooms);
    // How much a hero likes `skill` (0: it does not take it). A ranged hero (one that fights from
    // afar) ranks orbs and extra projectiles first, a melee hero health, healing and followers; an
    // active skill comes before any passive one while `freeActiveSlot`.
    static int SkillPreference(const Skill& skill, bool ranged, bool freeActiveSlot);

    // The current target (null: none).
    Character* Target() const;
    Activity CurrentActivity() const { return _activity; }
    // The hero this bot plays (the Character on its object).
    Character* Hero() const;
    // Looks for the target now (the bot does it every few frames by itself).
    Character* FindTarget();
    // Whether `thing` (a pickable, a chest or a statue) is worth going for now.
    static bool Worth(const Character& hero, engine::Component& thing);
    // What the bot is collecting (null: nothing).
    engine::Component* Errand() const { return _errand.Get(); }

    // Tuning. [Units: m] unless stated.
    float detectionRadius = 16.0f;
    float retreatHealth = 0.5f;  // [Limit: 0..1] share of health below which crowds are avoided
    float crowdRadius = 4.5f;
    bool exploreSideRooms = true;
    // Dash out of a retreat. Off by default: the dash carries the hero so far that it ends up
    // against walls and corners.
    bool useDash = false;
    // Props within this reach of the hero are broken on the way. [Units: m]
    float breakRadius = 3.5f;
    // Spend skill points and play equipped skills.
    bool takeSkills = true;
    float collectRadius = 12.0f;
    float collectPatience = 8.0f;  // [Units: s]

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    void Think(float dt);
    void Fight(Character& hero, Character& target, float dt);
    void Explore(Character& hero, float dt);
    // Walks to the newest tutorial marker: false without a running tutorial or a marker.
    bool FollowTutorial(Character& hero);
    // The tutorial's framed interface, as a keyboard player answers it: the focus is moved onto
    // the newest framed widget that can take it and it is pressed; a framed button the focus
    // cannot reach (an on-screen one) is reached through the menu (Back); a menu with nothing
    // framed is closed (Back). True while it works the interface.
    bool FollowTutorialInterface();
    // One navigation step (then a release) toward `target`, or its press once it has the focus.
    void FocusAndPress(const engine::GameObject& target);
    bool TutorialRunning() const;
    // Goes for a breakable nearby (see above): false when there is none to break.
    bool BreakNearby(Character& hero, float dt);
    BreakableObject* FindBreakable(const Character& hero);
    // Walks toward `point` (by the navigation mesh when it has a path). False when already there.
    bool WalkTo(Character& hero, const glm::vec3& point, float arrive);
    void Steer(glm::vec2 direction);
    void TapOnce(const char* button);
    bool Ready(const Character& hero, inputType input) const;
    bool Facing(const Character& hero, const glm::vec3& point, float cosine) const;
    int CountEnemiesAround(const glm::vec3& point, float radius) const;
    int CountEnemiesAhead(const Character& hero, float range, float cosine) const;
    // Distance to the nearest living enemy's edge (very far: none). [Units: m]
    float NearestEnemyDistance(const glm::vec3& from) const;
    // The flat way out from the enemies within `radius`, turned away from walls (zero: none).
    glm::vec2 EscapeDirection(const glm::vec3& from, float radius) const;
    // A ranged hero keeps its distance: true when it pushed, blinked or stepped back this frame.
    bool Kite(Character& hero, bool executing, float dt);
    void Unstick(Character& hero, float dt);
    // Unlocks (and equips) one offered skill when the record has a point.
    void TakeSkills(Character& hero);
    // Plays an equipped skill's move at the target: true when it tapped.
    bool UseSkills(Character& hero, Character& target, float distance);
    bool IsRanged(const Character& hero) const;
    void ReleaseInput();
    // Answers the screen on top (true while one of the fallen hero's screens is up).
    bool AnswerScreens();
    static constexpr float kScreenAnswerSeconds = 0.75f;
    engine::Transform* CameraTransform();
    bool HoldPoint(glm::vec3& point);
    // Walks to and takes what is worth having nearby; false when there is nothing.
    bool Collect(Character& hero, float dt);
    engine::Component* FindErrand(const Character& hero);
    // The interactable the interact action would use now (null: none in range).
    engine::Component* InteractableInReach(const Character& hero);
    // Things (props, errands) given up on are left alone from then on (the oldest of 16 is forgotten).
    bool Skipped(engine::ObjectId id) const;
    void Skip(engine::ObjectId id);

    engine::Handle<Character> _hero;
    engine::Handle<Character> _target;
    engine::Handle<engine::Transform> _camera;
    Activity _activity = Activity::Idle;

    // Enemies found by the last search (nearest first), held only until the next one.
    std::array<engine::Collider*, kQueryHits> _hits{};
    std::array<Character*, kQueryHits> _enemies{};
    int _enemyCount = 0;
    float _searchTimer = 0.0f;

    engine::Handle<BreakableObject> _breakable;
    engine::Handle<BreakableObject> _leftAlone;  // the last one that resisted
    float _breakableTime = 0.0f;
    float _breakTapWait = 0.0f;

    engine::NavMeshPath _path;
    glm::vec3 _pathGoal{0.0f};
    float _pathAge = 1e9f;
    bool _havePath = false;

    std::vector<RoomCandidate> _rooms;
    int _roomGoal = -1;
    glm::vec3 _holdPoint{0.0f};
    bool _holdKnown = false;

    // The running move seen last and whether "Fire1" was tapped in its open chain window (one
    // tap per window).
    const void* _windowMove = nullptr;
    bool _tappedInWindow = false;
    float _tapCooldown = 0.0f;
    float _screenTimer = 0.0f;  // real time the current screen has been up [Units: s]
    float _retreatTime = 0.0f;
    float _retreatCooldown = 0.0f;
    glm::vec2 _retreatDirection{0.0f};
    float _kiteTime = 0.0f;
    glm::vec2 _kiteDirection{0.0f};
    // The target fought and its health and shield when they last dropped (compared only).
    const Character* _stalemateTarget = nullptr;
    float _stalemateLife = 0.0f;
    float _stalemateTime = 0.0f;
    float _closeInTime = 0.0f;

    // Collecting: the thing gone for, how long, what was left alone.
    engine::Handle<engine::Component> _errand;
    float _errandTime = 0.0f;
    float _errandSearch = 0.0f;
    float _interactCooldown = 0.0f;
    std::array<engine::ObjectId, 16> _skipped{};
    std::size_t _skippedNext = 0;
    std::array<engine::Collider*, kQueryHits> _errandHits{};
    float _avoidTime = 0.0f;
    float _submitCooldown = 0.0f;
    // Working the tutorial's interface: a navigation push waiting for its release, the real time
    // until the next step, the selection the last step started from and its axis, and the time
    // the menu is left shut after it was closed with nothing to do in it.
    bool _navPushed = false;
    float _menuWait = 0.0f;
    engine::ObjectId _navFrom{};
    bool _navVertical = true;
    float _menuRest = 0.0f;
    glm::vec2 _avoidDirection{0.0f};

    glm::vec2 _stick{0.0f};
    glm::vec3 _lastPosition{0.0f};
    float _stuckTime = 0.0f;
    float _sidestepTime = 0.0f;
    float _sidestepSign = 1.0f;
    bool _inputTouched = false;
};
