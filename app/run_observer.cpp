#include "app/run_observer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/progression/player_stats.h"

namespace {

// New characters (spawned, released from a pool, a new scene) are picked up this often.
constexpr int kRefreshFrames = 30;

bool OnHeroTeam(const Character& c, const Character* hero) {
    if (&c == hero) return true;
    return hero && c.Team() >= 0 && c.Team() == hero->Team();
}

}  // namespace

void RunObserver::Begin(engine::Engine& engine) {
    if (const PlayerStats* stats = GameManager::PlayerData()) {
        _startExperience = stats->Experience();
        _startGold = stats->Gold();
        _haveStart = true;
    }
    Refresh(engine);
}

void RunObserver::Refresh(engine::Engine& engine) {
    _scratch = engine.ActiveScene().FindObjectsOfType<Character>(/*includeInactive=*/true);
    for (Character* c : _scratch) {
        const bool known = std::any_of(_tracked.begin(), _tracked.end(),
                                       [c](const Tracked& t) { return t.character.Get() == c; });
        if (known) continue;
        const Health* health = c->Health();
        _tracked.push_back({engine::Handle<Character>(c), health ? health->CurrentHealth() : 0.0f, c->IsDead()});
    }
    std::erase_if(_tracked, [](const Tracked& t) { return !t.character.Get(); });
    _framesSinceRefresh = 0;
}

void RunObserver::AfterFrame(engine::Engine& engine) {
    if (++_framesSinceRefresh >= kRefreshFrames) Refresh(engine);
    GameManager* manager = GameManager::Instance();
    const Character* hero = manager ? manager->Player() : nullptr;
    for (Tracked& t : _tracked) {
        Character* c = t.character.Get();
        if (!c) continue;
        const Health* health = c->Health();
        const float now = health ? health->CurrentHealth() : 0.0f;
        const bool dead = c->IsDead();
        if (now < t.health) {
            const double lost = static_cast<double>(t.health - now);
            if (c == hero)
                _outcome.damageTaken += lost;
            else if (!OnHeroTeam(*c, hero))
                _outcome.damageDealt += lost;
        }
        if (dead && !t.dead) {
            if (c == hero)
                ++_outcome.heroDeaths;
            else if (!OnHeroTeam(*c, hero))
                ++_outcome.kills;
        }
        t.health = now;
        t.dead = dead;
    }
    if (const PlayerStats* stats = GameManager::PlayerData()) {
        if (!_haveStart) {
            _startExperience = stats->Experience();
            _startGold = stats->Gold();
            _haveStart = true;
        }
        _outcome.experience = stats->Experience() - _startExperience;
        _outcome.gold = stats->Gold() - _startGold;
    }
}
