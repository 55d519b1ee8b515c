#pragma once
// HudReadout: the small heads-up readout drawn with the canvas while a scene is played.
//
//  - The hero's health bar (with "current / max" on it) and, when the hero has a shield, the
//    shield bar below it (top-left).
//  - "Enemies N": in a dungeon the enemies still to beat in the room being cleared (nothing in a
//    corridor or a cleared room); in horde mode the horde characters not yet killed.
//  - "Level N" for `bannerTime` seconds of game time whenever a new dungeon level stands (the
//    first one included), fading out over its last half second.
//  - "Game over" while the hero is dead (or the game is over).
// It reads the game every frame (GameManager's player, the scene's level generator or horde
// spawner) and changes a text only when its number changes, so a steady frame allocates nothing.
//
// Authored fields (parts of the same template, each optional): "_healthFill" (Image),
// "_healthLabel" (Text), "_shieldBar" (GameObject, shown when the hero has a shield),
// "_shieldFill" (Image), "_enemiesPanel" (GameObject, shown while there is a count), "_enemies"
// (Text), "_bannerPanel" (GameObject, shown while the banner runs; a CanvasGroup on it fades),
// "_banner" (Text), "_gameOver" (GameObject), "bannerTime" [Units: s].
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class Character;
class HordeSpawner;

namespace LevelGeneration {
class LevelPrefabSticher;
struct RoomInfo;
}  // namespace LevelGeneration

class HudReadout : public engine::Component {
    QUILLO_COMPONENT(HudReadout)

public:
    // What the readout shows of the hero.
    struct HeroFigures {
        bool present = false;    // there is a hero with health
        float healthFill = 0;    // current over maximum health [Limit: 0..1]
        int health = 0;          // current health, rounded up (a scratch of health left shows 1)
        int maxHealth = 0;       // rounded up
        bool hasShield = false;  // the hero can carry a shield (maximum shield > 0)
        float shieldFill = 0;    // current over maximum shield [Limit: 0..1]
        bool dead = false;
    };
    // Nothing to count: the enemies line is hidden.
    static constexpr int kNoCount = -1;

    static HeroFigures FiguresOf(const Character* hero);
    // Enemies left in `room` while it is being cleared; kNoCount outside a room, in a cleared one,
    // or once none are left.
    static int RoomEnemies(const LevelGeneration::RoomInfo& room);
    // Horde characters not yet killed; kNoCount for a horde that made nobody.
    static int HordeEnemies(const HordeSpawner& horde);
    // "Enemies 3", "Level 2", "64 / 100".
    static std::string EnemiesText(int count);
    static std::string LevelText(int level);
    static std::string HealthText(int health, int maxHealth);

    HudReadout();
    void Fields(engine::Binder& b) override;

    float bannerTime = 2.0f;  // [Units: s] [Limit: >= 0]

    // The figures and count shown at the last refresh (tests, tools).
    const HeroFigures& ShownHero() const { return _hero; }
    int ShownEnemies() const { return _shownEnemies; }
    // The dungeon level whose banner was last shown (0: none yet).
    int BannerLevel() const { return _bannerLevel; }
    bool BannerShowing() const { return _bannerLeft > 0.0f; }

    // Reads the game and updates the parts (every frame).
    void Refresh(float dt);

protected:
    void Start() override;
    void Update() override;

private:
    int CurrentEnemies();
    void UpdateBanner(float dt);

    engine::ObjectRef<engine::Image> _healthFill;
    engine::ObjectRef<engine::Text> _healthLabel;
    engine::ObjectRef<engine::GameObject> _shieldBar;
    engine::ObjectRef<engine::Image> _shieldFill;
    engine::ObjectRef<engine::GameObject> _enemiesPanel;
    engine::ObjectRef<engine::Text> _enemies;
    engine::ObjectRef<engine::GameObject> _bannerPanel;
    engine::ObjectRef<engine::Text> _banner;
    engine::ObjectRef<engine::GameObject> _gameOver;

    engine::Handle<engine::Component> _sticher;  // the level generator, looked up once
    engine::Handle<engine::Component> _horde;    // the horde spawner, looked up once
    bool _lookedUp = false;

    HeroFigures _hero;
    int _shownHealth = -1, _shownMaxHealth = -1;
    int _shownEnemies = kNoCount;
    int _bannerLevel = 0;
    float _bannerLeft = 0.0f;
};
