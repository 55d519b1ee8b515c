/*
 * Turns the shared flags into settings and applies them to a starting game. Init stores most
 * values in optionals and flags, but sets the save folder override and the advert mode at once for
 * the whole process. StartScene does the rest in a fixed order: lock the save folder, load the
 * scene, set the levels, choose the hero, attach the bot. It stops at the first failure with an
 * exit code. An option that was not given leaves its step a successful no-op. SeedRandom is not
 * part of StartScene, so the caller runs it beforehand.
 */
#include "app/app_context.h"

#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "app/game_runtime.h"
#include "engine/assets/content_paths.h"
#include "engine/core/random.h"
#include "engine/platform/paths.h"
#include "engine/platform/save_dir_lock.h"
#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/ai/autoplay_bot.h"
#include "game/ai/horde_spawner.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/flow/ads_manager.h"
#include "game/progression/game_database.h"
#include "game/progression/player_stats.h"

bool AppContext::Init(CommandLine& args, std::string& error) {
    const auto data = args.Value("--data");
    const auto root = engine::ContentPaths::FindRoot(data ? *data : std::string());
    if (root.path.empty()) {
        error = root.problem.empty() ? "no content folder found (use --data DIR)" : root.problem;
        return false;
    }
    contentRoot = root.path;
    if (auto dir = args.Value("--save-dir")) engine::Paths::SetSaveDirOverride(*dir);
    // Asked only after the override is set, because LockSaveDir later locks whatever folder is
    // stored here.
    saveDir = engine::Paths::SaveDirLocation();
    // Each flag in its own type, never wrapped: a value beyond the range is an error (the caller
    // prints args.Errors()).
    if (args.Has("--seed")) seed = args.Int<std::uint64_t>("--seed", 0);
    // The arguments after the flag are the fallback and the minimum. For "--horde-level 0" Int
    // records an error and returns 1, so hordeLevel is set and Init still returns true; only
    // args.Errors() shows the bad value.
    if (args.Has("--horde-level")) hordeLevel = args.Int<int>("--horde-level", 1, 1);
    if (args.Has("--dungeon-level")) dungeonLevel = args.Int<int>("--dungeon-level", 1, 1);
    // Only the lower bound can be checked here. The upper one depends on the database and is left
    // to HeroExists.
    if (args.Has("--hero")) hero = args.Int<int>("--hero", 0, 0);
    autoplay = args.Has("--autoplay");
    unlockAll = args.Has("--unlock-all");
    if (auto ads = args.Value("--ads")) {
        // Development: how the local advert stand-in answers (the bot and tests script it).
        LocalAdsService::Mode mode;
        if (!LocalAdsService::ParseMode(*ads, mode)) {
            error = "--ads takes countdown, finish, skip, fail or none";
            return false;
        }
        LocalAdsService::Shared().SetMode(mode);
    }
    return true;
}

bool AppContext::SelectHordeLevel(const engine::Scene& scene, std::string& error) const {
    if (!hordeLevel) return true;
    return HordeSpawner::SelectLevel(scene, *hordeLevel, error);
}

bool AppContext::SelectDungeonLevel(const engine::Scene& scene, std::string& error) const {
    if (!dungeonLevel) return true;
    LevelGeneration::LevelPrefabSticher* level = scene.FindObjectOfType<LevelGeneration::LevelPrefabSticher>(true);
    if (!level) {
        error = "scene '" + scene.Name() + "' has no level generator";
        return false;
    }
    level->SetDungeonLevel(*dungeonLevel);
    return true;
}

// Returns the seed in use even when it was drawn at random, so a run can be repeated by passing
// that number to --seed. Seed 0 counts as given, since the optional is tested and not its value.
std::uint64_t AppContext::SeedRandom() const {
    if (seed) {
        engine::Random::Seed(*seed);
        return *seed;
    }
    return engine::Random::SeedRandomly();
}

// A hero counts only if its entry resolves to an object. Entries that don't are left out of the
// message but keep their index: with entries 0 and 2 filled and 1 empty, the list names 0 and 2,
// and --hero 1 is refused.
bool AppContext::HeroExists(const GameDatabase& database, std::string& error) const {
    if (!hero) return true;
    const auto& heroes = database.PlayableCharacters();
    const int count = static_cast<int>(heroes.size());
    // The range tests must stay in front, as they guard the indexing in the last test.
    if (*hero < 0 || *hero >= count || !heroes[static_cast<std::size_t>(*hero)].Object().Get()) {
        error = "hero " + std::to_string(*hero) + " is not a playable hero (heroes:";
        for (int i = 0; i < count; ++i)
            if (heroes[static_cast<std::size_t>(i)].Object().Get())
                error += " " + std::to_string(i) + " " + heroes[static_cast<std::size_t>(i)].Name();
        error += ")";
        return false;
    }
    return true;
}

// Works on the GameManager instance, so a scene with a manager and a player must be loaded first.
bool AppContext::SelectHero(engine::Engine&, std::string& error) const {
    if (!hero) return true;
    GameManager* manager = GameManager::Instance();
    PlayerStats* record = GameManager::PlayerData();
    if (!manager || !manager->Player() || !record) {
        error = "the scene has no hero to choose";
        return false;
    }
    const GameDatabase* database = manager->Database();
    // A null database also leaves this count at 0, so the code below the next block can
    // dereference the pointer.
    int playable = 0;
    if (database)
        for (const auto& h : database->PlayableCharacters()) playable += h.Object().Get() ? 1 : 0;
    if (playable == 0) {
        // Only the scene's own hero can be played until heroes name their character data.
        if (*hero == 0) return true;
        error = "hero " + std::to_string(*hero) + " does not exist: only hero 0 can be played";
        return false;
    }
    if (!HeroExists(*database, error)) return false;
    const auto& heroes = database->PlayableCharacters();
    // Asked after HeroExists, so the record is only queried with a valid index.
    if (!unlockAll && !record->IsCharacterUnlocked(*hero)) {
        error = "hero " + std::to_string(*hero) + " " + heroes[static_cast<std::size_t>(*hero)].Name() +
                " is locked (unlock it in the game first, or pass --unlock-all)";
        return false;
    }
    // SkinPlayer takes no index, so the choice has to be in the record before it is called.
    record->SelectCharacter(*hero);
    manager->SkinPlayer();
    return true;
}

std::uint64_t AppContext::AttachAutoplay(engine::Engine& engine) const {
    if (!autoplay) return 0;
    // Captures nothing and looks the player up on each call, so it follows a change of scene and
    // holds no pointer to an old hero.
    auto attach = [] {
        GameManager* manager = GameManager::Instance();
        Character* player = manager ? manager->Player() : nullptr;
        if (!player) return;
        engine::GameObject* object = player->gameObject();
        // The hook runs every frame; this test keeps it from adding a second bot to the same hero.
        if (!object->GetComponent<AutoplayBot>()) object->AddComponent<AutoplayBot>();
    };
    // The hook first runs at the end of a frame, so this direct call gives a hero that is already
    // loaded its bot for the first frame.
    attach();
    return engine.AddHook(engine::LoopPhase::FrameEnd, attach);
}

bool AppContext::LockSaveDir(std::string& error) {
    // A lock already held is kept, so a second StartScene does not try to acquire the folder
    // again.
    if (saveLock || saveDir.empty()) return true;
    saveLock = engine::SaveDirLock::Acquire(saveDir, error);
    return saveLock != nullptr;
}

int AppContext::StartScene(GameRuntime& runtime, const std::string& scene) {
    std::string error;
    // The save folder is this process's before the scene (and anything in it that saves) starts.
    if (!LockSaveDir(error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return kSaveDirInUse;
    }
    if (!runtime.LoadScene(scene, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }
    if (!SelectHordeLevel(runtime.Engine().ActiveScene(), error)) {
        std::fprintf(stderr, "quillo: --horde-level: %s\n", error.c_str());
        return 2;
    }
    if (!SelectDungeonLevel(runtime.Engine().ActiveScene(), error)) {
        std::fprintf(stderr, "quillo: --dungeon-level: %s\n", error.c_str());
        return 2;
    }
    if (hero && !GameManager::Instance()) {
        // The start-up scene has no hero yet: the first scene with one gets the choice. An index
        // that is no hero at all is refused now, before anything is shown.
        if (const GameDatabase* database = runtime.Content().Load<GameDatabase>("database.json");
            database && !HeroExists(*database, error)) {
            std::fprintf(stderr, "quillo: --hero: %s\n", error.c_str());
            return 2;
        }
        // Reached without a game manager. If the database could not be loaded, the index has not
        // been checked yet and SelectHero judges it in the hook.
        engine::Engine& engine = runtime.Engine();
        // Shared because the lambda captures by value and is not mutable: the flag lives outside
        // it, and copies of the hook see the same one.
        auto done = std::make_shared<bool>(false);
        // The hook keeps this context's address and a reference to the engine, so the context must
        // not move or be destroyed while the engine still runs frames.
        engine.AddHook(engine::LoopPhase::FrameEnd, [this, &engine, done] {
            GameManager* manager = GameManager::Instance();
            if (*done || !manager || !manager->Player()) return;
            *done = true;
            std::string reason;
            if (!SelectHero(engine, reason)) {
                // StartScene has already returned 0 by now, so the failure can only be logged and
                // the loop ended. The flag was set before the attempt, so it is not repeated.
                engine::Log::Error("--hero: " + reason);
                engine.Quit();
            }
        });
    } else if (!SelectHero(runtime.Engine(), error)) {
        std::fprintf(stderr, "quillo: --hero: %s\n", error.c_str());
        return 2;
    }
    AttachAutoplay(runtime.Engine());
    return 0;
}
