#pragma once
// What every subcommand of the quillo program shares: the content folder, the save folder and the
// random seed, read from the common flags.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class CommandLine;
class GameDatabase;
class GameRuntime;
namespace engine {
class Engine;
class SaveDirLock;
class Scene;
}  // namespace engine

struct AppContext {
    // The exit code of a game that finds its save folder held by another running game.
    static constexpr int kSaveDirInUse = 3;

    std::filesystem::path contentRoot;
    // The save folder (set by Init; empty: the program does not lock one).
    std::filesystem::path saveDir;
    // Held from LockSaveDir on for the life of the process, so no other game writes the folder.
    std::shared_ptr<engine::SaveDirLock> saveLock;
    std::optional<std::uint64_t> seed;
    // --horde-level N: the horde level to run (1 = the first); none: the scene's own choice.
    std::optional<int> hordeLevel;
    // --dungeon-level N: the dungeon level a dungeon scene builds first (1 = the first).
    std::optional<int> dungeonLevel;
    // --hero I: the playable hero to play (an index into the database's heroes).
    std::optional<int> hero;
    // --autoplay: a bot drives the hero.
    bool autoplay = false;
    // --unlock-all (development): --hero may name a hero the player has not unlocked.
    bool unlockAll = false;

    // Reads --data, --save-dir, --seed and (for the commands that accept them) --horde-level,
    // --hero and --autoplay. False (with `error`) when the content folder is missing. Integer
    // values beyond their range (--seed 0..2^64-1, --horde-level 1.., --hero 0.., all within int)
    // go to args.Errors().
    bool Init(CommandLine& args, std::string& error);
    // Takes the save folder for this process (engine/platform/save_dir_lock.h). False (with
    // `error`) when another game holds it. True at once without a save folder or when held.
    bool LockSaveDir(std::string& error);
    // Hands --horde-level to the horde spawner of the freshly loaded `scene` (before its first
    // frame). True without the option; false (with `error`) when the scene has no horde spawner or
    // the level is not one of its levels.
    bool SelectHordeLevel(const engine::Scene& scene, std::string& error) const;
    // Hands --dungeon-level to the level generator of the freshly loaded `scene` (before its first
    // frame). True without the option; false (with `error`) when the scene has no level generator.
    bool SelectDungeonLevel(const engine::Scene& scene, std::string& error) const;
    // Hands --hero to the player record of the freshly loaded scene and dresses its hero. The
    // heroes are the database's playable characters that name their character data; while none
    // does, the scene's own hero is the only one and only 0 is accepted. True without the option;
    // false (with `error`) for an index that is no hero, or for a hero the player has not unlocked
    // (unless --unlock-all).
    bool SelectHero(engine::Engine& engine, std::string& error) const;
    // True without --hero or when its index is one of the database's heroes; else false, with the
    // heroes there are.
    bool HeroExists(const GameDatabase& database, std::string& error) const;
    // With --autoplay: from now on, after every frame (and so after every scene load), the scene's
    // hero carries an AutoplayBot. Returns the loop hook's id (0 without --autoplay).
    std::uint64_t AttachAutoplay(engine::Engine& engine) const;
    // Locks the save folder, loads `scene` and applies --horde-level, --hero and --autoplay to it.
    // 0 on success; otherwise the command's exit code (1: the scene did not load, 2: a bad option,
    // kSaveDirInUse: another game holds the save folder), the reason printed.
    // A scene without a game manager (the loading screen) hands --hero to the first later scene
    // that has a hero; a bad --hero then ends the program after that frame, with the reason logged.
    int StartScene(GameRuntime& runtime, const std::string& scene);
    // Seeds the global random source: the given seed, else a random one. Returns the seed used.
    std::uint64_t SeedRandom() const;
};

// The flags every subcommand accepts.
inline const char* const kCommonValueFlags[] = {"--data", "--save-dir", "--seed"};
