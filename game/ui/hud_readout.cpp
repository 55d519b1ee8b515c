/*
 * Turns game state into the figures and texts of the readout. Start and Update both go through
 * Refresh, which reads the hero into _hero, pushes those figures to the bars, takes the enemy
 * count, runs the banner and last decides on the game-over panel. The static helpers compute from
 * their arguments alone, while the _shown members and _bannerLevel remember what was last written,
 * so that texts are rebuilt only on a change. A widget reference that resolves to null is skipped.
 */
#include "game/ui/hud_readout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/ai/horde_spawner.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/dungeon/room_info.h"

namespace {

constexpr float kBannerFade = 0.5f;  // the banner fades out over its last half second [Units: s]

// Writing the test as !(whole > 0) sends a NaN maximum to 0 along with zero and negative ones. A
// NaN part needs its own check because std::clamp would pass it through. 30 of 120 gives 0.25, and
// 150 of 120 is held at 1.
float Fraction(float part, float whole) {
    if (!(whole > 0.0f)) return 0.0f;
    const float f = part / whole;
    return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

int RoundUp(float value) {
    return value > 0.0f ? static_cast<int>(std::ceil(value)) : 0;
}

void SetActive(engine::GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

}  // namespace

// Death overrides the raw values: a dead hero with 100 maximum health reads 0 / 100 with empty
// bars, whatever current health or shield is left.
HudReadout::HeroFigures HudReadout::FiguresOf(const Character* hero) {
    HeroFigures f;
    const ::Health* health = hero ? hero->Health() : nullptr;
    if (!health) return f;
    f.present = true;
    f.dead = health->Dead();
    f.healthFill = f.dead ? 0.0f : Fraction(health->CurrentHealth(), health->MaxHealth());
    f.health = f.dead ? 0 : RoundUp(health->CurrentHealth());
    f.maxHealth = RoundUp(health->MaxHealth());
    f.hasShield = health->MaxShield() > 0.0f;
    f.shieldFill = f.hasShield && !f.dead ? Fraction(health->Shield(), health->MaxShield()) : 0.0f;
    return f;
}

int HudReadout::RoomEnemies(const LevelGeneration::RoomInfo& room) {
    if (room.node < 0 || room.cleared || room.enemiesLeft <= 0) return kNoCount;
    return room.enemiesLeft;
}

// Unlike a room, a horde that is fully killed still yields a count: 10 made and 10 killed gives 0,
// so the panel stays up with "Enemies 0".
int HudReadout::HordeEnemies(const HordeSpawner& horde) {
    if (horde.TotalCount() <= 0) return kNoCount;
    return std::max(0, horde.TotalCount() - horde.KilledCount());
}

std::string HudReadout::EnemiesText(int count) {
    return "Enemies " + std::to_string(count);
}

std::string HudReadout::LevelText(int level) {
    return "Level " + std::to_string(level);
}

std::string HudReadout::HealthText(int health, int maxHealth) {
    return std::to_string(health) + " / " + std::to_string(maxHealth);
}

HudReadout::HudReadout() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void HudReadout::Fields(engine::Binder& b) {
    b("_healthFill", _healthFill);
    b("_healthLabel", _healthLabel);
    b("_shieldBar", _shieldBar);
    b("_shieldFill", _shieldFill);
    b("_enemiesPanel", _enemiesPanel);
    b("_enemies", _enemies);
    b("_bannerPanel", _bannerPanel);
    b("_banner", _banner);
    b("_gameOver", _gameOver);
    b("bannerTime", bannerTime);
    if (b.Reading()) b.RequireRange("bannerTime", bannerTime, 0.0f, 60.0f);
}

void HudReadout::Start() {
    SetActive(_bannerPanel.Get(), false);
    SetActive(_enemiesPanel.Get(), false);
    SetActive(_gameOver.Get(), false);
    Refresh(0.0f);
}

void HudReadout::Update() {
    Refresh(engine::Time::FrameDelta());
}

// A horde spawner takes precedence over the dungeon, whose current room is asked only when there
// is no live spawner. _lookedUp is set before the search, so a scene without a spawner is not
// searched again each frame.
int HudReadout::CurrentEnemies() {
    if (!_lookedUp) {
        // Scenes place their singletons together, so one look-up when first needed finds them.
        _lookedUp = true;
        if (engine::Scene* scene = gameObject()->Scene())
            _horde = engine::Handle<engine::Component>(scene->FindObjectOfType<HordeSpawner>());
    }
    if (const auto* horde = static_cast<const HordeSpawner*>(_horde.Get())) return HordeEnemies(*horde);
    LevelGeneration::LevelPrefabSticher* sticher = LevelGeneration::LevelPrefabSticher::Instance();
    if (!sticher) return kNoCount;
    const int node = sticher->CurrentlyClearingRoom();
    return node < 0 ? kNoCount : RoomEnemies(sticher->Room(node));
}

void HudReadout::UpdateBanner(float dt) {
    engine::Text* banner = _banner.Get();
    LevelGeneration::LevelPrefabSticher* sticher = LevelGeneration::LevelPrefabSticher::Instance();
    if (sticher && sticher->RoomCount() > 0) {
        const int level = sticher->DungeonLevel();
        if (level != _bannerLevel) {
            _bannerLevel = level;
            _bannerLeft = bannerTime;
            if (banner) banner->SetText(LevelText(level));
        }
    }
    // A banner started just above already loses this frame's dt. A negative dt counts as zero.
    if (_bannerLeft > 0.0f) _bannerLeft = std::max(0.0f, _bannerLeft - std::max(dt, 0.0f));
    engine::GameObject* panel = _bannerPanel.Get();
    SetActive(panel, _bannerLeft > 0.0f);
    // With 0.25 s left the alpha is 0.25 / 0.5 = 0.5; above half a second it is held at 1.
    if (engine::CanvasGroup* group = panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr)
        group->SetAlpha(std::min(1.0f, _bannerLeft / kBannerFade));
}

void HudReadout::Refresh(float dt) {
    const GameManager* manager = GameManager::Instance();
    _hero = FiguresOf(manager ? manager->Player() : nullptr);

    if (engine::Image* fill = _healthFill.Get()) fill->SetFillAmount(_hero.healthFill);
    // The shown numbers start at -1, which RoundUp never yields, so the first refresh with a label
    // writes it. Without a hero both figures are 0 and the label becomes empty.
    if (engine::Text* label = _healthLabel.Get();
        label && (_hero.health != _shownHealth || _hero.maxHealth != _shownMaxHealth)) {
        _shownHealth = _hero.health;
        _shownMaxHealth = _hero.maxHealth;
        label->SetText(_hero.present ? HealthText(_hero.health, _hero.maxHealth) : std::string());
    }
    SetActive(_shieldBar.Get(), _hero.hasShield);
    if (engine::Image* fill = _shieldFill.Get()) fill->SetFillAmount(_hero.shieldFill);

    const int enemies = CurrentEnemies();
    if (engine::Text* text = _enemies.Get(); text && enemies != _shownEnemies && enemies != kNoCount)
        text->SetText(EnemiesText(enemies));
    SetActive(_enemiesPanel.Get(), enemies != kNoCount);
    // Stored even when it is kNoCount, so a count that returns after a gap is written again, even
    // if it is the same number as before.
    _shownEnemies = enemies;

    UpdateBanner(dt);
    SetActive(_gameOver.Get(), _hero.dead || (manager && manager->IsGameOver()));
}
