#pragma once
// What every subcommand of the quillo program shares: the content folder, the save folder and the
// random seed, read from the common flags.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class CommandLine;
namespace engine {
class Scene;
}

struct AppContext {
    std::filesystem::path contentRoot;
    std::filesystem::path saveDir;
    std::optional<std::uint64_t> seed;
    // --horde-level N: the horde level to run (1 = the first); none: the scene's own choice.
    std::optional<int> hordeLevel;

    // Reads --data, --save-dir, --seed and (for the commands that accept it) --horde-level. False
    // (with `error`) when the content folder is missing.
    bool Init(CommandLine& args, std::string& error);
    // Hands --horde-level to the horde spawner of the freshly loaded `scene` (before its first
    // frame). True without the option; false (with `error`) when the scene has no horde spawner or
    // the level is not one of its levels.
    bool SelectHordeLevel(const engine::Scene& scene, std::string& error) const;
    // Seeds the global random source: the given seed, else a random one. Returns the seed used.
    std::uint64_t SeedRandom() const;
};

// The flags every subcommand accepts.
inline const char* const kCommonValueFlags[] = {"--data", "--save-dir", "--seed"};
